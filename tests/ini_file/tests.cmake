# The INI file end to end: each program, copied into a scratch directory, writes its default INI
# file there byte for byte, and a bad INI line ends its start-up with status 1 and the message.
add_test(NAME program.quaxdos.ini_file
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/ini_file/run.sh $<TARGET_FILE:quaxdos>
                 ${CMAKE_SOURCE_DIR}/tests/unit/ini/quaxdos.ini)
add_test(NAME program.quaxwin.ini_file
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/ini_file/run.sh $<TARGET_FILE:quaxwin>
                 ${CMAKE_SOURCE_DIR}/tests/unit/ini_win/quaxwin.ini)
set_tests_properties(program.quaxdos.ini_file program.quaxwin.ini_file PROPERTIES TIMEOUT 60)
