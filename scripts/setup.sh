#!/usr/bin/env bash
# Shared set-up of ./run and ./test: installs the Debian 12 packages that are missing,
# then configures and builds the given build folder.
#
#   scripts/setup.sh BUILD_DIR BUILD_TYPE [extra cmake arguments...]
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config python3
    qt6-base-dev qt6-qpa-plugins qt6-svg-dev libqcustomplot-dev libmatio-dev zlib1g-dev
    nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    fonts-liberation fonts-dejavu-core
    xvfb xdotool openbox x11-utils x11-apps imagemagick poppler-utils
    desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=$1
build_type=$2
shift 2
top=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$top" -B "$top/$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
cmake --build "$top/$build_dir" --parallel "$(nproc)"
