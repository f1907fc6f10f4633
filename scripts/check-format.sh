#!/usr/bin/env bash
# Fails when a C++ source is not laid out the way the repository's .clang-format says, and
# names the lines. Fix with: clang-format -i <file>
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
