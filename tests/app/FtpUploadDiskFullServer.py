"""An FTP server whose disk is full for every file whose name contains
"full": the upload is accepted, the write fails, the server answers 426.

usage: FtpUploadDiskFullServer.py ROOT USER PASSWORD PORT
"""
import errno
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class FullDiskFile:
    def __init__(self, real):
        self._real = real

    def write(self, data):
        raise OSError(errno.ENOSPC, "No space left on device")

    def __getattr__(self, name):
        return getattr(self._real, name)


class FullDiskFS(AbstractedFS):
    def open(self, filename, mode):
        real = super().open(filename, mode)
        if "w" in mode and "full" in filename:
            return FullDiskFile(real)
        return real


def main():
    root, user, password, port = sys.argv[1:5]
    logging.basicConfig(level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = FullDiskFS
    FTPServer(("127.0.0.1", int(port)), handler).serve_forever()


main()
