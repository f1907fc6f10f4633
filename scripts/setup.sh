#!/usr/bin/env bash
# Installs the Debian packages the build and its tests need when they are missing (tesseract-ocr
# reads the screen sweep's labels back), then configures and builds.
# Usage: scripts/setup.sh [preset [target...]]   (default: the "default" preset, every target)
# BOUTIQUE_CMAKE_ARGS="-DNAME=VALUE ..." adds settings to the configure step.
# BOUTIQUE_APT_WAIT=SECONDS: how long to wait for another package manager (600 unless set).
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

# Another package manager at work (the system's own updates, a second build's set-up) holds
# apt's locks for a while: wait for it up to BOUTIQUE_APT_WAIT seconds (ten minutes unless set),
# saying so, then give up with a line that says why.
apt_wait="${BOUTIQUE_APT_WAIT:-600}"
# What apt says when another process holds its lock (not when it may not open it at all), and
# the lines it adds to that, which the waiting line below sums up.
apt_busy='Could not get lock|is another process using it'
apt_busy_lines="$apt_busy|Unable to lock directory"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# apt_get ARGS...: apt-get ARGS, once the locks it needs are free.
apt_get() {
  local deadline=$((SECONDS + apt_wait)) log status found holder="" said="" lock_wait=0
  log="$(mktemp)"
  while :; do
    set +e
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>&1 |
      tee "$log" | grep --line-buffered -Ev "$apt_busy_lines"
    status=${PIPESTATUS[0]}
    set -e
    if [ "$status" -eq 0 ] || ! grep -Eq "$apt_busy" "$log"; then
      rm -f "$log"
      return "$status"
    fi
    found="$(grep -o 'held by process [0-9]* ([^)]*)' "$log" | head -n 1 || true)"
    holder="${found:-$holder}"
    if [ $((deadline - SECONDS)) -le 0 ]; then
      rm -f "$log"
      echo "setup: gave up after ${apt_wait} s waiting for another package manager" \
        "(apt's lock ${holder:-is still held}). Let it finish and run $0 again, or wait" \
        "longer with BOUTIQUE_APT_WAIT=<seconds>." >&2
      return 1
    fi
    if [ -z "$said" ]; then
      echo "setup: waiting for another package manager to finish" \
        "(apt's lock ${holder:-is held}), up to ${apt_wait} s..." >&2
      said=yes
    fi
    # dpkg's lock apt waits for itself, for the time that is left; the package lists' lock
    # (apt-get update's) it does not, so that one is tried again every few seconds.
    lock_wait=$((deadline - SECONDS))
    sleep $((lock_wait < 5 ? lock_wait : 5))
    lock_wait=$((deadline - SECONDS))
    [ "$lock_wait" -gt 0 ] || lock_wait=0
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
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
