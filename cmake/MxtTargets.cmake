# mxt_headers(target folder...): the target's own headers, reached as "folder/Name.h" through a
# folder of the build that links to those source folders only. A target sees its own headers and
# those of the targets it links, so a header of a higher layer does not compile in a lower one.
function(mxt_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# mxt_add_test(NAME name SOURCES a.cpp ... LIBS lib ...): one GoogleTest executable, every test listed in ctest.
function(mxt_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Shared fixtures are included as "tests/...".
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_BINARY_DIR}/include/tests)
  # Line tables (enough for a failure's or a sanitizer's file and line) stand in for the full debug
  # information of test code, which took a third of each test file's compile time.
  target_compile_options(${T_NAME} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# mxt_add_bench(NAME name SOURCES a.cpp ... LIBS lib ...): one Google Benchmark executable (not run by ctest).
function(mxt_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  # Shared benchmark helpers are included as "bench/...".
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_BINARY_DIR}/include/bench)
endfunction()
