#!/usr/bin/env bash
# Runs one program test: run_case.sh PROGRAM CASE_DIR SCRATCH_DIR
#
# A case is a folder. Its .q files and every other file that is not one of the names below are
# copied into a fresh scratch directory, and PROGRAM runs there, headless, on the case's command
# line. What must come out is given by these files (each may also be given for one program only,
# as NAME.quaxdos or NAME.quaxwin, which then wins):
#   args        the command line, one word per line (a word may hold blanks); default: CASE.q
#   status      the exit status; default 0
#   stdout      the standard output, exactly
#   stderr_has  lines that must each appear in the standard error
#   expect/     files that must exist afterwards with exactly these bytes (names without case)
#   env         settings for the run, one NAME=VALUE a line
#   keys        a key script (QUAX_KEYS); screen: the screen dump expected at exit (QUAX_SCREEN)
#   shown_has   lines that must each appear in the screen dumps the key script made ("dump FILE"),
#               for what a message box showed when the whole dump is no fixed text
#   only        the programs the case is for, one per line; default both
#   skip        the reason the case cannot run yet: it is reported as skipped (status 77)
# A case with folders step1, step2, ... runs each step in turn in the same scratch directory; a
# step's files are copied in (dated later than what is there) before it runs.
set -u
program=$(realpath "$1") case_dir=$(realpath "$2") scratch=$3
name=$(basename "$case_dir")
prog_name=$(basename "$program")
control='^(args|env|status|stdout|stderr_has|shown_has|expect|keys|screen|only|skip|step[0-9]+)(\.quax(dos|win))?$'

pick() { # the file NAME of a folder, its form for this program first
    if [ -e "$1/$2.$prog_name" ]; then echo "$1/$2.$prog_name"; elif [ -e "$1/$2" ]; then echo "$1/$2"; fi
}

if [ -f "$case_dir/only" ] && ! grep -qx "$prog_name" "$case_dir/only"; then
    echo "SKIP: the case is not for $prog_name"; exit 77
fi
skip=$(pick "$case_dir" skip)
if [ -n "$skip" ]; then echo "SKIP: $(cat "$skip")"; exit 77; fi

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
failures=0
fail() { echo "FAIL [$1]: $2"; failures=$((failures + 1)); }

copy_files() { # the case files of a folder, dated later than what the scratch directory holds
    local f base
    for f in "$1"/* "$1"/.[!.]*; do
        [ -e "$f" ] || continue
        base=$(basename "$f")
        [[ $base =~ $control ]] && continue
        cp -r "$f" "$scratch/" && touch -d "+$2 seconds" "$scratch/$base"
    done
}

run_step() { # folder, label, step number
    local dir=$1 label=$2 f
    copy_files "$dir" $((2 * $3))
    local args=("$name.q") argsf
    argsf=$(pick "$dir" args)
    if [ -n "$argsf" ]; then mapfile -t args < "$argsf"; fi
    local env=(QUAX_DISPLAY=headless) envf
    envf=$(pick "$dir" env)
    if [ -n "$envf" ]; then mapfile -t -O 1 env < <(grep -v '^$' "$envf"); fi
    local keys; keys=$(pick "$dir" keys)
    [ -n "$keys" ] && env+=(QUAX_KEYS="$keys")
    local screen; screen=$(pick "$dir" screen)
    [ -n "$screen" ] && env+=(QUAX_SCREEN="$scratch/.screen")
    (cd "$scratch" && env "${env[@]}" timeout 60 "$program" "${args[@]}" >"$scratch/.stdout" 2>"$scratch/.stderr")
    local status=$? want=0 sf
    sf=$(pick "$dir" status)
    [ -n "$sf" ] && want=$(tr -d ' \r\n' < "$sf")
    [ "$status" = "$want" ] || fail "$label" "exit status $status, expected $want"
    local out; out=$(pick "$dir" stdout)
    if [ -n "$out" ] && ! cmp -s "$out" "$scratch/.stdout"; then
        fail "$label" "standard output differs:"; diff "$out" "$scratch/.stdout" | head -20
    fi
    local has; has=$(pick "$dir" stderr_has)
    if [ -n "$has" ]; then
        while IFS= read -r line; do
            [ -z "$line" ] && continue
            grep -qF -- "$line" "$scratch/.stderr" || fail "$label" "standard error lacks: $line"
        done < "$has"
    fi
    local shown; shown=$(pick "$dir" shown_has)
    if [ -n "$shown" ]; then
        local dumps=()
        [ -n "$keys" ] && mapfile -t dumps < <(grep -oE '(^|[[:space:]])dump[[:space:]]+[^[:space:]]+' "$keys" |
                                             awk '{print $2}' | sed "s|^\([^/]\)|$scratch/\1|")
        while IFS= read -r line; do
            [ -z "$line" ] && continue
            cat "${dumps[@]}" /dev/null 2>/dev/null | grep -qF -- "$line" || fail "$label" "no dump shows: $line"
        done < "$shown"
    fi
    if [ -n "$screen" ] && ! cmp -s "$screen" "$scratch/.screen"; then
        fail "$label" "screen differs:"; diff "$screen" "$scratch/.screen" | head -20
    fi
    local exp; exp=$(pick "$dir" expect)
    if [ -n "$exp" ]; then
        while IFS= read -r -d '' f; do
            local rel=${f#"$exp"/} got
            got=$(cd "$scratch" && find . -type f -ipath "./$rel" | head -1)
            if [ -z "$got" ]; then fail "$label" "no file $rel"
            elif ! cmp -s "$f" "$scratch/$got"; then
                fail "$label" "file $rel differs:"; cmp "$f" "$scratch/$got" | head -3
                diff <(od -c "$f") <(od -c "$scratch/$got") | head -10
            fi
        done < <(find "$exp" -type f -print0)
    fi
    if [ "$failures" -gt 0 ]; then
        echo "--- stderr of [$label]:"; head -30 "$scratch/.stderr"
    fi
}

steps=$(find "$case_dir" -maxdepth 1 -type d -name 'step[0-9]*' | sort -V)
if [ -z "$steps" ]; then
    run_step "$case_dir" "$name" 0
else
    copy_files "$case_dir" 0
    n=0
    for s in $steps; do n=$((n + 1)); run_step "$s" "$name/$(basename "$s")" "$n"; done
fi
[ "$failures" -eq 0 ] && echo "PASS $name ($prog_name)"
[ "$failures" -eq 0 ]
