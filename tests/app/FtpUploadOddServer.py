"""An FTP server that misbehaves in one way, as real servers and the networks
in front of them do. Every endless answer is bounded in count.

usage: FtpUploadOddServer.py ROOT USER PASSWORD PORT MODE[+slow-replies-SECONDS]
(the suffix adds slow replies to another mode)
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
  no-rename-js-dead-pasv-once  as no-rename-js, and the first PASV after such
                    a refusal names a port that nobody listens on
  store-only        an account that may store and list, not rename or delete
  store-only-drop-in-place  the same, dropping the connection once, after the
                    first 64 kB of a file stored under its own name (and
                    logging "dropped in place")
  store-only-drop-in-place-530  the same, then refusing every login (530), as
                    a limit on logins per address that still counts the
                    dropped one does
  no-dot-names      refuses names that begin with a dot (553)
  names-only        RNFR, RNTO and DELE take a name in the current folder,
                    no path
  tls-only          refuses every login without TLS (530), with a reply that
                    says so
  no-size           knows no SIZE command (502): only its listing tells a size
  no-size-stores-nothing  both of the above
  full-disk         a full disk or quota as vsftpd meets it: creating a file is
                    refused (553 Could not create file.), and a store over an
                    existing file opens it for writing (emptying it) before it
                    fails (451)
  forbid-js         refuses RNTO and STOR of names ending in .js (550 NAME:
                    Forbidden filename)
  busy-rnfr         answers the first two RNFRs with 450 (file busy), then
                    drops the connection after the first 64 kB of a file
  keeps-1000-size-FORM  keeps only the first 1,000 bytes of every file stored
                    and answers SIZE oddly, FORM being one of: 550 (refused),
                    comma (213 21,600), hex (213 0x5460), spaces (213  21600 ),
                    words (213 21600 bytes), 20digits (213 000...21600), each
                    telling the number of bytes received
  hides-dots-no-size  leaves names with a leading dot out of its listings and
                    refuses SIZE (550), as vsftpd may: only the listing of a
                    visible name tells a size
  hides-dots-no-size-keeps-1000  the same, keeping only the first 1,000 bytes
                    of every file stored
  no-size-no-list   knows no SIZE (502) and refuses every listing (550): no
                    size can be confirmed
  no-group          lists files without the group column and knows no SIZE
                    (502)
  no-group-keeps-1000  the same, keeping only the first 1,000 bytes of every
                    file stored
  iis-drop-after-dele  refuses a rename onto an existing file, as IIS does, and
                    drops the connection once, right after the first delete of
                    a file that is no temporary
  iis-drop-after-rnto  the same, but the connection drops once the rename after
                    the first such delete is done, before its reply
  iis-drop-after-dele-for-good  as iis-drop-after-dele, and refuses every
                    login after the drop (421)
  iis-rnto-450-stor-452  refuses a rename onto an existing file, as IIS does;
                    after the first delete of a file that is no temporary,
                    refuses the rename onto that name (450) and a store under
                    it (452, no room)
  iis-drop-at-dele-size-450  refuses a rename onto an existing file, as IIS
                    does; the first delete of a file that is no temporary drops
                    the connection before it deletes anything; after that, SIZE
                    of a name with a leading dot is refused (450, busy), and
                    listings always leave such names out
  iis-drop-at-rnto-530  refuses a rename onto an existing file, as IIS does;
                    the rename after the first delete of a file that is no
                    temporary drops the connection without renaming and
                    without a reply, and every later login is refused (530)
  iis-in-use        refuses a rename onto an existing file, as IIS does;
                    2009.html is in use: its delete is refused (550), and a
                    store under its name is answered 125 or 150, takes the
                    data into nothing and then refuses (550), leaving the file
                    as it was
  slow-replies-SECONDS  sends every reply SECONDS late, the greeting too
  421-greeting      greets with 421 and closes the connection
  421-on-rnto       answers the first RNTO with 421 and closes the connection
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

MODE, _, SLOW = sys.argv[5].partition("+")
DELAY = next((float(m[len("slow-replies-"):]) for m in (MODE, SLOW)
              if m.startswith("slow-replies-")), 0)
RECEIVED = {}   # bytes received for a file, by its path, in keeps-1000 modes
IN_USE = "2009.html"   # the file in use in iis-in-use
IN_USE_REFUSAL = ("550 The process cannot access the file because it is being used by "
                  "another process.")
HIDES_DOTS = MODE.startswith("hides-dots") or MODE == "iis-drop-at-dele-size-450"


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
    refused_rnfrs = 0
    dropped = False      # the iis-drop modes drop the connection once
    last_deleted = None
    dead_pasv_due = False
    dead_pasv_given = False
    no_room_for = None   # iis-rnto-450-stor-452: the name freed first

    def respond(self, resp, logfun=logging.debug):
        if DELAY:
            self.ioloop.call_later(DELAY, FTPHandler.respond, self, resp, logfun,
                                   _errback=self.handle_error)
        else:
            super().respond(resp, logfun)

    def handle(self):
        if MODE == "421-greeting" or (MODE == "iis-drop-after-dele-for-good" and OddHandler.dropped):
            self.respond("421 Too many connections (8) from this IP")
            self.close_when_done()
        elif MODE == "endless-greeting":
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
        if ((MODE == "store-only-drop-in-place-530" and DroppingInPlaceDTP.dropped) or
                (MODE == "iis-drop-at-rnto-530" and OddHandler.dropped)):
            self.respond("530 Sorry, the maximum number of clients (1) from your host are "
                         "already connected.")
            return
        super().ftp_USER(line)

    def ftp_LIST(self, path):
        if MODE == "no-size-no-list":
            self.respond("550 Permission denied.")
            return None
        return super().ftp_LIST(path)

    def ftp_SIZE(self, path):
        if MODE.startswith("no-size") or MODE.startswith("no-group"):
            self.respond("502 Command not implemented.")
            return None
        if MODE.startswith("hides-dots"):
            self.respond("550 Could not get file size.")
            return None
        if (MODE == "iis-drop-at-dele-size-450" and OddHandler.dropped and
                os.path.basename(path).startswith(".")):
            self.respond("450 Requested file action not taken: file busy.")
            return None
        if MODE.startswith("keeps-1000-size-") and path in RECEIVED:
            n = RECEIVED[path]
            form = MODE[len("keeps-1000-size-"):]
            self.respond({"550": "550 SIZE not allowed",
                          "comma": "213 {:,}".format(n),
                          "hex": "213 0x%x" % n,
                          "spaces": "213  %d " % n,
                          "words": "213 %d bytes" % n,
                          "20digits": "213 %020d" % n}[form])
            return None
        return super().ftp_SIZE(path)

    def ftp_DELE(self, path):
        if (MODE == "iis-drop-at-dele-size-450" and not OddHandler.dropped and
                not path.endswith(".heliovane")):
            OddHandler.dropped = True
            self.close()
            return None
        if MODE == "iis-in-use" and os.path.basename(path) == IN_USE:
            self.respond(IN_USE_REFUSAL)
            return None
        deleted = super().ftp_DELE(path)
        if (MODE == "iis-rnto-450-stor-452" and deleted and not path.endswith(".heliovane") and
                OddHandler.no_room_for is None):
            OddHandler.no_room_for = path
        if MODE.startswith("iis-drop") and deleted and not path.endswith(".heliovane"):
            OddHandler.last_deleted = path
            if MODE.startswith("iis-drop-after-dele") and not OddHandler.dropped:
                OddHandler.dropped = True
                self.close_when_done()
        return deleted

    def ftp_RNFR(self, path):
        if MODE == "busy-rnfr" and OddHandler.refused_rnfrs < 2:
            OddHandler.refused_rnfrs += 1
            self.respond("450 file busy")
            return None
        return super().ftp_RNFR(path)

    def ftp_STOR(self, file, mode="w"):
        if MODE == "full-disk":
            if not self.fs.lexists(file):
                self.respond("553 Could not create file.")
            else:
                open(file, "wb").close()
                self.respond("451 Failure writing to local file.")
            return None
        if MODE == "forbid-js" and file.endswith(".js"):
            self.respond("550 %s: Forbidden filename" % os.path.basename(file))
            return None
        if MODE == "no-dot-names" and os.path.basename(file).startswith("."):
            self.respond("553 Prohibited file name.")
            return None
        if file == OddHandler.no_room_for:
            self.respond("452 Insufficient storage space.")
            return None
        if MODE == "iis-in-use" and os.path.basename(file) == IN_USE:
            return super().ftp_STOR(os.devnull, mode)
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
        if MODE == "dead-pasv" or OddHandler.dead_pasv_due:
            OddHandler.dead_pasv_due = False
            port = free_port()
            self.respond("227 Entering passive mode (127,0,0,1,%d,%d)." % (port >> 8, port & 255))
            return
        super().ftp_PASV(line)

    def ftp_RNTO(self, path):
        if MODE == "421-on-rnto":
            self.respond("421 Service not available, closing control connection.")
            self.close_when_done()
            return None
        if (MODE == "iis-drop-after-rnto" and not OddHandler.dropped and
                path == OddHandler.last_deleted and self._rnfr):
            self.run_as_current_user(self.fs.rename, self._rnfr, path)
            OddHandler.dropped = True
            self.close()
            return None
        if (MODE == "iis-drop-at-rnto-530" and not OddHandler.dropped and
                path == OddHandler.last_deleted):
            OddHandler.dropped = True
            self.close()
            return None
        refusal = None
        if MODE.startswith("iis-") and self.fs.lexists(path):
            refusal = "550 Cannot create a file when that file already exists."
        if MODE == "forbid-js" and path.endswith(".js"):
            refusal = "550 %s: Forbidden filename" % os.path.basename(path)
        if MODE == "no-rename-over" and self.fs.lexists(path):
            refusal = "550 Cannot rename over an existing file."
        if MODE.startswith("no-rename-js") and MODE != "no-rename-js-550" and path.endswith(".js"):
            refusal = "553 Requested action not taken: file name not allowed."
            if MODE == "no-rename-js-dead-pasv-once" and not OddHandler.dead_pasv_given:
                OddHandler.dead_pasv_due = OddHandler.dead_pasv_given = True
        if path == OddHandler.no_room_for:
            refusal = "450 Requested file action not taken: file busy."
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


class DroppingInPlaceDTP(DTPHandler):
    dropped = False

    def handle_read(self):
        super().handle_read()
        name = self.file_obj.name if self.file_obj is not None else ""
        if (not DroppingInPlaceDTP.dropped and self.tot_bytes_received > 65536 and
                not name.endswith(".heliovane") and not self.cmd_channel._closed):
            DroppingInPlaceDTP.dropped = True
            logging.info("dropped in place")
            self.cmd_channel.close()

    handle_read_event = handle_read


class SilentAfterDataDTP(DTPHandler):
    def close(self):
        if self.file_obj is not None and "months.js" in self.file_obj.name:
            self._resp = ()
        super().close()


class InUseDTP(DTPHandler):
    """Refuses, once the data is in, a store of the file in use (taken into
    nothing), as IIS does."""

    def close(self):
        if self.file_obj is not None and self.file_obj.name == os.devnull and self._resp:
            self._resp = (IN_USE_REFUSAL, logging.info)
        super().close()


class EmptyFile:
    """A file opened for writing that keeps nothing of what is written."""

    def __init__(self, real):
        self._real = real

    def write(self, data):
        return len(data)

    def __getattr__(self, name):
        return getattr(self._real, name)


class KeepsThousand:
    """A file opened for writing that keeps its first 1,000 bytes."""

    def __init__(self, real):
        self._real = real
        self._count = 0
        RECEIVED[real.name] = 0

    def write(self, data):
        keep = max(0, min(len(data), 1000 - self._count))
        if keep:
            self._real.write(data[:keep])
        self._count += len(data)
        RECEIVED[self._real.name] = self._count
        return len(data)

    def __getattr__(self, name):
        return getattr(self._real, name)


class OddFS(AbstractedFS):
    def open(self, filename, mode):
        real = super().open(filename, mode)
        if "w" not in mode:
            return real
        if MODE.endswith("stores-nothing"):
            return EmptyFile(real)
        if "keeps-1000" in MODE:
            return KeepsThousand(real)
        return real

    def format_list(self, basedir, listing, ignore_err=True):
        if HIDES_DOTS:
            listing = [name for name in listing if not name.startswith(".")]
        for line in super().format_list(basedir, listing, ignore_err):
            if MODE.startswith("no-group"):
                perms, links, owner, group, rest = line.split(None, 4)
                line = b" ".join([perms, links, owner, rest])
            yield line


def main():
    root, user, password, port = sys.argv[1:5]
    logging.basicConfig(level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    perm = "elrw" if MODE.startswith("store-only") else "elradfmwMT"
    authorizer.add_user(user, password, root, perm=perm)
    OddHandler.authorizer = authorizer
    OddHandler.abstracted_fs = OddFS
    if MODE in ("drop-mid-file", "busy-rnfr"):
        OddHandler.dtp_handler = DroppingDTP
    if MODE.startswith("store-only-drop-in-place"):
        OddHandler.dtp_handler = DroppingInPlaceDTP
    if MODE == "silent-after-data":
        OddHandler.dtp_handler = SilentAfterDataDTP
    if MODE == "iis-in-use":
        OddHandler.dtp_handler = InUseDTP
    FTPServer(("127.0.0.1", int(port)), OddHandler).serve_forever()


main()
