function(ravelto_screenshot_tests)
  # Called in the top folder, where the discovery helpers are not loaded yet.
  include(GoogleTest)
  ravelto_add_test(screenshot_tests GUI
    SOURCES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ScreenshotTest.cpp
    LIBS PkgConfig::GTK3)
  if(TARGET screenshot_tests)
    target_compile_definitions(screenshot_tests PRIVATE RAVELTO_SCREENSHOT="$<TARGET_FILE:ravelto_screenshot>")
    add_dependencies(screenshot_tests ravelto_screenshot)
  endif()
endfunction()
