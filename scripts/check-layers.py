#!/usr/bin/env python3
"""Fails on any #include "..." under src/ that reaches a layer above the including file's.

The layers, bottom to top: foundation, engine, platform, the parts of src/game in their
order, app. A file may include its own layer and the layers below it. Tests, benchmarks
and tools may include anything.
Usage: scripts/check-layers.py [source root]   (default: the repository's src/)
"""

import pathlib
import re
import sys

LAYERS = [
    "foundation",
    "engine",
    "platform",
    "game/kit",
    "game/net",
    "game/data",
    "game/store",
    "game/play",
    "game/menus",
    "game/shows",
    "game/social",
    "game/commerce",
    "game/shell",
    "game/runner",
    "app",
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    """The index of the layer a path under src/ belongs to, or None."""
    for index, layer in enumerate(LAYERS):
        if path == layer or path.startswith(layer + "/"):
            return index
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                        pathlib.Path(__file__).resolve().parent.parent / "src")
    problems = []
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".hpp", ".cpp", ".cc") or not source.is_file():
            continue
        relative = source.relative_to(root).as_posix()
        own = layer_of(relative)
        if own is None:
            problems.append(f"src/{relative}: in no layer (add its folder to {__file__})")
            continue
        lines = source.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = layer_of(match.group(1))
            if target is None:
                if not (source.parent / match.group(1)).exists():
                    problems.append(f"src/{relative}:{number}: includes \"{match.group(1)}\", "
                                    "which is in no layer")
            elif target > own:
                problems.append(f"src/{relative}:{number}: {LAYERS[own]} includes "
                                f"\"{match.group(1)}\" from {LAYERS[target]}, a layer above it")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) run against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
