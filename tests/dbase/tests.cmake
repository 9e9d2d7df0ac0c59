# dBase III files checked by an independent reader (python3-dbfread); skipped when it is missing.
foreach(program quaxdos quaxwin)
  add_test(NAME dbase.${program}.dbfread
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/dbase/dbfread.sh $<TARGET_FILE:${program}>
                   ${CMAKE_BINARY_DIR}/dbase/${program})
  set_tests_properties(dbase.${program}.dbfread PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()
