# The translator end to end: quaxdos -T, the C file compiled and linked with our libraries and run,
# the C text of a few forms compared byte for byte (see check.sh).
set(QUAX_TRN_DIR ${CMAKE_SOURCE_DIR}/tests/translator)
set(QUAX_TRN_SCRATCH ${CMAKE_BINARY_DIR}/translator)
# What the program links besides our libraries: theirs, and the sanitizers they were built with.
set(QUAX_TRN_LINK ${CURSES_LIBRARIES})
if(QUAX_ASAN)
  list(APPEND QUAX_TRN_LINK -fsanitize=address,undefined)
endif()
# Each program of run/ is one case: the same output and exit status translated and interpreted.
set(QUAX_TRN_RUN_TESTS)
foreach(program calc people loops cases params builtins texts longchain more elements finder errors misc flow winblock)
  set(run_test translator.compile_and_run.${program})
  if(program STREQUAL "calc")
    set(run_test translator.compile_and_run)
  endif()
  add_test(NAME ${run_test}
           COMMAND bash ${QUAX_TRN_DIR}/check.sh compile $<TARGET_FILE:quaxdos> ${CMAKE_CXX_COMPILER}
                   ${CMAKE_SOURCE_DIR} ${QUAX_TRN_SCRATCH}/compile_${program} ${QUAX_TRN_DIR}/run/${program}.q
                   $<TARGET_FILE:quax_shared> $<TARGET_FILE:quax_dosforms> $<TARGET_FILE:quax_os>
                   $<TARGET_FILE:quax_pc> -- ${QUAX_TRN_LINK})
  list(APPEND QUAX_TRN_RUN_TESTS ${run_test})
endforeach()
add_test(NAME translator.forms
         COMMAND bash ${QUAX_TRN_DIR}/check.sh forms $<TARGET_FILE:quaxdos> ${CMAKE_CXX_COMPILER}
                 ${CMAKE_SOURCE_DIR} ${QUAX_TRN_SCRATCH}/forms ${QUAX_TRN_DIR}/forms)
add_test(NAME translator.dotted_directory
         COMMAND bash ${QUAX_TRN_DIR}/check.sh dotted $<TARGET_FILE:quaxdos> ${QUAX_TRN_SCRATCH}/dotted
                 ${QUAX_TRN_DIR}/run/calc.q)
add_test(NAME translator.no_templates
         COMMAND bash ${QUAX_TRN_DIR}/check.sh no_templates $<TARGET_FILE:quaxdos>
                 ${QUAX_TRN_SCRATCH}/no_templates ${QUAX_TRN_DIR}/run/calc.q)
set_tests_properties(${QUAX_TRN_RUN_TESTS} translator.forms translator.dotted_directory
                     translator.no_templates PROPERTIES TIMEOUT 180)
