#!/usr/bin/python3
# A Videohub on loopback with as many inputs and outputs as its argument says (4,096 by default):
# it greets each client with its whole state, answers every block with ACK, carries out routes and
# reports them as a unit does. It prints its port on its first line, "connected" for each client and
# "closed" when a client's session ends.
import socket
import sys
import threading

ports = int(sys.argv[1]) if len(sys.argv) > 1 else 4096
routing = list(range(ports))
lock = threading.Lock()
clients = []


def dump():
    text = ["PROTOCOL PREAMBLE:\nVersion: 2.8\n\n",
            "VIDEOHUB DEVICE:\nDevice present: true\nModel name: Universal Videohub 288\n",
            "Friendly name: Flooded Hub\nUnique ID: 7C2E0D0A1B2D\n",
            "Video inputs: %d\nVideo outputs: %d\n\n" % (ports, ports),
            "VIDEO OUTPUT ROUTING:\n"]
    text += ["%d %d\n" % (o, routing[o]) for o in range(ports)]
    text += ["\nVIDEO OUTPUT LOCKS:\n"]
    text += ["%d U\n" % o for o in range(ports)]
    text += ["\nEND PRELUDE:\n\n"]
    return "".join(text).encode()


def broadcast(data):
    for client in list(clients):
        try:
            client.sendall(data)
        except OSError:
            pass


def answer(conn, block):
    lines = block.split("\n")
    header = lines[0]
    body = [line for line in lines[1:] if line]
    conn.sendall(b"ACK\n\n")
    if header == "VIDEO OUTPUT ROUTING:" and body:
        changed = []
        with lock:
            for line in body:
                parts = line.split(" ")
                if len(parts) == 2 and parts[0].isdigit() and parts[1].isdigit():
                    output, source = int(parts[0]), int(parts[1])
                    if output < ports and source < ports:
                        routing[output] = source
                        changed.append("%d %d\n" % (output, source))
        if changed:
            broadcast(("VIDEO OUTPUT ROUTING:\n" + "".join(changed) + "\n").encode())


def serve(conn):
    clients.append(conn)
    print("connected", flush=True)
    conn.sendall(dump())
    pending = ""
    try:
        while True:
            data = conn.recv(65536)
            if not data:
                break
            pending += data.decode(errors="replace").replace("\r\n", "\n")
            while "\n\n" in pending:
                block, pending = pending.split("\n\n", 1)
                pending = pending.lstrip("\n")
                answer(conn, block)
    except OSError:
        pass
    clients.remove(conn)
    print("closed", flush=True)


server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(8)
print(server.getsockname()[1], flush=True)
while True:
    connection, _ = server.accept()
    threading.Thread(target=serve, args=(connection,), daemon=True).start()
