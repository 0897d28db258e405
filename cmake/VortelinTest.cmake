find_package(GTest REQUIRED)
include(GoogleTest)

# Precompiled GoogleTest, and the Qt Widgets headers for the tests that use
# Qt: parsed once per build instead of once per test source. A header is only
# shared between targets whose flags match, and Qt's targets compile with
# -fPIC where the others have -fPIE, so there are two: each test takes the one
# that fits once every target is known (see vortelin_add_test). With a
# compiler launcher (ccache) it stays off: ccache does not cache sources built
# on a precompiled header unless told to be sloppy, and its hits save more.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(vortelin_test_pch_default OFF)
else()
  set(vortelin_test_pch_default ON)
endif()
option(VORTELIN_TEST_PCH "Precompile the headers every test includes" ${vortelin_test_pch_default})

# Which flags a target compiles with: "Widgets" when it links Qt Widgets,
# "Qt" for other Qt modules only, "Other" for a pkg-config package (its
# -pthread defines _REENTRANT), "" for none - through itself or a library
# that passes them on to those that link it (not one that links privately).
function(vortelin_qt_flags_of target result)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen "")
  set(found "")
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen OR item MATCHES "^\\$<LINK_ONLY:")
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "Qt6?::Widgets")
      set(${result} Widgets PARENT_SCOPE)
      return()
    elseif(item MATCHES "^PkgConfig::")
      set(${result} Other PARENT_SCOPE)
      return()
    elseif(item MATCHES "Qt6?::")
      set(found Qt)
    endif()
    if(TARGET ${item})
      get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    endif()
  endwhile()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# A test's own code is checks and fixtures: -O1 runs it as fast and builds it
# in far less time than -O2. The code under test keeps the build's own level.
function(vortelin_test_optimisation target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
endfunction()

# The target that builds a precompiled header for the tests: a program with the
# flags a test of that kind gets, so that its header is valid for theirs.
function(vortelin_test_pch_host host)
  set(source ${CMAKE_BINARY_DIR}/${host}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
  add_executable(${host} ${source})
  target_link_libraries(${host} PRIVATE GTest::gtest Threads::Threads ${ARGN})
  vortelin_warnings(${host})
  vortelin_test_optimisation(${host})
  set_target_properties(${host} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
endfunction()

# Runs at the end of the top folder, when every library a test links exists.
function(vortelin_use_test_pch name)
  # The headers are C++: a test with C sources builds without them.
  get_target_property(sources ${name} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "\\.c$")
      return()
    endif()
  endforeach()
  vortelin_qt_flags_of(${name} qt)
  if(qt STREQUAL "Qt" OR qt STREQUAL "Other")
    # Qt without Widgets (-fPIC, no Widgets headers) or a package's own
    # flags fit neither header.
    return()
  elseif(qt STREQUAL "Widgets")
    set(host vortelin_test_pch_qt)
    if(NOT TARGET ${host})
      find_package(Qt6 REQUIRED COMPONENTS Widgets)
      vortelin_test_pch_host(${host} Qt6::Widgets)
      target_precompile_headers(${host} PRIVATE
        <gtest/gtest.h> <QApplication> <QImage> <QString> <QTimer> <QWidget>)
    endif()
  else()
    set(host vortelin_test_pch)
    if(NOT TARGET ${host})
      vortelin_test_pch_host(${host})
      target_precompile_headers(${host} PRIVATE <gtest/gtest.h>)
    endif()
  endif()
  # CMake adds -Winvalid-pch: a header built with other flags is reported,
  # not skipped in silence.
  target_precompile_headers(${name} REUSE_FROM ${host})
endfunction()

# vortelin_add_test(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS device] [TIMEOUT s]
#                   [ENVIRONMENT VAR=value ...])
# One GoogleTest executable; its cases are registered with CTest one by one.
function(vortelin_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  vortelin_warnings(${name})
  vortelin_test_optimisation(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(VORTELIN_TEST_PCH)
    # A deferred call's arguments are read when it runs: the name goes in now.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL vortelin_use_test_pch [[${name}]])")
  endif()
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
