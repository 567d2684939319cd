#!/usr/bin/python3
# An FTP server with faults, for the offload's FTP client tests. Usage: fault_ftp.py ROOT [USER PASS].
# It serves ROOT anonymously with full rights (and as USER with PASS when given), on a free
# loopback port it prints on its first line, with these quirks:
#   - a three-line greeting;
#   - PASV names another host (10.9.8.7) than itself;
#   - "XFIV" turns PASV into a five-number reply, "XBIG" into a number above 255;
#   - SIZE of a path holding "nosize" is answered 500;
#   - LIST of a path holding "odd" lists a link, a device, short lines and a good file;
#   - "XEND" answers continuation lines without end, "XLNG" a line without end;
#   - RETR of a path holding "trickle" sends one byte every 50 ms, 200 bytes in all.
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

ODD_LISTING = (
    b"total 12\r\n"
    b"lrwxrwxrwx 1 user group 9 Jan 01 12:00 link -> A001.mov\r\n"
    b"crw-r--r-- 1 user group 5 Jan 01 12:00 device\r\n"
    b"-rw-r--r-- 1 user group 5 Jan 01\r\n"
    b"-rw-r--r-- 1 user group five Jan 01 12:00 nosize.mov\r\n"
    b"-rw-r--r--   1 user   group   1048576 Jan 01 12:00 A001 take 2.mov\r\n"
    b"-rw-r--r-- 1 user group 3 Jan 01 12:00 ._A001.mov\r\n"
)


class TrickleProducer(object):
    def __init__(self):
        self.left = 200

    def more(self):
        if self.left == 0:
            return b""
        time.sleep(0.05)
        self.left -= 1
        return b"x"


class Handler(FTPHandler):
    # Longer than 75 characters, so pyftpdlib sends it as "220-" lines and a last "220 ".
    banner = "first line\r\n220-second line " + "." * 70
    masquerade_address = "10.9.8.7"
    pasv_quirk = None

    def ftp_PASV(self, line):
        if Handler.pasv_quirk == "five":
            self.respond("227 Entering Passive Mode (127,0,0,1,7).")
        elif Handler.pasv_quirk == "big":
            self.respond("227 Entering Passive Mode (127,0,0,1,300,7).")
        else:
            FTPHandler.ftp_PASV(self, line)

    def ftp_SIZE(self, path):
        if "nosize" in path:
            self.respond("500 SIZE not understood.")
        else:
            FTPHandler.ftp_SIZE(self, path)

    def ftp_RETR(self, file):
        if "trickle" not in file:
            return FTPHandler.ftp_RETR(self, file)
        self.push_dtp_data(TrickleProducer(), isproducer=True, cmd="RETR")
        return file

    def ftp_LIST(self, path):
        if "odd" in path:
            self.push_dtp_data(ODD_LISTING, isproducer=False, cmd="LIST")
        else:
            FTPHandler.ftp_LIST(self, path)

    def ftp_XFIV(self, line):
        Handler.pasv_quirk = "five"
        self.respond("200 OK.")

    def ftp_XBIG(self, line):
        Handler.pasv_quirk = "big"
        self.respond("200 OK.")

    def ftp_XEND(self, line):
        for _ in range(3000):
            self.push("200-" + "x" * 1000 + "\r\n")

    def ftp_XLNG(self, line):
        self.push("200-" + "y" * (200 * 1024))

    auth_failed_timeout = 0.05
    proto_cmds = dict(FTPHandler.proto_cmds)
    for word in ("XFIV", "XBIG", "XEND", "XLNG"):
        proto_cmds[word] = dict(perm=None, auth=True, arg=False, help="fault")

def main():
    root = sys.argv[1]
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(root, perm="elradfmwMT")
    if len(sys.argv) >= 4:
        authorizer.add_user(sys.argv[2], sys.argv[3], root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
