#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks,
# the fuzz targets and the programs need. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache mold lld clang libclang-rt-14-dev
  libegl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libegl-mesa0 libgl1-mesa-dri
  libsdl2-dev libx11-dev
  libcairo2-dev libharfbuzz-dev libfreetype-dev fonts-dejavu-core fonts-roboto-unhinted fonts-noto-core
  libpng-dev libjpeg62-turbo-dev libwebp-dev libgif-dev
  zlib1g-dev libopus-dev libcurl4-openssl-dev libssl-dev openssl ca-certificates
  libgtest-dev libgmock-dev googletest libbenchmark-dev rapidjson-dev
  libvorbis-dev
  xvfb xauth nginx-light curl python3 locales
)

# The preference tests write and read numbers under a Turkish locale (decimal comma).
ensure_locale() {
  locale -a 2>/dev/null | grep -qix 'tr_TR.utf8' && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i tr_TR -f UTF-8 tr_TR.UTF-8
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  ensure_locale
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
ensure_locale
