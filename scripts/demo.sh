#!/usr/bin/env bash
# Installs what is missing, builds everything, and renders the built-in demo
# riff through the amp into quaro-demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
./build/cli/quaro-render --demo quaro-demo.wav
echo "Plug-ins: build/src/Quaro_artefacts/Release/{VST3/Quaro.vst3,VST/libQuaro.so,LV2/Quaro.lv2,Standalone/Quaro}"
