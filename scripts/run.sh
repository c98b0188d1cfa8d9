#!/usr/bin/env bash
# Builds what is missing and starts the development build of LumoraQV on the
# repository's own data root, in a 1280 x 720 window, so the login flow is on
# screen. Extra arguments go to the program (for example --demo-world).
# Stop it by closing its window, or with Ctrl+C in this terminal.
#
# The data root is generated from the project data in ortak/assets into
# pc/build/assets-gen and ortak/assets-fonts (both git-ignored), again
# whenever a file under ortak/assets changed since the last run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display; start it from a desktop session (or under xvfb-run -a)." >&2
  exit 1
fi

bash scripts/setup.sh
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build build/release --target LumoraQV qv-gamedata

stamp=pc/build/generated.stamp
if [ ! -f "$stamp" ] || [ -n "$(find ortak/assets -newer "$stamp" -print -quit)" ]; then
  build/release/testing/gamedata/qv-gamedata --out "$root"
  touch "$stamp"
fi

# The update service is not part of the development run.
export MOBILEQV_PC_PATCH=0
exec build/release/apps/lumoraqv/LumoraQV --root "$root" --windowed --size 1280x720 "$@"
