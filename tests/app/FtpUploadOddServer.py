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
  stores-nothing    answers 226 to every store but keeps an empty file (a
                    quota that cuts, a faulty disk)
  no-rename-js      refuses to rename onto a name ending in .js (553), as
                    filters against scripts do
  no-rename-js-550  the same with 550, a code that may also mean the target
                    exists
  store-only        an account that may store and list, not rename or delete
  no-dot-names      refuses names that begin with a dot (553)
  names-only        RNFR, RNTO and DELE take a name in the current folder,
                    no path
  tls-only          refuses every login without TLS (530), with a reply that
                    says so
  no-size           knows no SIZE command (502): only its listing tells a size
  no-size-stores-nothing  both of the above
  plain             behaves
"""
import logging
import os
import socket
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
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

    def pre_process_command(self, line, cmd, arg):
        if MODE == "names-only" and cmd in ("RNFR", "RNTO", "DELE") and "/" in arg:
            self.logline("<- %s" % line)
            self.respond("550 No path allowed, give a name in the current folder.")
            return
        super().pre_process_command(line, cmd, arg)

    def ftp_USER(self, line):
        if MODE == "tls-only":
            self.respond("530 Non-anonymous sessions must use encryption: use AUTH TLS.")
            return
        super().ftp_USER(line)

    def ftp_SIZE(self, path):
        if MODE.startswith("no-size"):
            self.respond("502 Command not implemented.")
            return None
        return super().ftp_SIZE(path)

    def ftp_STOR(self, file, mode="w"):
        if MODE == "no-dot-names" and os.path.basename(file).startswith("."):
            self.respond("553 Prohibited file name.")
            return None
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
        refusal = None
        if MODE == "no-rename-over" and self.fs.lexists(path):
            refusal = "550 Cannot rename over an existing file."
        if MODE == "no-rename-js" and path.endswith(".js"):
            refusal = "553 Requested action not taken: file name not allowed."
        if MODE == "no-rename-js-550" and path.endswith(".js"):
            refusal = "550 Not allowed: scripts are uploaded directly."
        if MODE == "no-dot-names" and os.path.basename(path).startswith("."):
            refusal = "553 Prohibited file name."
        if refusal:
            self._rnfr = None
            self.respond(refusal)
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


class EmptyFile:
    """A file opened for writing that keeps nothing of what is written."""

    def __init__(self, real):
        self._real = real

    def write(self, data):
        return len(data)

    def __getattr__(self, name):
        return getattr(self._real, name)


class KeepsNothingFS(AbstractedFS):
    def open(self, filename, mode):
        real = super().open(filename, mode)
        return EmptyFile(real) if "w" in mode else real


def main():
    root, user, password, port = sys.argv[1:5]
    logging.basicConfig(level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    perm = "elrw" if MODE == "store-only" else "elradfmwMT"
    authorizer.add_user(user, password, root, perm=perm)
    OddHandler.authorizer = authorizer
    if MODE.endswith("stores-nothing"):
        OddHandler.abstracted_fs = KeepsNothingFS
    if MODE == "drop-mid-file":
        OddHandler.dtp_handler = DroppingDTP
    if MODE == "silent-after-data":
        OddHandler.dtp_handler = SilentAfterDataDTP
    FTPServer(("127.0.0.1", int(port)), OddHandler).serve_forever()


main()
