# Shared set-up of ./run and ./test: Debian packages, then a configured build folder.
# Sourced, not run; sets BUILD_DIR.
set -euo pipefail

MXT_PACKAGES=(cmake ninja-build g++ pkg-config libsqlite3-dev libmsgpack-cxx-dev libasio-dev
              googletest libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev
              libcairo2-dev libpango1.0-dev fonts-dejavu-core fonts-dejavu-extra poppler-utils
              qt6-base-dev qt6-translations-l10n xvfb xauth xdotool clang libclang-rt-14-dev libssl-dev openssl
              firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2 firebird3.0-server
              libcups2-dev cups printer-driver-cups-pdf)

mxt_install_packages() {
  local missing=()
  for p in "${MXT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# mxt_configure [-DOPTION=value ...]: configures BUILD_DIR the first time, and again whenever
# options are given so that they always hold.
mxt_configure() {
  BUILD_DIR="${MXT_BUILD_DIR:-$ROOT/build}"
  if [ ! -f "$BUILD_DIR/build.ninja" ] || [ $# -gt 0 ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  fi
}

mxt_build() {
  cmake --build "$BUILD_DIR" -- -j"$(nproc)" "$@"
}
