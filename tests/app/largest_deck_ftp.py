#!/usr/bin/python3
# A deck's FTP server on 127.0.0.1 that answers every listing as largely as the offload's listing
# bounds let it: every reply of the conversation as long as a reply may be, a new clip on every
# listing line until the client stops reading, and a recorded time for every clip.
#   names: names of 255 bytes, the clips three folders deep (paths of 1,024 characters)
#   count: short names in the deck's root, as many as the listing takes
#   empty: no clips at all, the same conversation otherwise
#   megabyte: a destination server rather than a deck, that answers every listing (its root's and
#     each folder's) with about a megabyte, 22,000 entries of names it never listed before, half of
#     them folders, and has no file to send
# Usage: largest_deck_ftp.py MODE_FILE [PORT]. Each conversation reads its mode from MODE_FILE, so
# the same deck can list nothing first and the most later. It prints its port on its first line,
# "listed N PATH" each time a listing ends, and "quit" when a conversation ends.
import socket
import sys
import threading

MAX_LINE = 8 * 1024  # the client's longest reply line, line break included
MAX_REPLY = 64 * 1024  # and its longest reply

mode_file = sys.argv[1]
port = int(sys.argv[2]) if len(sys.argv) > 2 else 0


def largest_reply(code):
    """A reply of `code` as long as the client reads: full lines, the last one ending it."""
    lines = []
    left = MAX_REPLY
    i = 0
    while left > MAX_LINE:
        lines.append(code + b"-" + bytes([97 + i % 26]) * (MAX_LINE - 1 - 5) + b"\r\n")
        left -= MAX_LINE
        i += 1
    lines.append(code + b" " + b"z" * (left - 5) + b"\r\n")
    return b"".join(lines)


GREETING = largest_reply(b"220")
LOGIN = largest_reply(b"230")
TYPE = largest_reply(b"200")
PASSIVE_LINE = len(b"227 Entering Passive Mode (127,0,0,1,255,255)")


def entry(name, folder=False):
    kind = b"drwxr-xr-x" if folder else b"-rw-r--r--"
    return kind + b" 1 deck deck 1048576 Dec 16 21:13 " + name + b"\r\n"


def clip(mode, i):
    """The listing line of the deck's i-th clip: each line a new clip."""
    if mode == "names":
        return entry(b"%08d" % i + b"n" * 247)
    return entry(b"A%07d.mov" % i)


listed_names = 0
names_lock = threading.Lock()


def megabyte_listing():
    """22,000 new entries, half of them folders: about a megabyte."""
    global listed_names
    with names_lock:
        first = listed_names
        listed_names += 11000
    return b"".join(entry(b"d%08d" % i, folder=True) + entry(b"f%08d.mov" % i)
                    for i in range(first, first + 11000))


def serve(conn):
    with open(mode_file) as f:
        mode = f.read().strip()
    f = conn.makefile("rb")
    conn.sendall(GREETING)
    passive = None
    recorded = 0
    for raw in f:
        line = raw.rstrip(b"\r\n")
        verb, _, argument = line.partition(b" ")
        verb = verb.upper()
        if verb == b"USER":
            conn.sendall(LOGIN)
        elif verb == b"TYPE":
            conn.sendall(TYPE)
        elif verb == b"PASV":
            passive = socket.socket()
            passive.bind(("127.0.0.1", 0))
            passive.listen(1)
            p = passive.getsockname()[1]
            reply = b"227 Entering Passive Mode (127,0,0,1,%d,%d)" % (p // 256, p % 256)
            conn.sendall(reply + b" " * (MAX_LINE - 1 - 1 - PASSIVE_LINE) + b"\r\n")
        elif verb == b"LIST":
            conn.sendall(b"150 Here it comes.\r\n")
            data, _ = passive.accept()
            passive.close()
            listed = 0
            try:
                if mode == "empty":
                    pass
                elif mode == "megabyte":
                    data.sendall(megabyte_listing())
                    listed = 22000
                elif mode == "names" and len(argument) < 3 * 256:
                    data.sendall(entry(b"f" * 255, folder=True))
                else:
                    while True:
                        data.sendall(b"".join(clip(mode, listed + i) for i in range(100)))
                        listed += 100
            except OSError:
                pass
            data.close()
            print("listed", listed, argument.decode(errors="replace"), flush=True)
            conn.sendall(b"226 Done.\r\n")
        elif verb == b"MDTM":
            recorded += 1
            # Every clip recorded a second after the one before, the earliest first.
            day, second = divmod(recorded, 86400)
            conn.sendall(b"213 202612%02d%02d%02d%02d\r\n" %
                         (1 + day % 28, second // 3600, second // 60 % 60, second % 60))
        elif verb == b"RETR" and mode == "megabyte":
            conn.sendall(b"550 No such file.\r\n")
        elif verb == b"QUIT":
            conn.sendall(b"221 Bye.\r\n")
            print("quit", flush=True)
            return
        else:
            conn.sendall(b"200 Fine.\r\n")


server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", port))
server.listen(8)
print(server.getsockname()[1], flush=True)
while True:
    conn, _ = server.accept()
    threading.Thread(target=serve, args=(conn,), daemon=True).start()
