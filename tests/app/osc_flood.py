#!/usr/bin/python3
# OSC peers of the real application, on loopback.
#   osc_flood.py ping|bundles PORT SECONDS   sends /vantrel/ping, or bundles of 64 routes to the
#                                            device "Main Router" of 4,096 ports, to 127.0.0.1 as
#                                            fast as the socket takes them
#   osc_flood.py probe PORT SECONDS          pings over ::1 every 20 ms, each after the last one's
#                                            answer, and prints how many were answered and the
#                                            longest round trip in milliseconds
import socket
import struct
import sys
import time


def padded(text):
    data = text.encode() + b"\0"
    return data + b"\0" * (-len(data) % 4)


def message(address, *integers):
    tags = "," + "i" * len(integers)
    return padded(address) + padded(tags) + b"".join(struct.pack(">i", value) for value in integers)


def bundle(elements):
    body = b"#bundle\0" + struct.pack(">Q", 1)
    for element in elements:
        body += struct.pack(">i", len(element)) + element
    return body


def datagrams(kind):
    if kind == "ping":
        return [message("/vantrel/ping")]
    made = []
    for number in range(256):
        routes = []
        for route in range(64):
            output = (number * 64 + route) % 4096
            routes.append(message("/vantrel/main_router/route", output + 1, (output + number + 1) % 4096 + 1))
        made.append(bundle(routes))
    return made


def flood(kind, port, seconds):
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    made = datagrams(kind)
    end = time.monotonic() + seconds
    sent = 0
    while time.monotonic() < end:
        for datagram in made:
            sender.sendto(datagram, ("127.0.0.1", port))
            sent += 1
    print(sent, flush=True)


def probe(port, seconds):
    asker = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
    end = time.monotonic() + seconds
    answered = longest = 0
    while time.monotonic() < end:
        asked = time.monotonic()
        asker.sendto(message("/vantrel/ping"), ("::1", port))
        asker.settimeout(max(end + 60 - asked, 1))
        try:
            while not asker.recv(2048).startswith(b"/vantrel/pong"):
                pass
        except socket.timeout:
            break
        answered += 1
        longest = max(longest, (time.monotonic() - asked) * 1000)
        time.sleep(0.02)
    print("%d answered, longest %.0f ms" % (answered, longest), flush=True)


kind, port, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
if kind == "probe":
    probe(port, seconds)
else:
    flood(kind, port, seconds)
