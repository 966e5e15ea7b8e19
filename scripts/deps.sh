#!/usr/bin/env bash
# Installs the Debian packages Holdline needs to build, test and run, if any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev fonts-dejavu-core xvfb
  libgl1-mesa-dri  # OpenGL on the virtual display, for the test of texts drawn by the GPU renderer
  clang libclang-rt-dev  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
  libcpp-httplib-dev libsodium-dev libpq-dev  # holdline serve: HTTP, token hashes, PostgreSQL
  postgresql  # the score store's PostgreSQL tests start a throw-away cluster
  curl  # the README's demo of holdline serve
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
