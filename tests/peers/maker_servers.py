#!/usr/bin/env python3
"""Stand-ins for the maker's three report servers, built only on Python's standard library
(http.server and xmlrpc.server), for the tests of the ad-report, event and analytics clients.

  maker_servers.py KIND:FOLDER      KIND is "ads", "events" or "analytics"

Serves on 127.0.0.1 on a free port (or on MAKER_SERVER_PORT when set, to stand where the game
looks by default: 5000 for ads and events, 6923 for analytics), prints that port on a line of
its own and serves until its standard input closes. "ads" and "events" are one server, as in
the game, which sends both to the same host and port. Every request is appended to
FOLDER/received.jsonl as one JSON line: {"path", "headers", "body"} where "body" is the parsed JSON (ads, events) or
{"method", "params"} of the XML-RPC call (analytics; base64 data as its text, dates as text).

How it answers, as the protocols say:
  ads, events  200 "OK" to a POST on one of the nine ad-report paths; to POST /report,
               {"events": [every identifier received]}; 404 elsewhere
  analytics  the method "analytics"(header, flags, data):
             "sendPurchase" -> confPurchase with every transaction identifier received
             "sendInfo"     -> confInfo with the description's identifier
             "reqPrices"    -> returnPrices with FOLDER/prices.json ([{"itemId", "priceCoins",
                               "priceGems"}], none when absent) and FOLDER/hash.txt ("h1")

FOLDER/reply.json, read at each request, changes the answer (for the hostile replies):
  {"delay": s}                   answer s seconds late (any kind, with any of the below)
  {"status": n, "body": text}    answer with that status and body, whatever was asked
  {"close": true}                close the connection without answering
  {"events": [...]}              events: acknowledge these identifiers instead
  {"reply": value}               analytics: answer this XML-RPC value instead
  {"fault": [code, text]}        analytics: answer a fault
"""

import base64
import datetime
import json
import os
import socketserver
import sys
import threading
import time
import xmlrpc.client
from http.server import BaseHTTPRequestHandler, HTTPServer
from xmlrpc.server import SimpleXMLRPCRequestHandler, SimpleXMLRPCServer

KIND = ""
FOLDER = "."
LOCK = threading.Lock()
AD_PATHS = {"/client", "/quest_s", "/quest_c", "/offer_a", "/offer_p", "/i_offer_a",
            "/i_offer_p", "/f_offer_a", "/f_offer_p"}


def plain(value):
    """A received value as JSON can hold it."""
    if isinstance(value, (bytes, bytearray)):
        return base64.b64encode(bytes(value)).decode()
    if isinstance(value, xmlrpc.client.Binary):
        return base64.b64encode(value.data).decode()
    if isinstance(value, (datetime.datetime, xmlrpc.client.DateTime)):
        return str(value)
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    return value


def record(path, headers, body):
    line = json.dumps({"path": path, "headers": dict(headers), "body": plain(body)})
    with LOCK, open(os.path.join(FOLDER, "received.jsonl"), "a") as f:
        f.write(line + "\n")


def read_json(name, fallback):
    try:
        with open(os.path.join(FOLDER, name)) as f:
            return json.load(f)
    except (OSError, ValueError):
        return fallback


def hostile(handler):
    """Applies FOLDER/reply.json's delay, status and close; True when it answered."""
    reply = read_json("reply.json", {})
    if reply.get("delay"):
        time.sleep(float(reply["delay"]))
    if reply.get("close"):
        handler.close_connection = True
        handler.connection.close()
        return True
    if "status" in reply:
        body = str(reply.get("body", "")).encode()
        handler.send_response(int(reply["status"]))
        handler.send_header("Content-Length", str(len(body)))
        handler.end_headers()
        handler.wfile.write(body)
        return True
    return False


class JsonHandler(BaseHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

    def answer(self, status, body):
        data = body.encode()
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        try:
            body = json.loads(raw.decode("utf-8"))
        except ValueError:
            body = {"unreadable": raw.decode("utf-8", "replace")}
        record(self.path, self.headers, body)
        if hostile(self):
            return
        if self.path in AD_PATHS:
            self.answer(200, "OK")
            return
        if self.path != "/report":
            self.answer(404, "no such path")
            return
        reply = read_json("reply.json", {})
        if "events" in reply:
            acknowledged = reply["events"]
        else:
            acknowledged = [e.get("identifier") for e in body.get("events", [])
                            if isinstance(e, dict)]
        self.answer(200, json.dumps({"events": acknowledged}))


class RpcHandler(SimpleXMLRPCRequestHandler):
    rpc_paths = ("/", "/RPC2")

    def log_message(self, format, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        try:
            params, method = xmlrpc.client.loads(raw, use_builtin_types=True)
            record(self.path, self.headers, {"method": method, "params": list(params)})
        except Exception as error:  # a call the stand-in cannot read is recorded as such
            record(self.path, self.headers, {"unreadable": str(error)})
            params, method = (), None
        if hostile(self):
            return
        reply = read_json("reply.json", {})
        if "fault" in reply:
            code, text = reply["fault"]
            out = xmlrpc.client.dumps(xmlrpc.client.Fault(code, text), methodresponse=True)
        elif method != "analytics" or len(params) != 3:
            out = xmlrpc.client.dumps(xmlrpc.client.Fault(1, "no such method"),
                                      methodresponse=True)
        else:
            value = reply["reply"] if "reply" in reply else analytics(*params)
            try:
                out = xmlrpc.client.dumps((value,), methodresponse=True, allow_none=True)
            except (OverflowError, TypeError) as error:  # a value XML-RPC cannot carry
                out = xmlrpc.client.dumps(xmlrpc.client.Fault(2, str(error)),
                                          methodresponse=True)
        data = out.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def analytics(header, flags, data):
    if flags.get("sendPurchase"):
        ids = [p.get("transactionIdentifier") for p in data.get("purchases", [])]
        return {"flags": {"confPurchase": True}, "data": {"confPurchase": ids}}
    if flags.get("sendInfo"):
        return {"flags": {"confInfo": True},
                "data": {"confInfo": [data.get("info", {}).get("transactionIdentifier")]}}
    if flags.get("reqPrices"):
        try:
            with open(os.path.join(FOLDER, "hash.txt")) as f:
                new_hash = f.read().strip()
        except OSError:
            new_hash = "h1"
        return {"flags": {"returnPrices": True},
                "data": {"prices": read_json("prices.json", []), "hash": new_hash}}
    return {"flags": {}, "data": {}}


class Threading(socketserver.ThreadingMixIn):
    daemon_threads = True


class JsonServer(Threading, HTTPServer):
    pass


class RpcServer(Threading, SimpleXMLRPCServer):
    pass


def main():
    global KIND, FOLDER
    KIND, _, FOLDER = (sys.argv[1] if len(sys.argv) > 1 else "events:.").partition(":")
    port = int(os.environ.get("MAKER_SERVER_PORT", "0"))
    if KIND == "analytics":
        server = RpcServer(("127.0.0.1", port), requestHandler=RpcHandler, logRequests=False,
                           allow_none=True, use_builtin_types=True)
    elif KIND in ("ads", "events"):
        server = JsonServer(("127.0.0.1", port), JsonHandler)
    else:
        print("0", flush=True)
        sys.exit(f"unknown kind {KIND}")
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
