#!/usr/bin/env python3
"""Peer for save-file tests, built on the standard plistlib only.

  save_peer.py check FILE   exits 0 when FILE is a keyed archive of a GameState whose keys come
                            in the save's order with the save's types; prints the decoded values
                            the test then compares
  save_peer.py write FILE   writes a save as another keyed archiver would: a level-12 player in
                            two stores, with storage, orders, quests and an avatar
"""
import json
import os
import plistlib
import sys
from plistlib import UID

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keyed_archive import ArchiveReader, Problem, expect, load_binary  # noqa: E402

INT, BOOL, OBJ = "int", "bool", "obj"
GAME_STATE_KEYS = [
    ("currentPK", INT), ("stores", OBJ), ("achievements", OBJ), ("orders", OBJ),
    ("storage", OBJ), ("unlocked", OBJ), ("unlockedMerch", OBJ), ("unlockedItems", OBJ),
    ("boutiqueName", OBJ), ("playerLevel", INT), ("playerXp", INT), ("playerMoney", INT),
    ("playerGems", INT), ("reputation", INT), ("last10DayTimeIntervalForLikeRepo", INT),
    ("likesRepoPer10DayInterval", INT), ("storageCapacity", INT), ("availableSlots", INT),
    ("finishedQuests", INT), ("questProgressArray", OBJ), ("questsActivity", OBJ),
    ("completedQuests", OBJ), ("activeQuests", OBJ), ("areQuestsViewed", OBJ),
    ("hasNewQuest", BOOL), ("achievementsCounter", OBJ), ("timestamp", INT),
    ("gameVersion", INT), ("connectedWithFB", BOOL), ("usedFBItems", OBJ),
    ("avatarParts", OBJ), ("savegameHash", OBJ), ("gemsDisableAds", BOOL),
    ("coinsDisableAds", BOOL), ("prizeModeEndDate", OBJ), ("isPrizeModeActive", BOOL),
    ("prizeNotificationDisplayed", BOOL), ("numOfFreeWheelSpins", INT),
    ("lastLocalSpecialOffer", OBJ), ("numOfDisplayedSalePopups", INT), ("salePopupPeriod", OBJ),
    ("collectedRewardItems", OBJ), ("collectedRewardGroups", OBJ),
    ("completedCrossPromotions", OBJ), ("activeCrossPromotionID", INT)]
# Written only once the player has bought a pack: the store transactions credited.
GAME_STATE_PURCHASE_KEYS = [("processedTransactions", OBJ)]
# Written only once the player was given something through the social server: its message ids.
GAME_STATE_SOCIAL_KEYS = [("appliedServerIds", OBJ)]
STORE_KEYS = [("name", OBJ), ("unlockLevel", INT), ("priceCoins", "real"), ("priceGems", "real"),
              ("type", INT), ("isBought", BOOL), ("levelFloors", OBJ)]
AVATAR_KEYS = ["avatarTop", "avatarBottom", "avatarShoes", "avatarEyes", "avatarMouth",
               "avatarHair", "avatarBody", "avatarEyeglasses", "avatarHat", "avatarBag",
               "avatarNecklace", "avatarBracelet", "avatarEarrings", "avatarGloves",
               "avatarOther", "avatarArmTattoo", "avatarLegTattoo", "avatarBelt", "avatarSocks"]


def kind_ok(value, kind):
    if kind == INT:
        return type(value) is int
    if kind == BOOL:
        return type(value) is bool
    if kind == "real":
        return type(value) is float
    return isinstance(value, UID)


class Reader(ArchiveReader):
    def record(self, ref):
        return self.objects[ref.data]

    def check_keys(self, obj, keys, what):
        found = [k for k in obj if k != "$class"]
        expect(found == [k for k, _ in keys], f"{what} keys out of order: {found}")
        for key, kind in keys:
            expect(kind_ok(obj[key], kind), f"{what} key {key} is not {kind}: {obj[key]!r}")

    def dictionary_key(self, key):
        return str(key)


def check(path):
    reader = Reader(load_binary(path))
    root = reader.record(reader.root)
    expect(reader.classname(root) == "GameState", "root is not a GameState")
    keys = GAME_STATE_KEYS
    if "processedTransactions" in root:
        keys = keys + GAME_STATE_PURCHASE_KEYS
    if "appliedServerIds" in root:
        keys = keys + GAME_STATE_SOCIAL_KEYS
    reader.check_keys(root, keys, "GameState")
    for store_ref in reader.record(root["stores"])["NS.objects"]:
        store = reader.record(store_ref)
        expect(reader.classname(store) == "StoreObject", "store of another class")
        reader.check_keys(store, STORE_KEYS, "StoreObject")
    avatar = reader.record(root["avatarParts"])
    expect(reader.classname(avatar) == "AvatarPartsObject", "avatar of another class")
    reader.check_keys(avatar, [(k, INT) for k in AVATAR_KEYS], "AvatarPartsObject")
    for ref in reader.record(root["storage"])["NS.objects"]:
        item = reader.record(ref)
        expect(reader.classname(item) == "StorageItem", "storage entry of another class")
        reader.check_keys(item, [("storageItemId", INT), ("currentStoreType", INT)], "StorageItem")
    for ref in reader.record(root["orders"])["NS.objects"]:
        expect(reader.classname(reader.record(ref)) == "OrderedItem", "order of another class")
    print(json.dumps(reader.resolve(reader.root), sort_keys=True, default=str))


class Writer:
    def __init__(self):
        self.objects = ["$null"]
        self.classes = {}

    def add(self, obj):
        self.objects.append(obj)
        return UID(len(self.objects) - 1)

    def cls(self, name, chain=None):
        if name not in self.classes:
            self.classes[name] = self.add({"$classname": name, "$classes": chain or [name, "NSObject"]})
        return self.classes[name]

    def value(self, v):
        if v is None:
            return UID(0)
        if isinstance(v, list):
            refs = [self.value(x) for x in v]
            return self.add({"$class": self.cls("NSArray"), "NS.objects": refs})
        if isinstance(v, dict):
            keys = [self.value(k) for k in v]
            vals = [self.value(x) for x in v.values()]
            return self.add({"$class": self.cls("NSDictionary"), "NS.keys": keys, "NS.objects": vals})
        if isinstance(v, frozenset):
            refs = [self.value(x) for x in sorted(v)]
            return self.add({"$class": self.cls("NSSet"), "NS.objects": refs})
        if isinstance(v, UID):
            return v
        return self.add(v)

    def obj(self, name, fields):
        record = {"$class": None}
        ref = self.add(record)
        for key, v in fields.items():
            record[key] = v
        record["$class"] = self.cls(name)
        return ref


def write(path):
    w = Writer()
    stores = []
    for type_, (name, level, coins, gems, bought) in enumerate(
            [("Uptown Store", 0, 0.0, 0.0, True), ("Park Store", 20, 250000.0, 0.0, True),
             ("Beach Store", 30, 0.0, 50.0, False), ("Center Store", 45, 0.0, 100.0, False)]):
        floors = None
        if bought:
            floor_refs = []
            for number in range(4):
                items = [w.obj("LevelObject", {"kind": 3, "objectId": 30005, "producing": False,
                                               "endTime": 0.0})] if number == 0 else []
                floor_refs.append(w.obj("Level", {
                    "map_items": w.value(items), "map_tiles": w.value([40001] * 4),
                    "map_walls": w.value([45020] * 4), "mapWidth": 2, "mapHeight": 2,
                    "floor": number, "isUnlocked": number < 2, "backgroundType": type_,
                    "hasUsableDoor": True, "hasElevator": False, "hasDownStairs": False}))
            floors = w.value(floor_refs)
        stores.append(w.obj("StoreObject", {
            "name": w.value(name), "unlockLevel": level, "priceCoins": coins, "priceGems": gems,
            "type": type_, "isBought": bought, "levelFloors": floors or UID(0)}))
    storage = [w.obj("StorageItem", {"storageItemId": 20001, "currentStoreType": 1})]
    orders = [w.obj("OrderedItem", {"timeOfOrder": 1700000000, "merchId": 10051})]
    avatar = w.obj("AvatarPartsObject", {k: 0 for k in AVATAR_KEYS} | {"avatarHat": 16200})
    root = w.obj("GameState", {
        "currentPK": 321, "stores": w.value(stores), "achievements": w.value([]),
        "orders": w.value(orders), "storage": w.value(storage), "unlocked": w.value([]),
        "unlockedMerch": w.value([10051]), "unlockedItems": w.value([20001]),
        "boutiqueName": w.value("Chez Python"), "playerLevel": 12, "playerXp": 2000,
        "playerMoney": 123456, "playerGems": 77, "reputation": 90,
        "storageCapacity": 120, "availableSlots": 5, "finishedQuests": 9,
        "questProgressArray": w.value([{}, {"1": True}, {}, {}]),
        "questsActivity": w.value([{}, {}, {}, {}]),
        "completedQuests": w.value([1, 2, 3]),
        "activeQuests": w.value({0: 5, 1: -1, 2: 40, 3: -1}),
        "areQuestsViewed": w.value({}), "hasNewQuest": False,
        "achievementsCounter": w.value({1: 4}), "timestamp": 1700000000, "gameVersion": 1000,
        "connectedWithFB": True, "usedFBItems": w.value(frozenset({20005})),
        "avatarParts": avatar, "savegameHash": w.value("not checked here"),
        "numOfFreeWheelSpins": 2, "collectedRewardItems": w.value(frozenset({1, 2})),
        "collectedRewardGroups": w.value(frozenset()), "activeCrossPromotionID": 4})
    archive = {"$version": 100000, "$archiver": "NSKeyedArchiver", "$top": {"root": root},
               "$objects": w.objects}
    with open(path, "wb") as f:
        plistlib.dump(archive, f, fmt=plistlib.FMT_BINARY)


def main():
    try:
        if sys.argv[1] == "check":
            check(sys.argv[2])
        elif sys.argv[1] == "write":
            write(sys.argv[2])
        else:
            raise Problem("unknown command")
    except (Problem, KeyError, IndexError, TypeError) as problem:
        print(f"problem: {problem!r}")
        sys.exit(1)


if __name__ == "__main__":
    main()
