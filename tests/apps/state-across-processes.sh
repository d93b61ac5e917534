#!/bin/sh
# A state saved by one render-host process loads in another with every record intact: saving it
# again from the second process, with nothing played, gives the same GUI state, settings and
# waveform overview bytes, and a graph record of the same size (the graph renders the corrected
# pitch of loaded notes again with its own corrector).
set -eu
host="$1"
voice="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$voice" "$dir/voice.wav"
"$host" --in "$dir/voice.wav" --out "$dir/first.wav" --graphical --play --pace 8 \
    --param retuneSpeed=20 --scale "Natural Minor" --root D --state-out "$dir/a.state" >/dev/null
"$host" --in "$dir/voice.wav" --out "$dir/second.wav" --state-in "$dir/a.state" \
    --state-out "$dir/b.state" >/dev/null 2>"$dir/errors"
# Debug builds of the framework print their version banner; anything else is a complaint.
if grep -qv '^JUCE v' "$dir/errors"; then
    echo "the second process reported:"; cat "$dir/errors"; exit 1
fi
chunk_length() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }
gui=$(chunk_length "$dir/a.state" 0)
settings=$(chunk_length "$dir/a.state" $((4 + gui)))
graph_at=$((8 + gui + settings))
graph=$(chunk_length "$dir/a.state" "$graph_at")
[ "$(chunk_length "$dir/b.state" "$graph_at")" = "$graph" ] || { echo "the graph record changed size"; exit 1; }
cmp -n "$graph_at" "$dir/a.state" "$dir/b.state" || { echo "GUI state or settings changed"; exit 1; }
tail_at=$((graph_at + 4 + graph))
cmp -i "$tail_at" "$dir/a.state" "$dir/b.state" || { echo "the waveform overview changed"; exit 1; }
[ "$graph" -gt 100 ] || { echo "no notes were recorded"; exit 1; }
size=$(wc -c < "$dir/a.state")
[ "$size" -gt 1000 ] || { echo "the saved state is only $size bytes: no notes recorded"; exit 1; }
echo "state of $size bytes loaded and saved again unchanged"
