# Program tests: the built programs run end to end in a scratch directory, headless.
set(QUAX_PROGRAM_DIR ${CMAKE_BINARY_DIR}/programs)
file(MAKE_DIRECTORY ${QUAX_PROGRAM_DIR})

# Each program, given no project, runs its one pass and ends with status 0.
foreach(program quaxdos quaxwin)
  add_test(NAME program.${program}.no_project COMMAND ${program}
           WORKING_DIRECTORY ${QUAX_PROGRAM_DIR})
  set_tests_properties(program.${program}.no_project PROPERTIES
           ENVIRONMENT "QUAX_DISPLAY=headless" TIMEOUT 60)
endforeach()
