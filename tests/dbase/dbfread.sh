#!/usr/bin/env bash
# dBase III files written by a program, read back by an independent reader (Debian's
# python3-dbfread). Skipped (77) when the reader is not installed.
#   dbfread.sh PROGRAM SCRATCH_DIR
set -u
here=$(dirname "$(realpath "$0")")
program=$(realpath "$1") scratch=$2
py=/usr/bin/python3
[ -x "$py" ] || py=python3
if ! "$py" -c 'import dbfread' 2>/dev/null; then echo "SKIP: python3-dbfread is not installed"; exit 77; fi
rm -rf "$scratch" && mkdir -p "$scratch" && cp "$here/dbfread.q" "$scratch/" || exit 1
# quaxwin shows the exit message in a message box, which the key script answers.
keys=
if [ "$(basename "$program")" = quaxwin ]; then printf 'answer ok\n' >"$scratch/keys"; keys=keys; fi
(cd "$scratch" && QUAX_DISPLAY=headless QUAX_KEYS=$keys timeout 60 "$program" dbfread.q >/dev/null 2>stderr) || {
    echo "FAIL: the program ended with status $?"; cat "$scratch/stderr"; exit 1; }
cd "$scratch" && exec "$py" "$here/dbfread_check.py"
