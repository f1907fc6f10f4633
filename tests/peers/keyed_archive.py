"""What the Python peers share: reading a keyed archive with the standard plistlib into plain
Python values, and the complaint a failed check raises."""
import plistlib
from plistlib import UID


class Problem(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Problem(message)


def load_binary(path):
    """The archive in FILE, which has to be a binary property list."""
    with open(path, "rb") as f:
        raw = f.read()
    expect(raw.startswith(b"bplist00"), "not a binary property list")
    return plistlib.loads(raw)


class ArchiveReader:
    """Resolves UIDs of an archive's object table: arrays, sets (sorted), dictionaries, dates and
    strings become Python values, other objects dictionaries with their "$classname"."""

    def __init__(self, archive):
        expect(archive.get("$archiver") == "NSKeyedArchiver", "bad $archiver")
        self.objects = archive["$objects"]
        self.root = archive["$top"]["root"]

    def classname(self, obj):
        return self.objects[obj["$class"].data]["$classname"]

    def dictionary_key(self, key):
        return key

    def resolve(self, ref):
        if not isinstance(ref, UID):
            return ref
        expect(ref.data < len(self.objects), f"UID {ref.data} out of range")
        if ref.data == 0:
            return None
        obj = self.objects[ref.data]
        if not isinstance(obj, dict):
            return obj
        name = self.classname(obj)
        if name in ("NSArray", "NSMutableArray"):
            return [self.resolve(r) for r in obj["NS.objects"]]
        if name in ("NSSet", "NSMutableSet"):
            return sorted(self.resolve(r) for r in obj["NS.objects"])
        if name in ("NSDictionary", "NSMutableDictionary"):
            return {self.dictionary_key(self.resolve(k)): self.resolve(v)
                    for k, v in zip(obj["NS.keys"], obj["NS.objects"])}
        if name == "NSDate":
            return obj["NS.time"]
        if name in ("NSString", "NSMutableString"):
            return obj["NS.string"]
        out = {"$classname": name}
        for key, value in obj.items():
            if key != "$class":
                out[key] = self.resolve(value)
        return out
