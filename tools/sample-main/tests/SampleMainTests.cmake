# The sample runs as a real process with a window, so it needs the X server.
function(ravelto_sample_main_tests)
  # Called in the top folder, where the discovery helpers are not loaded yet.
  include(GoogleTest)
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  ravelto_add_test(sample_main_tests GUI SOURCES ${dir}/SampleMainTest.cpp ${dir}/ChildProcess.cpp)
  if(TARGET sample_main_tests)
    target_compile_definitions(sample_main_tests PRIVATE RAVELTO_SAMPLE_MAIN="$<TARGET_FILE:ravelto_sample_main>")
    add_dependencies(sample_main_tests ravelto_sample_main)
  endif()
endfunction()
