#pragma once

// A small HTTP peer that misbehaves on purpose, one way per path prefix, as
// loggers and the networks in front of them do. Runs under /usr/bin/python3;
// the port comes as its only argument. Every endless answer is bounded in
// count and ends when the client goes.
inline const char* const kOddHttpServer = R"PY(
import base64, socket, socketserver, struct, sys, time

DAYS = (b"#Tageswerte\r\nDatum;Zeit;Etag\r\n"
        + b"".join(b"%02d.12.26;00:00;%d\r\n" % (d, 1000 * d) for d in range(31, 0, -1)))

def drip(w, data):
    for b in data:
        w(bytes([b]))
        time.sleep(1)

class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        try:
            self.answer()
        except OSError:
            pass   # the client went away

    def answer(self):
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
            # Content-Length promises more than comes before the close.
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
        elif path.startswith("/not-modified"):
            w(b"HTTP/1.0 304 Not Modified\r\n\r\n")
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
        elif path.startswith("/close-at-once"):
            pass   # the connection closes without a word
        elif path.startswith("/cut-header"):
            w(b"HTTP/1.0 200 OK\r\nContent-Le")
        elif path.startswith("/bare-lf"):
            w(b"HTTP/1.0 200 OK\nContent-Length: 11\n\nhello\nworld")
        elif path.startswith("/drip-header"):
            drip(w, b"HTTP/1.0 200 OK\r\nX-Slow: " + b"s" * 600)
        elif path.startswith("/endless-header-line"):
            w(b"HTTP/1.0 200 OK\r\nX-Long: ")
            for _ in range(200000):
                w(b"a" * 65536)
        elif path.startswith("/endless-headers"):
            w(b"HTTP/1.0 200 OK\r\n")
            for _ in range(200000):
                w(b"X-Many: b\r\n" * 4096)
        elif path.startswith("/drip-body"):
            w(b"HTTP/1.0 200 OK\r\nContent-Length: 600\r\n\r\n")
            drip(w, b"d" * 600)
        elif path.startswith("/endless-body"):
            w(b"HTTP/1.0 200 OK\r\n\r\n")
            for _ in range(200000):
                w(b"e" * 65536)
        elif path.startswith("/reset"):
            # Half of days.csv without Content-Length, then a reset (RST)
            # where a clean end would be.
            w(b"HTTP/1.0 200 OK\r\n\r\n" + DAYS[:len(DAYS) // 2])
            self.wfile.flush()
            time.sleep(0.2)
            self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.rfile.close()
            self.wfile.close()
            self.request.close()
        else:
            w(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")

class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

Server(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
)PY";
