#!/bin/sh
# Runs a copy of a program in a scratch directory of its own, so that the INI file beside it is
# this test's: with no INI file the default one is written there byte for byte, and Alt-X in the
# debugger (a run with no project opens it) ends the run with status 0; with a bad line the run ends at start-up with status 1 and the message.
# Usage: run.sh PROGRAM EXPECTED_DEFAULT_INI
set -u
program=$1 expected=$2
name=$(basename "$program")
dir=$(mktemp -d /tmp/quax-ini-run-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp "$program" "$dir/$name"
cd "$dir"
fail() { echo "FAIL: $*"; exit 1; }
# A fatal error at start-up: quaxdos prints it on the console; quaxwin shows it in a message box,
# which the key script answers after dumping it.
keys=
if [ "$name" = quaxwin ]; then printf 'dump box.txt\nanswer ok\n' >keys.txt; keys=keys.txt; fi
said() { if [ "$name" = quaxwin ]; then cat box.txt; else cat err.txt; fi; }

echo alt_x_key >exit.txt
QUAX_DISPLAY=headless QUAX_KEYS=exit.txt "./$name" >out.txt 2>err.txt; status=$?
[ "$status" -eq 0 ] || fail "no INI file: status $status, stderr: $(cat err.txt)"
cmp "$name.ini" "$expected" || fail "the default INI file differs from $expected"

printf 'Multiuser=No\r\nColour=red\r\n' >"$name.ini"
QUAX_DISPLAY=headless QUAX_KEYS=$keys "./$name" >out.txt 2>err.txt; status=$?
[ "$status" -eq 1 ] || fail "bad INI line: status $status"
said | grep -q 'INI: unknown command: Colour=red' || fail "bad INI line: the program said: $(said)"

printf '+Normal=Purple/Black\r\n' >"$name.ini"
rm -f box.txt
QUAX_DISPLAY=headless QUAX_KEYS=$keys "./$name" >out.txt 2>err.txt; status=$?
[ "$status" -eq 1 ] || fail "bad colour: status $status"
said | grep -q 'INI: Unknown color purple' || fail "bad colour: the program said: $(said)"
echo ok
