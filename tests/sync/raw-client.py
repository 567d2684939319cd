#!/usr/bin/env python3
"""Sends raw requests to a served peer port, as another program on the network might."""
import json
import socket
import sys
import time

sync_port, who_port = (int(p) for p in sys.argv[1:3])


def exchange(port, *parts, pause=0.05, end=False):
    """The reply up to the end of the stream; a connection closed with a reset counts as ended."""
    chunks = []
    with socket.create_connection(("127.0.0.1", port), timeout=15) as s:
        try:
            for part in parts:
                s.sendall(part)
                time.sleep(pause)
            if end:
                s.shutdown(socket.SHUT_WR)
            while True:
                data = s.recv(65536)
                if not data:
                    break
                chunks.append(data)
        except (ConnectionResetError, BrokenPipeError):
            pass
    return b"".join(chunks)


def question(items):
    body = {"wireVersion": 1, "items": [
        {"router": {"address": "10.40.0.1:9990"}, "level": 0, "destination": 4 + i, "source": 2}
        for i in range(items)]}
    return b"WHO\n" + json.dumps(body).encode()


failures = []


def check(name, condition):
    if not condition:
        failures.append(name)


offer = json.loads(exchange(sync_port, b"  \r\nOFFER \r\n"))
check("padded offer", offer["wireVersion"] == 1 and offer["counts"]["devices"] == 3)
split = json.loads(exchange(sync_port, b"OFF", b"ER\n") or b"null")
check("split verb answered", split == offer)
check("split word closed", exchange(sync_port, b"OFF", b"ICE") == b"")
check("lower case closed", exchange(sync_port, b"offer") == b"")
check("over-long closed", exchange(sync_port, b"WHO\n" + b" " * 16385) == b"")
answer = json.loads(exchange(sync_port, question(2)[:10], question(2)[10:]))
check("split who answered", answer == {"wireVersion": 1, "mine": [True, False]})
answer = json.loads(exchange(who_port, question(64)))
check("64 items answered", len(answer["mine"]) == 64)
check("65 items closed", exchange(who_port, question(65), end=True) == b"")
check("offer on who closed", exchange(who_port, b"OFFER") == b"")

if failures:
    print("failed:", ", ".join(failures))
    sys.exit(1)
