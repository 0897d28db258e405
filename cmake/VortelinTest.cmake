find_package(GTest REQUIRED)
include(GoogleTest)

# vortelin_add_test(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS device] [TIMEOUT s]
#                   [ENVIRONMENT VAR=value ...])
# One GoogleTest executable; its cases are registered with CTest one by one.
function(vortelin_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  vortelin_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
  # Discovered properties are passed on word by word, which would split a
  # list of variables; the environment is set by a script of our own that
  # CTest runs after discovery.
  if(T_ENVIRONMENT)
    set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${env_file}
      "set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${T_ENVIRONMENT}\")\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
  endif()
endfunction()

# vortelin_add_fuzz_target(NAME SOURCES a.cpp LIBS x y LABELS l CORPUS folder...)
# With clang and -DVORTELIN_KIT_LIBFUZZER=ON a libFuzzer binary; otherwise
# linked with the kit's driver, which the test NAME_replay runs for a few
# seconds on the corpus folders, replaying them and random mutations.
function(vortelin_add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;LABELS;CORPUS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  vortelin_warnings(${name})
  if(VORTELIN_KIT_LIBFUZZER AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/kit/fuzz/fuzz_driver.cpp)
    add_test(NAME ${name}_replay COMMAND ${name} --seconds 3 ${F_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES LABELS "${F_LABELS}" TIMEOUT 60)
  endif()
endfunction()
