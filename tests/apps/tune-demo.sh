#!/bin/sh
# scripts/tune-demo: help is help, a bad key fails clearly, and a failed run leaves the demo
# folder as it was. Runs with the programs of this build, so nothing is installed or built.
set -eu
script="$1"
export VARNOK_PREBUILT_DIR="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VARNOK_DEMO_DIR="$dir/demo"
fail() { echo "$*"; exit 1; }

for flag in --help -h; do
    "$script" "$flag" >"$dir/out" || fail "$flag failed"
    grep -q '^usage: scripts/tune-demo' "$dir/out" || fail "$flag printed no usage"
    [ ! -e "$VARNOK_DEMO_DIR" ] || fail "$flag made the demo folder"
done
if "$script" C Major extra >/dev/null 2>&1; then fail "a third argument was taken"; fi

"$script" >/dev/null || fail "the default run failed"
[ -s "$VARNOK_DEMO_DIR/voice.wav" ] && [ -s "$VARNOK_DEMO_DIR/tuned.wav" ] || fail "the default run wrote no pair"

# Stand-ins for an earlier pair: a failed run must leave both exactly as they are.
echo "earlier voice" >"$VARNOK_DEMO_DIR/voice.wav"
echo "earlier tuned" >"$VARNOK_DEMO_DIR/tuned.wav"
for key in "H Major:unknown root" "C Klingon:unknown scale"; do
    args=${key%%:*}
    says=${key#*:}
    # shellcheck disable=SC2086 # the root and scale are two words on purpose
    if "$script" $args >/dev/null 2>"$dir/err"; then fail "tune-demo $args succeeded"; fi
    grep -q "$says" "$dir/err" || { cat "$dir/err"; fail "tune-demo $args did not say \"$says\""; }
    [ "$(cat "$VARNOK_DEMO_DIR/voice.wav")" = "earlier voice" ] || fail "tune-demo $args replaced the voice"
    [ "$(cat "$VARNOK_DEMO_DIR/tuned.wav")" = "earlier tuned" ] || fail "tune-demo $args replaced the tuned file"
done
[ -z "$(ls -A "$VARNOK_DEMO_DIR" | grep -v '^voice.wav$' | grep -v '^tuned.wav$' || true)" ] ||
    fail "temporary files were left: $(ls -A "$VARNOK_DEMO_DIR")"
echo "help, a bad key and a failed run behave"
