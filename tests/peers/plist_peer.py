#!/usr/bin/env python3
"""Peer for property-list tests: checks a list written by the game, or writes one for it.

  plist_peer.py check FILE   exits 0 when FILE holds the expected sample values
  plist_peer.py write FILE   writes the sample as a binary list
"""
import datetime
import plistlib
import sys

SAMPLE = {
    "name": "Uptown Store",
    "level": 12,
    "negative": -40,
    "huge": 2**62,
    "ratio": 0.1,
    "open": True,
    "closed": False,
    "blob": bytes(range(256)),
    "opened": datetime.datetime(2012, 5, 17, 9, 30, 15, 500000),
    "renewed": datetime.datetime(2070, 1, 1, 0, 0, 0, 250000),
    "founded": datetime.datetime(1900, 1, 1),
    "ref": plistlib.UID(42),
    "floors": [{"id": 1, "tiles": [1, 2, 3]}, {"id": 2, "tiles": []}],
    "empty": {},
    "unicode": "caf\u00e9 \u2615",
}


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "write":
        with open(path, "wb") as f:
            plistlib.dump(SAMPLE, f, fmt=plistlib.FMT_BINARY)
        return 0
    with open(path, "rb") as f:
        got = plistlib.load(f)
    if got != SAMPLE:
        for key in sorted(set(SAMPLE) | set(got)):
            if SAMPLE.get(key) != got.get(key):
                print(f"{key}: expected {SAMPLE.get(key)!r}, got {got.get(key)!r}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
