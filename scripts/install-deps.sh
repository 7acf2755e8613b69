#!/usr/bin/env bash
# Installs the Debian 12 packages that Ruk needs and that are missing.
#   scripts/install-deps.sh          to build and run the program
#   scripts/install-deps.sh --test   also what the tests and benchmarks need
#   scripts/install-deps.sh --metrics  also what scripts/gen-pdf-metrics.py reads
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev          # Qt Widgets, PrintSupport, Test and the platform plugins
  libsqlite3-dev        # the databases
  libsodium-dev         # password file
  libsane-dev           # scanning
  libjpeg62-turbo-dev   # scanned pages as JPEG
  libxml2-dev           # electronic invoices checked against the FatturaPA schema
  libcups2-dev          # print queues: jobs sent and followed through CUPS
  fonts-liberation      # Arial and MS Sans Serif stand-ins
  qt6-translations-l10n # Qt's own buttons and dialogs in Italian
  libxlsxwriter-dev     # the car-tax suspension workbooks
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(
    libgtest-dev libgmock-dev
    ninja-build lld     # the test command's build: Ninja, and lld for the many test links
    libbenchmark-dev
    poppler-utils       # pdftotext/pdftoppm on printed PDFs
    cups printer-driver-cups-pdf # a private print server with PDF queues for the print tests
    libxml2-utils       # xmllint on electronic invoices
    qpdf                # structure check of the PDF writer's files
    sqlite3             # the shell reading and checking an archive with the program's collation loaded
    xvfb openbox x11-utils # window-front tests: a private X server under a window manager
    xdotool             # the program itself driven through its windows (kill tests of the start)
    clang-format        # the sources checked against the committed .clang-format
  )
fi
if [[ "${1:-}" == "--metrics" ]]; then
  packages+=(
    python3-fonttools   # widths of the Liberation fonts
    fonts-urw-base35    # Symbol metrics (StandardSymbolsPS.afm)
  )
fi

missing=()
for p in "${packages[@]}"; do
  if [[ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)" != installed ]]; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=()
if ((EUID != 0)); then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
