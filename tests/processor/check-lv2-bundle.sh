#!/bin/sh
# Checks that lilv lists the built plug-in with stereo audio in and out, an event input
# and the port that reports its latency.
set -eu
export LV2_PATH="$1"
uri="$2"
lv2ls | grep -qx "$uri" || { echo "lv2ls does not list $uri"; lv2ls; exit 1; }
info=$(lv2info "$uri")
audio=$(echo "$info" | grep -c "lv2core#AudioPort" || true)
[ "$audio" -eq 4 ] || { echo "expected 4 audio ports, found $audio"; exit 1; }
echo "$info" | grep -q "atom#AtomPort" || { echo "no event input"; exit 1; }
echo "$info" | grep -q "Has latency: *yes" || { echo "no latency report"; exit 1; }
echo "$info" | grep -q "Symbol: *audio_in_1" || { echo "no first audio input"; exit 1; }
echo "$info" | grep -q "Symbol: *audio_in_2" || { echo "no second audio input"; exit 1; }
echo "lilv lists $uri with 4 audio ports, an event input and its latency port"
