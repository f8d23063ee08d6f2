#pragma once

// A small HTTP peer that misbehaves on purpose, one way per path prefix. Runs under
// /usr/bin/python3; the port comes as its only argument.
inline const char* const kOddHttpServer = R"PY(
import base64, socketserver, sys, time

class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        request = self.rfile.readline(4096).decode("latin-1")
        if not request:
            return
        headers = {}
        while True:
            line = self.rfile.readline(4096).decode("latin-1").strip()
            if not line:
                break
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        path = request.split()[1] if len(request.split()) > 1 else "/"
        w = self.wfile.write
        if path.startswith("/ok"):
            w(b"HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\nhello\nworld")
        elif path.startswith("/nolength"):
            w(b"HTTP/1.0 200 OK\r\n\r\n" + b"x" * 20000)
        elif path.startswith("/short"):
            w(b"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789")
        elif path.startswith("/silent"):
            time.sleep(8)
        elif path.startswith("/stall"):
            w(b"HTTP/1.0 200 OK\r\n\r\npartial")
            self.wfile.flush()
            time.sleep(8)
        elif path.startswith("/big"):
            w(b"HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + b"y" * 100000)
        elif path.startswith("/redirect"):
            w(b"HTTP/1.0 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\n\r\n")
        elif path.startswith("/error"):
            w(b"HTTP/1.0 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops")
        elif path.startswith("/auth"):
            want = "Basic " + base64.b64encode(b"anna:p@ss word").decode()
            if headers.get("authorization") == want:
                w(b"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nin")
            else:
                w(b"HTTP/1.0 401 Unauthorized\r\nContent-Length: 0\r\n\r\n")
        elif path.startswith("/echo"):
            body = path.encode("latin-1")
            w(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
        else:
            w(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")

class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

Server(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
)PY";
