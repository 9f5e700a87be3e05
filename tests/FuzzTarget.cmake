# ravelto_add_fuzzer(NAME SOURCE LIBS...): a libFuzzer target, only in a
# clang build configured with RAVELTO_LAYOUT_FUZZ (see scripts/fuzz.sh).
function(ravelto_add_fuzzer name source)
  if(RAVELTO_LAYOUT_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARGN})
  endif()
endfunction()
