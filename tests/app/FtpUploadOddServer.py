"""An FTP server that misbehaves in one way, as real servers and the networks
in front of them do. Every endless answer is bounded in count.

usage: FtpUploadOddServer.py ROOT USER PASSWORD PORT MODE
modes:
  silent-on-file    never answers the store command of months.js
  silent-after-data takes the data of months.js and never confirms it
  endless-reply     answers the store command of months.js with a line that never ends
  dead-pasv         every PASV reply names a port that nobody listens on
  drop-mid-file     drops the connection after the first 64 kB of a file
  endless-greeting  greets with a line that never ends
  drip-greeting     greets one byte a second
  no-rename-over    refuses to rename over a file, as some servers do
  slow-reply        answers every store command after a second
  plain             behaves
"""
import logging
import socket
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

MODE = sys.argv[5]


class Endless:
    """A producer of one reply line that does not end (for a long while)."""

    def __init__(self, start):
        self.start = start
        self.left = 100000

    def more(self):
        if self.left == 0:
            return b""
        self.left -= 1
        first, self.start = self.start, b""
        return first + b"x" * 65536


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class OddHandler(FTPHandler):
    def handle(self):
        if MODE == "endless-greeting":
            self.push_with_producer(Endless(b"220 "))
        elif MODE == "drip-greeting":
            self.drip("220 " + "slow " * 200 + "\r\n")
        else:
            super().handle()

    def drip(self, text):
        if text and not self._closed:
            self.push(text[0])
            self.ioloop.call_later(1, self.drip, text[1:], _errback=self.handle_error)

    def ftp_STOR(self, file, mode="w"):
        if MODE == "slow-reply":
            self.ioloop.call_later(1, super().ftp_STOR, file, mode, _errback=self.handle_error)
            return None
        if "months.js" in file and MODE == "silent-on-file":
            return None
        if "months.js" in file and MODE == "endless-reply":
            self.push_with_producer(Endless(b"150 "))
            return None
        return super().ftp_STOR(file, mode)

    def ftp_PASV(self, line):
        if MODE == "dead-pasv":
            port = free_port()
            self.respond("227 Entering passive mode (127,0,0,1,%d,%d)." % (port >> 8, port & 255))
            return
        super().ftp_PASV(line)

    def ftp_RNTO(self, path):
        if MODE == "no-rename-over" and self.fs.lexists(path):
            self._rnfr = None
            self.respond("550 Cannot rename over an existing file.")
            return None
        return super().ftp_RNTO(path)


class DroppingDTP(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if self.tot_bytes_received > 65536 and not self.cmd_channel._closed:
            self.cmd_channel.close()

    handle_read_event = handle_read


class SilentAfterDataDTP(DTPHandler):
    def close(self):
        if self.file_obj is not None and "months.js" in self.file_obj.name:
            self._resp = ()
        super().close()


def main():
    root, user, password, port = sys.argv[1:5]
    logging.basicConfig(level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    OddHandler.authorizer = authorizer
    if MODE == "drop-mid-file":
        OddHandler.dtp_handler = DroppingDTP
    if MODE == "silent-after-data":
        OddHandler.dtp_handler = SilentAfterDataDTP
    FTPServer(("127.0.0.1", int(port)), OddHandler).serve_forever()


main()
