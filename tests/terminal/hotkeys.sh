#!/usr/bin/env bash
# The keys that end a program or enter the debugger, typed in a real terminal: quaxdos runs with
# its terminal display inside tmux, and each key is sent as a terminal sends it.
#   hotkeys.sh QUAXDOS SCRATCH
# Skipped (77) where tmux is missing.
set -u
quaxdos=$(realpath "$1") scratch=$2
command -v tmux >/dev/null 2>&1 || { echo "SKIP: tmux is not installed"; exit 77; }
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat >keys.q <<'Q'
keys:start
  New k
  Win:Add("Keys", 3, 5, 4, 30)
  k = Kbd:Get()
  Quax:Exit(7, "", "got " + k)
Q
cat >loop.q <<'Q'
loop:start
  New n
  Win:Add("Loop", 3, 5, 4, 30)
  While 1
    n = n + 1
  Quax:Exit(7)
Q

# Each run has a tmux server of its own: a server told to end can still hold its socket when the
# next run starts one by the same name, and the new client then finds it gone.
runs=0 session=
tm() { tmux -L "$session" "$@"; }
# run PROGRAM TITLE KEY [TITLE2 KEY2]: starts the program, waits for its window, types the key
# (then waits for the second window and types the second key) and gives the program's exit status
# ("none" when it has not ended after thirty seconds, "unseen" when the second window never came).
run() {
    runs=$((runs + 1)) session=quaxkeys$$-$runs
    rm -f status
    tm new-session -d -x 80 -y 25 -s "$session" \
        "cd '$scratch' && TERM=xterm-256color QUAX_DISPLAY=terminal '$quaxdos' $1; echo \$? >status; sleep 30"
    seen() { for _ in $(seq 300); do tm capture-pane -p -t "$session" | grep -q "$1" && return 0; sleep 0.1; done; return 1; }
    seen "$2"
    tm send-keys -t "$session" "$3"
    if [ $# -ge 5 ]; then
        if ! seen "$4"; then echo unseen; tm kill-server 2>/dev/null; return; fi
        tm send-keys -t "$session" "$5"
    fi
    for _ in $(seq 300); do [ -s status ] && break; sleep 0.1; done
    if [ -s status ]; then cat status; else echo none; fi
    tm kill-server 2>/dev/null
}

[ "$(run keys.q Keys M-x)" = 0 ] || fail "Alt-X did not end the program"
[ "$(run keys.q Keys M-F4)" = 0 ] || fail "Alt-F4 did not end the program"
[ "$(run keys.q Keys F5)" = 7 ] || fail "F5 did not reach the program"
# Ctrl-C stops the loop in the debugger, whose Alt-X ends the program.
[ "$(run loop.q Loop C-c 'QUAX Debugger' M-x)" = 0 ] || fail "Ctrl-C did not bring up the debugger over the loop"
[ "$failures" -eq 0 ] && echo "PASS"
[ "$failures" -eq 0 ]
