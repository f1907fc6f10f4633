#!/usr/bin/env python3
"""Fails on any #include "..." under src/ that reaches a layer above the including file's,
and on any call through the GameServices registry that does not go up.

The layers, bottom to top: foundation, engine, platform, the parts of src/game in their
order, app. A file may include its own layer and the layers below it. Tests, benchmarks
and tools may include anything.

The registry is for questions only a part above can answer. Each service has the part that
answers it (ANSWERED_BY); once that part's folder exists, a call to it from that part or from a
part above it is a plain call to the answering object, and the registry must not carry it (until
then the registry's default is the only answer there is). The one exception is the shell, which
asks social and commerce through the registry as the parts below do (ASKED_FROM_ABOVE). A call is
`GameServices::get().<service>()`, `<name>.<service>()` where the file has
`auto& <name> = GameServices::get();`, or a use of an accessor helper of the file,
`X& <helper>() { return GameServices::get().<service>(); }`.
Usage: scripts/check-layers.py [source root]   (default: the repository's src/)
       scripts/check-layers.py --self-test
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

# The part that answers each service of GameServices. (Sounds and the outside services are no
# services: the sound engine and kit's Outside lie below every caller, which calls them directly.)
ANSWERED_BY = {
    "storeView": "game/play",
    "progression": "game/play",
    "menus": "game/menus",
    "social": "game/social",
    "commerce": "game/commerce",
}
# The services a part above the answering one asks through the registry all the same: the shell
# reaches social and commerce as the parts below do, and its tests put recording stand-ins there.
# Any other call from above still fails.
ASKED_FROM_ABOVE = {
    "game/shell": {"social", "commerce"},
}
# Calls through the registry that should be plain but are not yet, per file and service, with
# how many, for a change that cannot make them plain in one step. The check fails on one more and
# on one fewer, so the list only shrinks. None are left.
NOT_YET = {}
# The registry's own folder answers nothing and asks nothing.
REGISTRY = "game/kit/services/"

_SERVICE = "(" + "|".join(ANSWERED_BY) + r")\(\)"
DIRECT = re.compile(r"GameServices::get\(\)\s*\.\s*" + _SERVICE)
ALIAS = re.compile(r"(?:auto|GameServices)\s*&\s*(\w+)\s*=\s*GameServices::get\(\)\s*;")
HELPER = re.compile(r"&\s*(\w+)\s*\(\s*\)\s*\{\s*return\s+GameServices::get\(\)\s*\.\s*" +
                    _SERVICE + r"\s*;\s*\}")


def layer_of(path):
    """The index of the layer a path under src/ belongs to, or None."""
    for index, layer in enumerate(LAYERS):
        if path == layer or path.startswith(layer + "/"):
            return index
    return None


def code_of(line):
    """The line without its // comment (a string holding // is rare enough here)."""
    return line.split("//", 1)[0]


def registry_calls(relative, text):
    """(line number, service, how) of each call through the registry in a file's text."""
    lines = [code_of(line) for line in text.splitlines()]
    code = "\n".join(lines)
    aliases = set(ALIAS.findall(code))
    helpers = {}
    for match in HELPER.finditer(code):
        helpers[match.group(1)] = (match.group(2), code.count("\n", 0, match.start()) + 1)
    patterns = [(DIRECT, None)]
    if aliases:
        patterns.append((re.compile(r"(?<![\w.>:])(" + "|".join(sorted(aliases)) + r")\s*\.\s*" +
                                    _SERVICE), "through '{}'"))
    helper_use = None
    if helpers:
        helper_use = re.compile(r"(?<![\w.>:])(" + "|".join(sorted(helpers)) + r")\(\)\s*[.;,)]")
    calls = []
    for number, line in enumerate(lines, 1):
        for match in DIRECT.finditer(line):
            calls.append((number, match.group(1), "through GameServices::get()"))
        if len(patterns) > 1:
            for match in patterns[1][0].finditer(line):
                calls.append((number, match.group(2), f"through '{match.group(1)}'"))
        if helper_use:
            for match in helper_use.finditer(line):
                service, defined = helpers[match.group(1)]
                if number != defined:
                    calls.append((number, service, f"through the helper {match.group(1)}()"))
    return calls


def check_registry(relative, own, text, parts, problems, not_yet):
    if relative.startswith(REGISTRY):
        return
    for number, service, how in registry_calls(relative, text):
        answering = ANSWERED_BY[service]
        if answering in parts and own >= LAYERS.index(answering):
            if (own > LAYERS.index(answering) and
                    service in ASKED_FROM_ABOVE.get(LAYERS[own], ())):
                continue
            if not_yet.get((relative, service), 0) > 0:
                not_yet[(relative, service)] -= 1
                continue
            problems.append(f"src/{relative}:{number}: {LAYERS[own]} calls {service}() {how}; "
                            f"{answering} answers it, so call it directly")


def check(root, not_yet=None):
    """Every problem of the tree under root, one line each."""
    problems = []
    not_yet = dict(NOT_YET if not_yet is None else not_yet)
    parts = {layer for layer in LAYERS if (root / layer).is_dir()}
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
        check_registry(relative, own, "\n".join(lines), parts, problems, not_yet)
    for (relative, service), left in sorted(not_yet.items()):
        if left > 0:
            problems.append(f"src/{relative}: {left} call(s) of {service}() listed in NOT_YET "
                            "are plain now: take them off the list")
    return problems


def self_test():
    """The checker on a small tree of its own: what it must find and what it must let by."""
    import tempfile
    files = {
        # Upward calls: store asks play, play asks menus, menus asks social.
        "game/store/Up.cpp": "void f() { GameServices::get().storeView().isEditing(); }\n",
        "game/play/Up.cpp": "void f() { GameServices::get().menus().openMainMenu(); }\n",
        "game/menus/Up.cpp": "auto& s = GameServices::get();\nvoid f() { s.social(); }\n",
        # Calls that do not go up, one per way of calling.
        "game/play/Own.cpp": "void f() { GameServices::get().progression().isInTutorial(); }\n",
        "game/menus/Alias.cpp": ("void f() {\n    auto& services = GameServices::get();\n"
                                 "    services.storeView().updateLabels();\n}\n"),
        "game/shell/Helper.cpp": ("StoreViewService& view() { return GameServices::get().storeView(); }\n"
                                  "void f() { view().zoom(); }\nvoid g() { view().floors(); }\n"),
        "game/data/Tutorial.cpp": "void f() { GameServices::get().progression().isInTutorial(); }\n",
        # The shell asks commerce, whose part is not there yet: the registry is all there is.
        "game/shell/Commerce.cpp": "void f() { GameServices::get().commerce(); }\n",
        # The shell asks social through the registry (social is there): let by. Social asking
        # itself and the runner asking social from above are not.
        "game/social/Own.cpp": "void f() { GameServices::get().social().username(); }\n",
        "game/shell/Asks.cpp": ("SocialService& social() { return GameServices::get().social(); }\n"
                                "void f() { social().username(); }\n"
                                "void g() { auto& s = social();\n    s.udid(); }\n"),
        "game/runner/Asks.cpp": "void f() { GameServices::get().social().username(); }\n",
        # A comment and the registry's own folder are no calls.
        "game/play/Comment.cpp": "// GameServices::get().storeView() answers here\n",
        "game/kit/services/GameServices.cpp": "void f() { GameServices::get().menus(); }\n",
    }
    expected = {
        ("game/play/Own.cpp", 1, "progression"),
        ("game/menus/Alias.cpp", 3, "storeView"),
        ("game/shell/Helper.cpp", 1, "storeView"),
        ("game/shell/Helper.cpp", 2, "storeView"),
        ("game/shell/Helper.cpp", 3, "storeView"),
        ("game/social/Own.cpp", 1, "social"),
        ("game/runner/Asks.cpp", 1, "social"),
    }
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        found = set()
        for problem in check(root, not_yet={}):
            match = re.match(r"src/([^:]+):(\d+): \S+ calls (\w+)\(\)", problem)
            if not match:
                print(f"self-test: unexpected problem: {problem}", file=sys.stderr)
                return 1
            found.add((match.group(1), int(match.group(2)), match.group(3)))
    if found != expected:
        print(f"self-test: missed {sorted(expected - found)}, "
              f"wrongly flagged {sorted(found - expected)}", file=sys.stderr)
        return 1
    print("check-layers self-test: passed")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                        pathlib.Path(__file__).resolve().parent.parent / "src")
    problems = check(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) or registry call(s) run against the layer order",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
