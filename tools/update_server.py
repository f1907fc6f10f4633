#!/usr/bin/env python3
"""A stand-in for the content-update and offer server, built only on Python's standard
library, for tests and local play.

  update_server.py FOLDER

Serves XML-RPC on 127.0.0.1 on a free port, prints that port on a line of its own and
serves until its standard input closes. FOLDER holds the packages as "<version>.zip"
(such as "11.5.zip") and, optionally, "offers.json" (a list of offer records) and
"sale.json" (the sale record).

  connect(header)     -> {"updates": [the oldest package newer than the header's
                          "update_version"], "additionalUpdatesPresent": whether more
                          remain}; with "reqSequential" false, every newer package at once
  offers(header)      -> {"offers": [...]} from offers.json
  promotions(header)  -> {"promotions": []}
  flow(header)        -> {"flow": {}}

Integers beyond 32 bits (a sale ending after January 2038) go as <i8>, which the game reads
whole; Python's own XML-RPC refuses them, and the reply holding one would be lost.
"""

import json
import os
import socketserver
import sys
import threading
import xmlrpc.client
from xmlrpc.server import SimpleXMLRPCRequestHandler, SimpleXMLRPCServer

FOLDER = "."


class Handler(SimpleXMLRPCRequestHandler):
    rpc_paths = ("/", "/RPC2")

    def log_message(self, format, *args):
        pass


class Server(socketserver.ThreadingMixIn, SimpleXMLRPCServer):
    daemon_threads = True


def dump_wide_int(marshaller, value, write):
    """An integer as XML-RPC spells it: <int> within 32 bits, else <i8> (64 bits)."""
    if xmlrpc.client.MININT <= value <= xmlrpc.client.MAXINT:
        tag = "int"
    elif -2**63 <= value < 2**63:
        tag = "i8"
    else:
        raise OverflowError("int exceeds 64 bits")
    write("<value><%s>%d</%s></value>\n" % (tag, value, tag))


# This process only answers the game: every reply it marshals takes the wider integers.
xmlrpc.client.Marshaller.dispatch[int] = dump_wide_int


def packages():
    found = []
    for name in os.listdir(FOLDER):
        if name.endswith(".zip"):
            try:
                found.append((float(name[:-4]), name))
            except ValueError:
                pass
    return sorted(found)


def connect(header):
    current = float(header.get("update_version", "0"))
    newer = [(v, n) for v, n in packages() if v > current]
    chosen = newer[:1] if header.get("reqSequential") else newer
    updates = []
    for version, name in chosen:
        with open(os.path.join(FOLDER, name), "rb") as f:
            updates.append({"version": version, "filename": name, "zip": f.read()})
    return {"updates": updates, "additionalUpdatesPresent": len(newer) > len(chosen)}


def read_json(name, fallback):
    path = os.path.join(FOLDER, name)
    if not os.path.exists(path):
        return fallback
    with open(path) as f:
        return json.load(f)


def offers(header):
    reply = {"offers": read_json("offers.json", [])}
    sale = read_json("sale.json", None)
    if sale is not None:
        reply["sale"] = sale
    return reply


def main():
    global FOLDER
    FOLDER = sys.argv[1] if len(sys.argv) > 1 else "."
    server = Server(("127.0.0.1", 0), requestHandler=Handler, allow_none=True,
                    use_builtin_types=True, logRequests=False)
    server.register_function(connect, "connect")
    server.register_function(offers, "offers")
    server.register_function(lambda header: {"promotions": []}, "promotions")
    server.register_function(lambda header: {"flow": {}}, "flow")
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
