#!/usr/bin/env python3
"""The stand-in social server (social_server.py) with a connection that breaks, for tests of how
the game bears an upload cut off: once standInSeed({"resetSaves": True}) came, every game
request that uploads a save has its connection reset (a TCP RST) as soon as the request says so,
while the save itself is still on its way; standInSeed({"resetSaves": False}) mends it.
standInState()["savesReset"] counts the uploads it cut.

  resetting_social_server.py [FOLDER]

Everything else is the stand-in's own.
"""

import io
import os
import socket
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import social_server  # noqa: E402

social_server.STATE["resetSaves"] = False
social_server.STATE["savesReset"] = 0
# The request's flags come before its data: the save's flag shows within its first bytes.
FLAGS_WITHIN = 4096


class ResettingHandler(social_server.Handler):
    def do_POST(self):
        if not social_server.STATE["resetSaves"]:
            return super().do_POST()
        length = int(self.headers.get("content-length", 0))
        head = self.rfile.read(min(length, FLAGS_WITHIN))
        if b"sendSaveGame" not in head:
            # Not a save: the plain handler reads the request from what was read and the rest.
            self.rfile = io.BufferedReader(io.BytesIO(head + self.rfile.read(length - len(head))))
            return super().do_POST()
        with social_server.LOCK:
            social_server.STATE["savesReset"] += 1
        # Closed with a zero linger and the save unread: the client meets a reset. The socket
        # closes only when its files do.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.rfile.close()
        self.wfile.close()
        self.connection.close()
        self.wfile = io.BytesIO()
        self.close_connection = True


social_server.Handler = ResettingHandler
social_server.stand_in_seed = social_server.seed_with_switch("resetSaves")

if __name__ == "__main__":
    social_server.main()
