#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
# The editor tests need a display; Xvfb provides one without a screen.
xvfb-run -a --server-args="-screen 0 1280x800x24" \
    ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 900
