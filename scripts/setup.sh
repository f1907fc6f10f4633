#!/usr/bin/env bash
# Installs the Debian packages the build and its tests need when they are missing (tesseract-ocr
# reads the screen sweep's labels back), then configures and builds.
# Usage: scripts/setup.sh [preset [target...]]   (default: the "default" preset, every target)
# BOUTIQUE_CMAKE_ARGS="-DNAME=VALUE ..." adds settings to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config ccache git lld
  libplist-dev zlib1g-dev libminizip-dev libssl-dev libcurl4-openssl-dev
  libxmlrpc-c++8-dev libpugixml-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev fonts-dejavu-core
  librsvg2-dev libcairo2-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev python3 clang-format tesseract-ocr
)
preset="${1:-default}"
shift || true
# The sanitizer builds (ASan, UBSan, libFuzzer; TSan) need clang and its runtime libraries.
case "$preset" in asan | tsan) packages+=(clang llvm libclang-rt-dev) ;; esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The compiler cache as CI keeps it: one folder, with paths compared inside the checkout, so a
# fresh clone in another folder is served what an earlier one compiled.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/boutique-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1

read -r -a extra <<<"${BOUTIQUE_CMAKE_ARGS:-}"
cmake --preset "$preset" "${extra[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build --preset "$preset" --target "$@"
else
  cmake --build --preset "$preset"
fi
