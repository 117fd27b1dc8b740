#!/usr/bin/env bash
# Installs what is missing, builds everything and shows where the plug-ins are.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
artefacts=build/src/Quaro_artefacts/Release
echo "Quaro plug-ins built:"
echo "  VST3:       $artefacts/VST3/Quaro.vst3"
echo "  VST2:       $artefacts/VST/libQuaro.so"
echo "  LV2:        $artefacts/LV2/Quaro.lv2"
echo "  Standalone: $artefacts/Standalone/Quaro"
