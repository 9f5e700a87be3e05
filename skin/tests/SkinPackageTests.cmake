function(ravelto_skin_package_tests)
  # Called in the top folder, where the discovery helpers are not loaded yet.
  include(GoogleTest)
  ravelto_add_test(skin_package_tests GUI
    SOURCES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SkinPackageTest.cpp
    LIBS ravelto_skin)
  if(TARGET skin_package_tests)
    get_property(package GLOBAL PROPERTY RAVELTO_SKIN_PACKAGE)
    target_compile_definitions(skin_package_tests PRIVATE RAVELTO_SKIN_PACKAGE="${package}")
    add_dependencies(skin_package_tests ravelto_skin_package)
  endif()
endfunction()
