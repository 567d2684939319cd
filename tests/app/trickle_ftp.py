#!/usr/bin/python3
# An FTP peer on loopback that trickles every folder listing, a byte every 50 ms, without end.
# It prints its port on its first line and "listing" each time a listing begins.
import socket
import threading
import time

def serve(conn):
    f = conn.makefile("rb")
    conn.sendall(b"220 Hello.\r\n")
    passive = None
    for raw in f:
        verb = raw.decode(errors="replace").strip().split(" ")[0].upper()
        if verb == "USER":
            conn.sendall(b"230 Logged in.\r\n")
        elif verb == "PASV":
            passive = socket.socket()
            passive.bind(("127.0.0.1", 0))
            passive.listen(1)
            port = passive.getsockname()[1]
            conn.sendall(b"227 Entering Passive Mode (127,0,0,1,%d,%d)\r\n" % (port // 256, port % 256))
        elif verb in ("LIST", "NLST", "MLSD"):
            conn.sendall(b"150 Here it comes.\r\n")
            data, _ = passive.accept()
            print("listing", flush=True)
            try:
                while True:
                    data.sendall(b"x")
                    time.sleep(0.05)
            except OSError:
                return
        elif verb == "QUIT":
            conn.sendall(b"221 Bye.\r\n")
            return
        else:
            conn.sendall(b"200 Fine.\r\n")

server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(8)
print(server.getsockname()[1], flush=True)
while True:
    conn, _ = server.accept()
    threading.Thread(target=serve, args=(conn,), daemon=True).start()
