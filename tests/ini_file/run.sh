#!/bin/sh
# Runs a copy of a program in a scratch directory of its own, so that the INI file beside it is
# this test's: with no INI file the default one is written there byte for byte and the run ends
# with status 0; with a bad line the run ends at start-up with status 1 and the message.
# Usage: run.sh PROGRAM EXPECTED_DEFAULT_INI
set -u
program=$1 expected=$2
name=$(basename "$program")
dir=$(mktemp -d /tmp/quax-ini-run-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp "$program" "$dir/$name"
cd "$dir"
fail() { echo "FAIL: $*"; exit 1; }

QUAX_DISPLAY=headless "./$name" >out.txt 2>err.txt; status=$?
[ "$status" -eq 0 ] || fail "no INI file: status $status, stderr: $(cat err.txt)"
cmp "$name.ini" "$expected" || fail "the default INI file differs from $expected"

printf 'Multiuser=No\r\nColour=red\r\n' >"$name.ini"
QUAX_DISPLAY=headless "./$name" >out.txt 2>err.txt; status=$?
[ "$status" -eq 1 ] || fail "bad INI line: status $status"
grep -q 'INI: unknown command: Colour=red' err.txt || fail "bad INI line: stderr was: $(cat err.txt)"

printf '+Normal=Purple/Black\r\n' >"$name.ini"
QUAX_DISPLAY=headless "./$name" >out.txt 2>err.txt; status=$?
[ "$status" -eq 1 ] || fail "bad colour: status $status"
grep -q 'INI: Unknown color purple' err.txt || fail "bad colour: stderr was: $(cat err.txt)"
echo ok
