#!/usr/bin/env python3
"""Peer for the archived catalogue records, built on the standard plistlib only.

  record_peer.py ITEM CUSTOMER   exits 0 when ITEM is the archived item and CUSTOMER the
                                 archived customer type that CatalogueRecordsTest.cpp writes,
                                 each key stored with its type (inline integer or boolean, or a
                                 reference to a string or number object)
"""
import os
import sys
from plistlib import UID

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keyed_archive import ArchiveReader, Problem, expect, load_binary  # noqa: E402

INLINE, STRING, NUMBER = "inline", "string", "number"

# key: (how it is stored, value)
ITEM = {
    "unlockLevel": (INLINE, 3),
    "fbLock": (INLINE, True),
    "objectId": (INLINE, 22080),
    "objectName": (STRING, "Bench"),
    "priceCoins": (INLINE, 10),
    "priceGems": (INLINE, 4),
    "objectDescription": (STRING, "Sit down"),
    "className": (STRING, "Item"),
    "category": (STRING, "furniture"),
    "merchClass": (INLINE, 1),
    "failureFactor": (NUMBER, 0.25),
    "timeReduceFactor": (NUMBER, 1.5),
    "fashionShowPeriodSeconds": (INLINE, 600),
    "giftSize": (INLINE, 2),
}

CUSTOMER = {
    "objectId": (INLINE, 50003),
    "objectName": (STRING, "Noah"),
    "gender": (INLINE, 1),
    "occasionType": (INLINE, 1),
}


def check(path, classes, expected):
    reader = ArchiveReader(load_binary(path))
    expect(isinstance(reader.root, UID), f"{path}: root is no UID")
    record = reader.objects[reader.root.data]
    chain = reader.objects[record["$class"].data]["$classes"]
    expect(chain == classes, f"{path}: class chain {chain}")
    keys = sorted(k for k in record if k != "$class")
    expect(keys == sorted(expected), f"{path}: keys {keys}")
    for key, (kind, value) in expected.items():
        raw = record[key]
        if kind == INLINE:
            expect(type(raw) is type(value), f"{key}: stored as {type(raw).__name__}")
            got = raw
        else:
            expect(isinstance(raw, UID), f"{key}: not an object reference")
            got = reader.resolve(raw)
            want = str if kind == STRING else float
            expect(type(got) is want, f"{key}: refers to a {type(got).__name__}")
        expect(got == value, f"{key}: {got!r}, expected {value!r}")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        check(argv[1], ["ItemObject", "ProfileObject", "NSObject"], ITEM)
        check(argv[2], ["CustomerObject", "NSObject"], CUSTOMER)
    except (Problem, KeyError, IndexError) as e:
        print(f"record_peer: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
