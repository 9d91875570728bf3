#!/usr/bin/env bash
# Installs the Debian packages glebrano needs to build, run and test.
# Idempotent and non-interactive; does nothing when everything is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config googletest libgtest-dev libbenchmark-dev
  qt6-base-dev libqt6sql6-mysql qt6-svg-dev qt6-tools-dev qt6-pdf-dev libqt6svg6 qt6-l10n-tools
  qt6-charts-dev libqt6opengl6-dev
  qt6-translations-l10n
  mariadb-server mariadb-client libmariadb-dev
  libinih-dev libsodium-dev libxlsxwriter-dev libzint-dev libsimdjson-dev zlib1g-dev dpkg-dev
  zbar-tools poppler-utils xvfb xauth fonts-dejavu-core unzip
  clang libclang-rt-14-dev galera-4 rsync
  libcurl4-openssl-dev python3-aiosmtpd
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# The distribution's MariaDB service must not start: glebrano runs private
# servers, and the service's stop script kills every mariadbd on the machine.
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod 755 /usr/sbin/policy-rc.d
fi

echo "Instalando pacotes: ${missing[*]}"
$SUDO apt-get -o DPkg::Lock::Timeout=120 update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=120 install -y -q \
  --no-install-recommends "${missing[@]}"
