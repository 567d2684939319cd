#!/usr/bin/env python3
"""The report service's side on loopback, for the feedback view tests.

Listens on 127.0.0.1 on a free port and prints the port on its first line. Every POST is
answered as accepted ({"ok": true, "id": "R-<n>"}); a multipart body is parsed with the
standard library's email package, and what arrived is written as JSON to
<folder>/<n>.json: {"path", "type", "parts": {field: {"filename", "type", "text"}}} for a
multipart report, {"path", "type", "json": object} for a JSON document (crash reports).
"""
import email.parser
import email.policy
import http.server
import json
import os
import sys
import threading

folder = sys.argv[1]
counter = 0
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        global counter
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        kind = self.headers.get("Content-Type", "")
        record = {"path": self.path, "type": kind}
        if kind.startswith("multipart/"):
            message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
                b"Content-Type: " + kind.encode() + b"\r\n\r\n" + body)
            parts = {}
            for part in message.iter_parts():
                data = part.get_payload(decode=True) or b""
                parts[part.get_param("name", header="content-disposition")] = {
                    "filename": part.get_filename(),
                    "type": part.get_content_type(),
                    "text": data.decode("utf-8", "replace"),
                    "size": len(data),
                }
            record["parts"] = parts
        else:
            record["json"] = json.loads(body.decode("utf-8"))
        with lock:
            counter += 1
            number = counter
        path = os.path.join(folder, "%d.json" % number)
        with open(path + ".part", "w", encoding="utf-8") as out:
            json.dump(record, out)
        os.replace(path + ".part", path)
        answer = json.dumps({"ok": True, "id": "R-%d" % number}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
