#!/usr/bin/env python3
"""An image processor's JSON-RPC 2.0 service on 127.0.0.1 at a port the system chooses.

Prints the port, then obeys lines on stdin, answering each with one line on stdout:
  script {"method": behaviour, ...}   how the named methods ("*" for all) answer from now on:
                                       {"success": n}, "html", "status500", "silent", "huge"
                                       or null for the normal reply; answers "ok"
  presets [...]                        the listPresets response from now on; answers "ok"
  auxes [...]                          the aux destinations listed from now on; answers "ok"
  inputs [...]                         the listInputs response from now on; answers "ok"
  log                                  the requests received so far, as one JSON array

Answers are compact JSON, padded after it with spaces so that the request's id, up to ID_WIDTH
characters as JSON, does not change their size: a test can fill an answer to a size it names.
"""
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

lock = threading.Lock()
received = []
behaviours = {}
auxes = [{"id": 1, "Name": "Aux B", "FrzMode": 0}, {"id": 0, "Name": "Aux A", "FrzMode": 0}]
inputs = [{"id": 3, "Name": "SDI 3", "SyncStatus": "Good", "VideoStatus": "Valid", "Format": "1080p50"},
          {"id": "1", "Name": "HDMI 1"}]
ID_WIDTH = 12
presets = [{"id": 4, "Name": "Wide", "presetSno": 3.1, "LockMode": 0},
           {"id": 5, "Name": "Tight", "presetSno": 2, "LockMode": 1}]


def response(method, params):
    if method == "getFrameSettings":
        return {"System": {"AutoTake": 1, "FrameCollection": {"Frame": {
            "FrameTypeName": "ImagePRO-4K", "Name": "Stage left", "Version": "9.2", "OSVersion": "3",
            "Contact": "Ops", "Enet": {"IP": "198.51.100.7", "DhcpModeName": "Static", "MacAddress": "aa"},
            "Slot": [{"Card": {"CardTypeLabel": "Input", "CardStatusLabel": 3}}, {}]}}}}
    if method == "powerStatus":
        return {"frame": {"PowerSupply1Status": 1, "PowerSupply2Status": 2}}
    if method == "listInputs":
        return inputs
    if method == "listSources":
        return [{"id": 7, "Name": "Camera"}, {"id": 2, "Name": "Laptop"}]
    if method == "listOutputs":
        return [{"id": 0, "Name": "Wall", "Format": "2160p50"}]
    if method == "listDestinations":
        return {"ScreenDestination": [], "AuxDestination": auxes}
    if method == "listPresets":
        return presets
    if method == "freezeDestSource" and params.get("type") == 3:
        for aux in auxes:
            if aux["id"] == params.get("id"):
                aux["FrzMode"] = params.get("mode")
    return None


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body, kind="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        request = json.loads(self.rfile.read(int(self.headers.get("Content-Length", "0"))))
        method = request.get("method")
        with lock:
            received.append({"path": self.path, "type": self.headers.get("Content-Type"), "request": request})
            behaviour = behaviours.get(method, behaviours.get("*"))
        if behaviour == "silent":
            time.sleep(30)
            return
        if behaviour == "html":
            return self.answer(200, b"<html><body>Login</body></html>", "text/html")
        if behaviour == "status500":
            return self.answer(500, b"{}")
        if behaviour == "huge":
            return self.answer(200, b" " * (5 * 1024 * 1024))
        result = {"success": 0}
        if isinstance(behaviour, dict):
            result = dict(behaviour)
        else:
            with lock:
                reply = response(method, request.get("params", {}))
            if reply is not None:
                result["response"] = reply
        body = json.dumps({"jsonrpc": "2.0", "id": request.get("id"), "result": result},
                          separators=(",", ":")).encode()
        self.answer(200, body + b" " * (ID_WIDTH - len(json.dumps(request.get("id")))))


def main():
    global presets, auxes, inputs
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    for line in sys.stdin:
        word, _, rest = line.strip().partition(" ")
        with lock:
            if word == "script":
                for method, behaviour in json.loads(rest).items():
                    behaviours[method] = behaviour
                print("ok", flush=True)
            elif word == "presets":
                presets = json.loads(rest)
                print("ok", flush=True)
            elif word == "auxes":
                auxes = json.loads(rest)
                print("ok", flush=True)
            elif word == "inputs":
                inputs = json.loads(rest)
                print("ok", flush=True)
            elif word == "log":
                print(json.dumps(received), flush=True)


if __name__ == "__main__":
    main()
