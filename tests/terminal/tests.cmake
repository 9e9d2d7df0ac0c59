# Tests that drive the programs in a real terminal (tmux); skipped where tmux is missing.
add_test(NAME terminal.quaxdos.hotkeys
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/terminal/hotkeys.sh $<TARGET_FILE:quaxdos>
                 ${CMAKE_BINARY_DIR}/terminal/hotkeys)
set_tests_properties(terminal.quaxdos.hotkeys PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 400)
