#!/usr/bin/env bash
# Runs quaxdos in a tmux pane of 80x25 and reads the pane: the exit message stays on the user's
# screen after the program ends; a command run by Quax:System writes to the user's screen while
# it runs, the program's window is drawn again when it ends, and the exit command's output stays;
# a terminal that cannot place the cursor is refused.
set -u
command -v tmux >/dev/null 2>&1 || { echo "SKIP: tmux is not installed"; exit 77; }
program=$(realpath "$1")
scratch=$(mktemp -d)
server=quaxterm$$
tmux=(tmux -L "$server")
trap '"${tmux[@]}" kill-server 2>/dev/null; rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $1"; echo "--- pane:"; pane; echo "---"; failures=$((failures + 1)); }
pane() { "${tmux[@]}" capture-pane -p -t t; }
waitfor() { # text, seconds: true once the pane shows the text
    local i
    for ((i = 0; i < $2 * 20; i++)); do
        pane | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    return 1
}

# The exit message holds a character of code page 437 beyond ASCII (82h, e acute).
printf 'bye:start\n  Win:Add("Bye", 3, 5, 4, 20)\n  Quax:Exit(0, "", "Goodbye from the program, Zo\x82")\n' \
    > "$scratch/bye.q"
cat > "$scratch/sys.q" <<'Q'
sys:start
  Win:Add("System", 3, 5, 4, 30)
  Quax:System("echo from-the-command; sleep 1")
  Quax:Say("back again")
  Win:Pause(0)
  Quax:Exit(0, "echo the-exit-command-ran", "")
Q
"${tmux[@]}" new-session -d -x 80 -y 25 -s t -c "$scratch" "bash --norc --noprofile" || exit 1
"${tmux[@]}" send-keys -t t "PS1='$ '; clear" Enter
waitfor '$' 5

"${tmux[@]}" send-keys -t t "$program bye.q; echo status=\$?" Enter
waitfor "status=0" 20 || fail "bye.q did not end"
pane | grep -qF "Goodbye from the program, Zoé" || fail "the exit message is not on the user's screen"
pane | grep -qF "Bye" && fail "the program's window is still on the screen"

"${tmux[@]}" send-keys -t t "clear; $program sys.q; echo status=\$?" Enter
waitfor "from-the-command" 20 || fail "the command's output never showed"
waitfor "back again" 20 || fail "the window was not drawn again after the command"
pane | grep -qF "┌■" || fail "the window's frame was not drawn again after the command"
"${tmux[@]}" send-keys -t t Enter
waitfor "status=0" 20 || fail "sys.q did not end"
pane | grep -qF "the-exit-command-ran" || fail "the exit command's output is not on the screen"

# A terminal that cannot place the cursor is refused with a message, not drawn into as a stream.
"${tmux[@]}" send-keys -t t "clear; TERM=dumb $program bye.q; echo status=\$?" Enter
waitfor "status=" 20 || fail "the run on a dumb terminal did not end"
pane | grep -qF "cannot place the cursor" || fail "a dumb terminal is not refused with a message"
pane | grep -qF "status=2" || fail "a dumb terminal does not end the run with status 2"
pane | grep -qF "Bye" && fail "the program drew into a dumb terminal"

[ "$failures" = 0 ] && echo "terminal: all passed"
[ "$failures" = 0 ]
