# Program tests: the built programs run end to end in a scratch directory, headless.
set(QUAX_PROGRAM_DIR ${CMAKE_BINARY_DIR}/programs)
file(MAKE_DIRECTORY ${QUAX_PROGRAM_DIR})

# Each program, given no project, opens the debugger; Alt-X there ends it with status 0.
foreach(program quaxdos quaxwin)
  add_test(NAME program.${program}.no_project COMMAND ${program}
           WORKING_DIRECTORY ${QUAX_PROGRAM_DIR})
  set_tests_properties(program.${program}.no_project PROPERTIES
           ENVIRONMENT "QUAX_DISPLAY=headless;QUAX_KEYS=${CMAKE_SOURCE_DIR}/tests/programs/alt_x.keys"
           TIMEOUT 60)
endforeach()

# Program cases (tests/programs/cases/NAME): each runs through both programs by run_case.sh, which
# describes what a case holds. A case that needs a piece not built yet says why in its file "skip"
# and is reported as skipped, never as passed.
file(GLOB quax_cases LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/programs/cases/*)
foreach(case_dir ${quax_cases})
  if(IS_DIRECTORY ${case_dir})
    get_filename_component(case ${case_dir} NAME)
    foreach(program quaxdos quaxwin)
      add_test(NAME program.${program}.${case}
               COMMAND bash ${CMAKE_SOURCE_DIR}/tests/programs/run_case.sh $<TARGET_FILE:${program}>
                       ${case_dir} ${QUAX_PROGRAM_DIR}/${program}.${case})
      set_tests_properties(program.${program}.${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
    endforeach()
  endif()
endforeach()
