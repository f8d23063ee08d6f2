"""A data logger that takes its time: answers every GET after DELAY seconds.

Usage: /usr/bin/python3 ReportRunSlowLogger.py PORT DELAY DIR
Serves the files of DIR; prints one line per request (flushed), so a test can
count the requests it received.
"""
import http.server
import os
import sys
import time

PORT, DELAY, ROOT = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]


class SlowHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print("GET " + self.path, flush=True)
        time.sleep(DELAY)
        path = os.path.join(ROOT, os.path.basename(self.path))
        if not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer(("127.0.0.1", PORT), SlowHandler).serve_forever()
