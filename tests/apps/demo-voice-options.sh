#!/bin/sh
# demo-voice: help is help and an unknown option is an error, and neither writes a file; a file
# name writes the voice there.
set -eu
# Absolute, since the checks run in a folder of their own.
voice=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "$*"; exit 1; }

for flag in --help -h; do
    "$voice" "$flag" >out 2>err || fail "$flag failed"
    grep -q '^usage: demo-voice' out || fail "$flag printed no usage"
    [ ! -s err ] || fail "$flag complained: $(cat err)"
    [ "$(ls -A)" = "$(printf 'err\nout')" ] || fail "$flag wrote a file: $(ls -A)"
    rm out err
done

for args in "--bogus" "-x" "" "a.wav b.wav"; do
    status=0
    # shellcheck disable=SC2086 # the empty case passes no argument, the last two
    "$voice" $args >out 2>err || status=$?
    [ "$status" -eq 2 ] || fail "demo-voice $args exited with $status, not 2"
    grep -q '^usage: demo-voice' err || fail "demo-voice $args printed no usage on stderr"
    [ "$(ls -A)" = "$(printf 'err\nout')" ] || fail "demo-voice $args wrote a file: $(ls -A)"
    rm out err
done
"$voice" --bogus 2>&1 | grep -q 'unknown option --bogus' || fail "an unknown option was not named"

"$voice" voice.wav || fail "writing voice.wav failed"
[ "$(head -c 4 voice.wav)" = "RIFF" ] || fail "voice.wav is no WAV file"
"$voice" ./-name.wav || fail "a file name starting with a dash after ./ was refused"
[ -s ./-name.wav ] || fail "./-name.wav was not written"
echo "help, bad options and a file name behave"
