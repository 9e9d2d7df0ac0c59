#!/usr/bin/env bash
# The translator end to end, through the real quaxdos -T:
#   check.sh compile QUAXDOS CXX SOURCE_DIR SCRATCH PROGRAM.q LIBRARY... -- LINK_LIBRARY...
#     translates the program, compiles the C file against include/, links it with our libraries,
#     runs it, and compares its standard output and exit status with the interpreted run.
#   check.sh forms QUAXDOS CXX SOURCE_DIR SCRATCH FORMS_DIR
#     translates each NAME.q of the folder (options in NAME.args, default -Tq), compares the C
#     file, from its second line on (the first names the file by its full path), with NAME.c, and
#     has the compiler check it against include/.
#   check.sh dotted QUAXDOS SCRATCH PROGRAM.q
#     a project in a directory whose name holds a dot gives its C file in that directory.
#   check.sh no_templates QUAXDOS SCRATCH PROGRAM.q
#     without a template file nothing is written and no file is moved aside.
set -u
mode=$1 quaxdos=$(realpath "$2")
export QUAX_DISPLAY=headless
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
fresh() { rm -rf "$1" && mkdir -p "$1" && cd "$1" || exit 1; }

case $mode in
compile)
    cxx=$3 src=$(realpath "$4") scratch=$5 program=$(realpath "$6")
    shift 6
    libs=() links=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do libs+=("$(realpath "$1")"); shift; done
    [ $# -gt 0 ] && shift
    links=("$@")
    fresh "$scratch"
    name=$(basename "$program" .q)
    cp "$program" .
    "$quaxdos" "$name.q" >interpreted.out 2>interpreted.err
    want=$?
    "$quaxdos" -T "$name.q" >translate.out 2>translate.err || fail "-T ended with status $?"
    [ -f "$name.c" ] || { fail "no $name.c"; cat translate.err; exit 1; }
    "$cxx" -std=c++20 -Wall -Wextra -Werror -I "$src/include" -o "$name" "$name.c" \
        -Wl,--whole-archive "${libs[@]}" -Wl,--no-whole-archive "${links[@]}" 2>compile.err ||
        { fail "the C file does not compile:"; head -30 compile.err; exit 1; }
    # The translated program runs from its own database-free registration: no data file is read,
    # nor one that the interpreted run made (a program may open a data file of its own).
    rm -f ./*.qax ./*.QAX "$name.q"
    ./"$name" >translated.out 2>translated.err
    got=$?
    [ "$got" = "$want" ] || fail "translated status $got, interpreted $want"
    cmp -s interpreted.out translated.out ||
        { fail "outputs differ:"; diff interpreted.out translated.out | head -20; }
    ;;
forms)
    cxx=$3 src=$(realpath "$4") scratch=$5 dir=$(realpath "$6")
    fresh "$scratch"
    for q in "$dir"/*.q; do
        name=$(basename "$q" .q)
        cp "$q" .
        args=(-Tq)
        [ -f "$dir/$name.args" ] && mapfile -t args <"$dir/$name.args"
        "$quaxdos" "${args[@]}" "$name.q" >"$name.out" 2>"$name.err" || fail "$name: status $?"
        if ! tail -n +2 "$name.c" | cmp -s - "$dir/$name.c"; then
            fail "$name.c differs:"; diff <(tail -n +2 "$name.c") "$dir/$name.c" | head -30
        fi
        "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I "$src/include" -x c++ "$name.c" 2>"$name.cerr" ||
            { fail "$name.c does not compile:"; head -20 "$name.cerr"; }
    done
    ;;
dotted)
    scratch=$3 program=$(realpath "$4")
    fresh "$scratch"
    mkdir v1.2 && cp "$program" v1.2/proj.q
    "$quaxdos" -Tq v1.2/proj.q >out 2>err || fail "status $?"
    [ -f v1.2/proj.c ] || fail "no v1.2/proj.c"
    [ -f v1.2/proj.def ] || fail "no v1.2/proj.def"
    [ -e v1.c ] && fail "the C file was named after the directory"
    grep -q '  qcall("proj", "start",EOL);' v1.2/proj.c || fail "the program is not named proj"
    grep -q '^NAME           proj' v1.2/proj.def || fail "the module definition is not named proj"
    # A second run writes the same file and keeps the first as its backup.
    "$quaxdos" -Tq v1.2/proj.q >out 2>err || fail "status $? the second time"
    cmp -s v1.2/proj.c v1.2/proj.bak || fail "the second translation differs from the first"
    ;;
no_templates)
    scratch=$3 program=$(realpath "$4")
    fresh "$scratch"
    mkdir bin && cp "$quaxdos" bin/
    cp "$program" proj.q
    echo "an older translation" >proj.c
    echo "the source's backup" >proj.bak
    # The error is shown in a message box, which the key script dumps and answers.
    printf 'wait 100000\ndump box.txt\nenter_key\n' >keys
    QUAX_KEYS=keys bin/$(basename "$quaxdos") -T proj.q >out 2>err
    grep -qF 'File "QUAXFNCS.DAT" not found' box.txt || fail "no error 333 in a message box"
    [ "$(cat proj.c)" = "an older translation" ] || fail "the C file changed"
    [ "$(cat proj.bak)" = "the source's backup" ] || fail "the backup was overwritten"
    [ -e proj.def ] && fail "a .def file was written"
    ;;
esac
[ "$failures" -eq 0 ] && echo "PASS $mode"
[ "$failures" -eq 0 ]
