#!/usr/bin/env python3
"""Builds data folders holding the hostile files of the hardening work, one folder per file,
and times the game's start and a few seconds of headless play in each (wall time and peak
memory from /usr/bin/time -v). Used to compare a build before and after a change:

    tools/hostile_files.py build/default/boutique [other/boutique ...] [--seconds 5]

Each folder holds the fixture save (tests/fixtures/save-before-records) and one hostile file
placed where a download or a hand leaves it.
"""
import argparse
import io
import os
import plistlib
import re
import shutil
import struct
import subprocess
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "save-before-records")


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def png_header(width, height):
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))


def valid_png(side):
    """A real side x side RGBA picture of transparent pixels, deflated row by row."""
    packer = zlib.compressobj(9)
    row = b"\0" * (1 + side * 4)
    out = io.BytesIO()
    for _ in range(side):
        out.write(packer.compress(row))
    out.write(packer.flush())
    return png_header(side, side) + chunk(b"IDAT", out.getvalue()) + chunk(b"IEND", b"")


def claiming_png(side):
    return png_header(side, side) + chunk(b"IDAT", zlib.compress(b"\0" * 4096, 9)) + chunk(b"IEND", b"")


def big_settings(megabytes):
    body = b"<true/>" * (megabytes * 1024 * 1024 // 7)
    return (b'<?xml version="1.0"?><plist version="1.0"><dict><key>k</key><array>' + body +
            b"</array></dict></plist>")


def records_list(count):
    return plistlib.dumps({"items": [{"id": 100000 + i, "className": "Decoration",
                                      "name": "Bogus %d" % i} for i in range(count)]})


def big_save(items):
    with open(os.path.join(FIXTURE, "savefile1.sav"), "rb") as f:
        tree = plistlib.load(f)
    objects = tree["$objects"]
    root = objects[tree["$top"]["root"].data]
    storage = objects[root["storage"].data]
    item_class = next(i for i, o in enumerate(objects)
                      if isinstance(o, dict) and o.get("$classname") == "StorageItem")
    refs = []
    for i in range(items):
        refs.append(plistlib.UID(len(objects)))
        objects.append({"$class": plistlib.UID(item_class), "storageItemId": 20005,
                        "currentStoreType": 0})
    storage["NS.objects"] = refs
    root["timestamp"] = root["timestamp"] + 10  # newer than the fixture's other slot
    return plistlib.dumps(tree, fmt=plistlib.FMT_BINARY)


CASES = [
    ("settings.plist of 63 MB of <true/>", "Documents/mdrData/settings.plist",
     lambda: big_settings(63)),
    ("valid 16000 x 16000 coins_bar.png", "Documents/mdrData/coins_bar.png",
     lambda: valid_png(16000)),
    ("PNG claiming 20000 x 20000 as coins_bar.png", "Documents/mdrData/coins_bar.png",
     lambda: claiming_png(20000)),
    ("list-of-items.plist of 150k records", "Documents/mdrData/list-of-items.plist",
     lambda: records_list(150000)),
    ("save of 1,000,000 storage items", "Documents/savefile.sav", lambda: big_save(1000000)),
]


def prepare(folder, relative, content):
    os.makedirs(os.path.join(folder, "Documents", "mdrData"), exist_ok=True)
    shutil.copy(os.path.join(FIXTURE, "savefile1.sav"), os.path.join(folder, "Documents"))
    # The defaults as a game already started leaves them: with the application version
    # recorded, the start keeps "mdrData" instead of clearing it for a new version.
    with open(os.path.join(FIXTURE, "UserDefaults.plist"), "rb") as f:
        defaults = plistlib.load(f)
    defaults["appVersion"] = 1000000.0
    with open(os.path.join(folder, "UserDefaults.plist"), "wb") as f:
        plistlib.dump(defaults, f)
    if relative:
        with open(os.path.join(folder, relative), "wb") as f:
            f.write(content)


def measure(game, folder, seconds, script):
    result = subprocess.run(
        ["/usr/bin/time", "-v", game, "--headless", "--data-dir", folder, "--seconds",
         str(seconds), "--seed", "7", "--script", script],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    text = result.stderr
    wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", text)
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
    h, m, s = (wall.group(1) or 0), wall.group(2), wall.group(3)
    return (int(h) * 3600 + int(m) * 60 + float(s), int(peak.group(1)) // 1024, result.returncode)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("games", nargs="+")
    parser.add_argument("--seconds", type=float, default=5)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="hostile-")
    script = os.path.join(work, "play.txt")
    with open(script, "w") as f:
        f.write("1.5 tap-node play_button.png\n")
    contents = {}
    try:
        for name, relative, make in [("ordinary start (fixture save only)", None, None)] + CASES:
            content = make() if make else b""
            for game in args.games:
                folder = os.path.join(work, "data")
                shutil.rmtree(folder, ignore_errors=True)
                prepare(folder, relative, content)
                wall, peak, code = measure(game, folder, args.seconds, script)
                print("%-45s %-40s %7.1f s %6d MB  exit %d" % (name, game, wall, peak, code),
                      flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
