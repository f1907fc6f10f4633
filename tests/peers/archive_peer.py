#!/usr/bin/env python3
"""Peer for keyed-archive tests, built on the standard plistlib only.

  archive_peer.py check FILE   exits 0 when FILE is a keyed archive of the sample save
  archive_peer.py write FILE   writes the sample save as a keyed archive of our own layout
  archive_peer.py large FILE   exits 0 when FILE's root is the array 0, 1, ... 69999

The sample is the one KeyedArchiveTest.cpp builds (sampleSave).
"""
import os
import plistlib
import struct
import sys
from plistlib import UID

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keyed_archive import ArchiveReader, Problem, expect, load_binary  # noqa: E402

TILES = struct.pack("<I", 40001) * 63

EXPECTED = {
    "$classname": "SaveGame",
    "currentPK": 57,
    "floors": [
        {
            "$classname": "Level",
            "map_items": [
                {"$classname": "Item", "objectId": 30001, "price": 250, "rotation": 0.5,
                 "onSale": True, "label": "desk", "tags": ["new", "red"]},
                {"$classname": "Item", "objectId": 26002, "price": 1200, "rotation": 0.5,
                 "onSale": False, "label": "door", "tags": []},
            ],
            "map_tiles": TILES,
            "map_size": {"$classname": "NSSize", "width": 7.0, "height": 9.5},
            "floor": 0,
            "isUnlocked": True,
            "lastEarningsTime": 1700000000.25,
        },
        {
            "$classname": "Level",
            "map_items": [],
            "map_tiles": b"",
            "map_size": {"$classname": "NSSize", "width": 0.0, "height": 0.0},
            "floor": 1,
            "isUnlocked": False,
            "lastEarningsTime": 0.0,
        },
    ],
    "activeQuests": {0: -1, 1: 12, 2: 30, 3: -1},
    "areQuestsViewed": {"12": True, "quest": False},
    "boutiqueName": "Caf\u00e9 Chic \U0001F457",
    "playerMoney": -12345678901,
    "created": 358939815.5,
    "usedFBItems": [5, 7, 9],
    "special": None,
}

SAVE_KEYS = ["$class", "currentPK", "floors", "activeQuests", "areQuestsViewed", "boutiqueName",
             "playerMoney", "created", "usedFBItems", "favourite", "special", "byPK"]

MUTABLE = {"NSMutableArray": "NSArray", "NSMutableDictionary": "NSDictionary",
           "NSMutableSet": "NSSet", "NSMutableString": "NSString"}


class Reader(ArchiveReader):
    def __init__(self, archive):
        super().__init__(archive)
        expect(archive.get("$version") == 100000, "bad $version")
        expect(self.objects[0] == "$null", "$objects does not begin with $null")
        expect(isinstance(self.root, UID), "root is no UID")
        names = [o["$classname"] for o in self.objects if isinstance(o, dict) and "$classname" in o]
        expect(len(names) == len(set(names)), f"class records repeated: {sorted(names)}")
        for o in self.objects:
            if isinstance(o, dict) and o.get("$classname") in MUTABLE:
                name = o["$classname"]
                expect(o["$classes"] == [name, MUTABLE[name], "NSObject"], f"bad chain for {name}")


def check(path):
    reader = Reader(load_binary(path))
    save_raw = reader.objects[reader.root.data]
    expect(list(save_raw.keys()) == SAVE_KEYS, f"keys out of order: {list(save_raw.keys())}")
    save = reader.resolve(reader.root)
    for key, want in EXPECTED.items():
        expect(save.get(key) == want, f"{key}: expected {want!r}, got {save.get(key)!r}")
    floors = reader.resolve(save_raw["floors"])
    expect(reader.classname(reader.objects[save_raw["boutiqueName"].data]) == "NSMutableString",
           "boutiqueName is not a mutable string")
    expect(reader.classname(reader.objects[save_raw["activeQuests"].data]) == "NSMutableDictionary",
           "activeQuests is not a mutable dictionary")
    # The favourite item is the ground floor's first item, written once.
    floors_raw = reader.objects[save_raw["floors"].data]
    ground_raw = reader.objects[floors_raw["NS.objects"][0].data]
    first_item = reader.objects[ground_raw["map_items"].data]["NS.objects"][0]
    expect(save_raw["favourite"] == first_item, "shared item written twice")
    by_pk = reader.objects[save_raw["byPK"].data]
    expect([reader.resolve(k) for k in by_pk["NS.keys"]] == [101, 102], "byPK keys")
    expect(by_pk["NS.objects"][0] == first_item, "byPK does not share the item")
    expect(len(floors) == 2, "floors")


class Writer:
    """Lays out the table differently from the game: class records first, root last."""

    def __init__(self):
        self.objects = ["$null"]
        self.classes = {}
        for name, chain in [("NSMutableArray", ["NSArray"]), ("NSMutableDictionary", ["NSDictionary"]),
                            ("NSMutableSet", ["NSSet"]), ("NSDate", []),
                            ("NSMutableString", ["NSString"]), ("NSSize", []), ("Item", []),
                            ("SpecialItem", ["Item"]), ("Level", []), ("SaveGame", [])]:
            self.classes[name] = self.add({"$classes": [name] + chain + ["NSObject"], "$classname": name})

    def add(self, obj):
        self.objects.append(obj)
        return UID(len(self.objects) - 1)

    def record(self, name, **fields):
        return self.add(dict(fields, **{"$class": self.classes[name]}))

    def array(self, refs, name="NSMutableArray"):
        return self.record(name, **{"NS.objects": list(refs)})

    def dictionary(self, pairs):
        return self.record("NSMutableDictionary", **{"NS.keys": [self.add(k) for k, _ in pairs],
                                                     "NS.objects": [v for _, v in pairs]})

    def item(self, name, object_id, price, label, tags):
        return self.record(name, objectId=object_id, price=price, rotation=0.5,
                           onSale=object_id % 2 == 1, label=self.add(label),
                           tags=self.array([self.add(t) for t in tags], "NSMutableSet"))

    def save(self):
        desk = self.item("Item", 30001, 250, "desk", ["new", "red"])
        door = self.item("Item", 26002, 1200, "door", [])
        special = self.item("SpecialItem", 99, 1, "gold", [])
        ground = self.record("Level", map_items=self.array([desk, door]), map_tiles=self.add(TILES),
                             map_size=self.record("NSSize", width=7.0, height=9.5), floor=0,
                             isUnlocked=True, lastEarningsTime=1700000000.25)
        upper = self.record("Level", map_items=self.array([]), map_tiles=self.add(b""),
                            map_size=self.record("NSSize", width=0.0, height=0.0), floor=1,
                            isUnlocked=False, lastEarningsTime=0.0)
        root = self.record(
            "SaveGame", currentPK=57, playerMoney=-12345678901,
            floors=self.array([ground, upper]),
            activeQuests=self.dictionary([(0, self.add(-1)), (1, self.add(12)), (2, self.add(30)),
                                          (3, self.add(-1))]),
            areQuestsViewed=self.dictionary([("12", self.add(True)), ("quest", self.add(False))]),
            boutiqueName=self.record("NSMutableString", **{"NS.string": "Caf\u00e9 Chic \U0001F457"}),
            created=self.record("NSDate", **{"NS.time": 358939815.5}),
            usedFBItems=self.array([self.add(5), self.add(7), self.add(9)], "NSMutableSet"),
            favourite=desk, special=special,
            byPK=self.dictionary([(101, desk), (102, door)]))
        return {"$version": 100000, "$archiver": "NSKeyedArchiver", "$top": {"root": root},
                "$objects": self.objects}


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "write":
        with open(path, "wb") as f:
            plistlib.dump(Writer().save(), f, fmt=plistlib.FMT_BINARY, sort_keys=False)
        return 0
    try:
        if mode == "large":
            with open(path, "rb") as f:
                reader = Reader(plistlib.load(f))
            expect(reader.resolve(reader.root) == list(range(70000)), "large array differs")
            return 0
        check(path)
    except (Problem, KeyError, TypeError, IndexError) as problem:
        print(f"{type(problem).__name__}: {problem}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
