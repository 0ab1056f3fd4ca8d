#!/usr/bin/env bash
# Installs every Debian package the build, the application and the tests need.
# Does nothing when all of them are present; uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  # toolchain and build
  g++ cmake ninja-build ccache make pkg-config
  # the linker of every build tree (LLVM's lld: the sanitized test programs link in seconds)
  lld
  # the duplicate-name check of make test finds type definitions with ctags
  universal-ctags
  # toolkit: Core, Gui, Widgets, DBus, Concurrent, Test and the platform plugins
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  # store, XML, locale formats and encodings
  libsqlite3-dev sqlite3 libxml2-dev libicu-dev
  # X11 hot keys and idle time
  libxcb1-dev libxcb-keysyms1-dev libxss-dev libx11-dev
  # the login launcher speaks to the session bus without Qt
  libdbus-1-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev dbus
  # clang and its sanitizer runtimes: the test tree is built with them (make test), and
  # libFuzzer for the imports' fuzz targets (scripts/fuzz.sh)
  clang libclang-rt-14-dev
  # a private session bus for the program's end-to-end test (dbus-run-session)
  dbus-daemon
  # tests against a real X server: the virtual server, input through XTEST, window queries,
  # a compositing manager
  xvfb xdotool x11-utils xcompmgr
  # an XEmbed system tray host (the status item's tray icon docks in it)
  trayer
  # what a screen reader uses: the accessibility bus the journeys read the program through
  at-spi2-core
  # a small window manager for the journeys through the real program (frames, focus)
  openbox
  # fonts for text measured and drawn in tests
  fonts-dejavu-core
  # where a benchmark's time goes: samples (perf record) and instruction counts (callgrind)
  linux-perf valgrind
  # a benchmark program's peak resident set (time -v) and where its heap goes (heaptrack)
  time heaptrack
  # the chart image export's PDF checks: page size (pdfinfo) and rendering (pdftoppm)
  poppler-utils
  # the backup benchmark's yardstick: `timew export` of the same history (bench_exchange)
  timewarrior
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
