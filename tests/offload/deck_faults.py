#!/usr/bin/python3
# A deck's FTP server with faults, for the clip copy tests. Usage: deck_faults.py ROOT [USER PASS].
# It serves ROOT anonymously with full rights (and as USER with PASS when given), on a free
# loopback port it prints on its first line. A RETR of a path holding
#   - "resetonce" resets the data connection after 2 MiB, the first time only;
#   - "reset" resets it after 2 MiB every time;
#   - "early" closes it cleanly after 2 MiB and answers 426;
#   - "slow" sends about 6 MB a second;
#   - "stall" sends 256 KiB, then waits until ROOT/../release exists before sending the rest;
#   - "trickle" sends one byte per segment.
# Every REST offset is appended to ROOT/../rest.log, and every QUIT to ROOT/../quit.log.
import os
import socket
import struct
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

CUT_AT = 2 * 1024 * 1024
PIECE = 64 * 1024
STALL_AT = 256 * 1024
cut_once = set()


class Cut(Exception):
    pass


class FaultProducer(object):
    def __init__(self, handler, fd, mode):
        self.handler = handler
        self.fd = fd
        self.mode = mode
        self.sent = 0

    def more(self):
        if self.mode in ("reset", "early") and self.sent >= CUT_AT:
            channel = self.handler.data_channel
            if self.mode == "reset":
                channel.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            raise Cut("cut on purpose")
        if self.mode == "slow":
            time.sleep(0.01)
        if self.mode == "stall" and self.sent >= STALL_AT:
            root = self.handler.authorizer.get_home_dir(self.handler.username)
            deadline = time.monotonic() + 60
            while not os.path.exists(os.path.join(root, "..", "release")) and time.monotonic() < deadline:
                time.sleep(0.02)
        if self.mode == "trickle" and self.sent == 0:
            self.handler.data_channel.socket.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        data = self.fd.read(1 if self.mode == "trickle" else PIECE)
        self.sent += len(data)
        if not data:
            self.fd.close()
        return data


class Handler(FTPHandler):
    def ftp_REST(self, line):
        root = self.authorizer.get_home_dir(self.username)
        with open(os.path.join(root, "..", "rest.log"), "a") as log:
            log.write(line + "\n")
        return FTPHandler.ftp_REST(self, line)

    def ftp_QUIT(self, line):
        with open(os.path.join(sys.argv[1], "..", "quit.log"), "a") as log:
            log.write("QUIT\n")
        return FTPHandler.ftp_QUIT(self, line)

    def ftp_RETR(self, file):
        mode = None
        if "resetonce" in file:
            mode = None if file in cut_once else "reset"
            cut_once.add(file)
        elif "reset" in file:
            mode = "reset"
        elif "early" in file:
            mode = "early"
        elif "slow" in file:
            mode = "slow"
        elif "stall" in file:
            mode = "stall"
        elif "trickle" in file:
            mode = "trickle"
        if mode is None:
            return FTPHandler.ftp_RETR(self, file)
        rest = self._restart_position
        self._restart_position = 0
        fd = open(file, "rb")
        fd.seek(rest)
        self.push_dtp_data(FaultProducer(self, fd, mode), isproducer=True, cmd="RETR")
        return file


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
