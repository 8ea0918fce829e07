#!/usr/bin/env bash
# What the benchmark needs besides the build: the peer (Debian's dialog) and
# Google Benchmark, installed where missing (Debian, as root).
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

have_cmd dialog || need+=(dialog)
have_pkg libbenchmark-dev || need+=(libbenchmark-dev)

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi
echo "bench: installing ${need[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${need[@]}"
