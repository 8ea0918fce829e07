#!/usr/bin/env bash
# Installs what the build and the tests need, where it is missing (Debian, as
# root); `setup.sh fuzz` and `setup.sh bench` add what those need.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

have_cmd cmake      || need+=(cmake)
have_cmd ninja      || need+=(ninja-build)
have_cmd g++        || need+=(g++)
have_cmd pkg-config || need+=(pkg-config)
have_cmd tmux       || need+=(tmux)
have_cmd python3    || need+=(python3)
have_cmd man        || need+=(man-db)  # the manual page's test renders it
have_pkg libgtest-dev     || need+=(libgtest-dev)
have_pkg libncurses-dev   || need+=(libncurses-dev)
have_pkg nlohmann-json3-dev || need+=(nlohmann-json3-dev)
have_pkg libhpdf-dev      || need+=(libhpdf-dev)        # printouts as PDF
have_pkg fonts-dejavu-core || need+=(fonts-dejavu-core) # their monospace font
have_cmd pdftotext        || need+=(poppler-utils)      # the tests read the PDF back
case "${1:-}" in
  fuzz)  # the libFuzzer build: clang and its runtime
    have_cmd clang++ || need+=(clang)
    ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
      need+=(libclang-rt-dev)
    ;;
  bench)  # the benchmark: its peer (Debian's dialog) and Google Benchmark
    have_cmd dialog || need+=(dialog)
    have_pkg libbenchmark-dev || need+=(libbenchmark-dev)
    ;;
esac

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${need[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${need[@]}"
