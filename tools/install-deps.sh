#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Does nothing when every one of them is already present.
set -euo pipefail

packages=(
  cmake make g++ pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libhidapi-dev libudev-dev libfreetype-dev libcairo2-dev libpixman-1-dev libx11-dev libxfixes-dev
  xvfb xauth xdotool x11-xkb-utils
  fonts-dejavu-core fonts-dejavu-extra fonts-roboto-unhinted
  clang libclang-rt-14-dev
  locales
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "missing packages (${missing[*]}) and no root rights to install them" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq "${missing[@]}"
