# quaxdos in a real terminal (tmux): what the user's own screen shows after the program has
# handed it back. Skipped where tmux is missing.
add_test(NAME terminal.quaxdos.give_back
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/terminal/run.sh $<TARGET_FILE:quaxdos>)
set_tests_properties(terminal.quaxdos.give_back PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
