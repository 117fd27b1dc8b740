#!/usr/bin/env bash
# Installs what is missing, configures and builds everything in ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --build build --parallel "$(nproc)"
