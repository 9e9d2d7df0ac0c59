# The X11 smoke test of the quaxwin window system: it starts its own Xvfb and skips itself,
# saying why, when Xvfb is not installed.
if(X11_FOUND AND XFT_FOUND)
  add_executable(x11_smoke ${CMAKE_CURRENT_LIST_DIR}/x11_smoke.cpp)
  target_compile_options(x11_smoke PRIVATE ${QUAX_WARNINGS})
  target_include_directories(x11_smoke PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(x11_smoke PRIVATE GTest::gtest_main quax_gui quax_os ${X11_LIBRARIES})
  gtest_discover_tests(x11_smoke WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QUAX_DISPLAY=x11")
endif()
