"""A stand-in server's start as the tests' helper may meet it on a busy machine.

"wait:SECONDS:SCRIPT [ARGUMENT]" waits that long, as a python3 that is a version manager's shim
may on a loaded machine, then runs the stand-in SCRIPT (a path inside the checkout) as it would
run by itself. "fail:WORDS" writes WORDS on its standard error and exits with status 3, as a
stand-in that cannot start does.
"""

import os
import runpy
import sys
import time


def main():
    kind, _, rest = sys.argv[1].partition(":")
    if kind == "fail":
        sys.stderr.write(rest + "\n")
        sys.exit(3)
    seconds, _, script = rest.partition(":")
    time.sleep(float(seconds))
    checkout = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    path = os.path.join(checkout, script)
    sys.argv = [path] + sys.argv[2:]
    runpy.run_path(path, run_name="__main__")


if __name__ == "__main__":
    main()
