#!/usr/bin/env python3
"""A stand-in peer for the game's servers in tests, built only on Python's standard
library, so the tests check our XML-RPC and HTTP against an implementation we did not
write.

It listens on 127.0.0.1 on a free port, prints that port on a line of its own and
serves until its standard input closes.

XML-RPC (POST to / or /RPC2):
  echo(*params)        -> the parameters as one array, as Python read them
  describe(*params)    -> repr() of that list: how Python understood our call
  fault(code, text)    -> a fault with that code and text
  sample()             -> a struct of every XML-RPC type
  hang()               -> never answers
HTTP:
  POST /report         -> JSON {"received": <the JSON body>, "events": [identifiers of
                          its "events"], "contentType": ..., "contentLength": ...};
                          400 when the body is not JSON
  GET /status/<code>   -> that status, body "status <code>"
  GET /bytes/<n>       -> n bytes with a Content-Length
  GET /hang            -> never answers
"""

import datetime
import json
import socketserver
import sys
import threading
from xmlrpc.client import Fault
from xmlrpc.server import SimpleXMLRPCRequestHandler, SimpleXMLRPCServer

NEVER = threading.Event()


class Handler(SimpleXMLRPCRequestHandler):
    rpc_paths = ("/", "/RPC2")

    def log_message(self, format, *args):
        pass

    def reply(self, status, body, content_type="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        if self.path != "/report":
            return super().do_POST()
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        try:
            received = json.loads(raw.decode("utf-8"))
        except ValueError:
            return self.reply(400, b"not JSON")
        events = received.get("events", []) if isinstance(received, dict) else []
        answer = {
            "received": received,
            "events": [e.get("identifier") for e in events if isinstance(e, dict)],
            "contentType": self.headers.get("Content-Type"),
            "contentLength": self.headers.get("Content-Length"),
        }
        self.reply(200, json.dumps(answer).encode("utf-8"), "application/json")

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        if parts[0] == "status" and len(parts) == 2:
            code = int(parts[1])
            return self.reply(code, ("status %d" % code).encode("ascii"))
        if parts[0] == "bytes" and len(parts) == 2:
            return self.reply(200, b"b" * int(parts[1]), "application/octet-stream")
        if parts[0] == "hang":
            NEVER.wait()
        self.reply(404, b"not found")


class Server(socketserver.ThreadingMixIn, SimpleXMLRPCServer):
    daemon_threads = True
    request_queue_size = 64  # tests open many connections at once


def sample():
    return {
        "int": 42,
        "negative": -7,
        "bool": True,
        "double": 2.5,
        "string": "Grüße <&>",
        "date": datetime.datetime(2024, 1, 2, 3, 4, 5),
        "data": bytes([0, 1, 2, 250, 255]),
        "nil": None,
        "array": [1, "two", [3.0, False]],
        "struct": {"nested": {"deep": "yes"}},
        "empty": {},
    }


def fault(code, text):
    raise Fault(code, text)


def hang():
    NEVER.wait()


def main():
    server = Server(("127.0.0.1", 0), requestHandler=Handler, allow_none=True,
                    use_builtin_types=True, logRequests=False)
    server.register_function(lambda *params: list(params), "echo")
    server.register_function(lambda *params: repr(list(params)), "describe")
    server.register_function(fault, "fault")
    server.register_function(sample, "sample")
    server.register_function(hang, "hang")
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()  # until the test closes our input


if __name__ == "__main__":
    main()
