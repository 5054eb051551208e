# Shared build settings: warnings, sanitizers, ccache and the helpers every folder uses.

find_program(ZARN_CCACHE ccache)
if(ZARN_CCACHE)
  # Precompiled headers and ccache work together only with these sloppiness settings.
  # CCACHE_BASEDIR makes paths relative, so a fresh clone elsewhere on the machine reuses the cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${ZARN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# lld links the sanitizer-built test programs in a fraction of the time (and disk traffic) of the
# default linker; each build links some forty programs.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZARN_HAVE_LLD)
if(ZARN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_library(zarn_build_flags INTERFACE)
# The warnings every file is compiled with (the handle probes of tests/foundation use them too).
# Designated initialisers leave the members they skip at their defaults on purpose.
# A result marked [[nodiscard]] that is dropped is an error, and so is a local nobody reads: a
# request's or a send's handle, dropped or kept unread, cancels it.
set(ZARN_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Werror=unused-result
    -Werror=unused-variable)
target_compile_options(zarn_build_flags INTERFACE ${ZARN_WARNING_FLAGS})
target_include_directories(zarn_build_flags INTERFACE ${PROJECT_SOURCE_DIR})
# GCC 12, optimising, warns of the standard library's own copies inside std::string's operator+
# (-Wstringop-overflow, -Warray-bounds and -Wrestrict on a memcpy in <bits/char_traits.h>, with
# sizes no string can reach): false positives of that compiler that later ones no longer print.
# Only there are they off; the sanitizer build (clang) keeps the checks, and AddressSanitizer
# catches a real overflow.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(zarn_build_flags INTERFACE
      $<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overflow -Wno-array-bounds -Wno-restrict>)
endif()
# Main-thread checks (platform/foundation/ThreadCheck.h) fail loudly in debug and sanitizer builds.
if(ZARN_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  target_compile_definitions(zarn_build_flags INTERFACE ZARN_THREAD_CHECKS)
endif()
if(ZARN_SANITIZE AND ZARN_TSAN)
  message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: choose one preset")
endif()
if(ZARN_SANITIZE)
  target_compile_options(zarn_build_flags INTERFACE
      -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(zarn_build_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(ZARN_TSAN)
  target_compile_options(zarn_build_flags INTERFACE -fsanitize=thread,float-cast-overflow -fno-omit-frame-pointer
      -fno-sanitize-recover=float-cast-overflow)
  target_link_options(zarn_build_flags INTERFACE -fsanitize=thread,float-cast-overflow)
endif()
if(ZARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang's libFuzzer: use the fuzz preset")
  endif()
  # Every library reports coverage to the fuzzer; only the fuzz programs link its main.
  target_compile_options(zarn_build_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The heavy headers are precompiled once per build, not once per target: every library reuses those of
# zarn_library_headers and every test area those of zarn_test_headers (with a set of their own, each
# target spent minutes of compiler time and 100 MB of disk on the same headers). A target that reuses
# them must compile with the same flags as its donor: GCC says so with -Winvalid-pch and clang stops
# with an error, so options that change code generation belong on zarn_build_flags (zarn_test_flags
# for test code), not on one target.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/zarn_headers.cpp CONTENT "// Only carries the precompiled headers.\n")
add_library(zarn_library_headers OBJECT ${PROJECT_BINARY_DIR}/zarn_headers.cpp)
target_link_libraries(zarn_library_headers PRIVATE zarn_build_flags)
target_precompile_headers(zarn_library_headers PRIVATE
    <string> <vector> <memory> <functional> <map> <nlohmann/json.hpp>)
if(ZARN_BUILD_TESTS)
  # Test code (not the libraries it tests) compiles unoptimised: optimising the big test bodies cost
  # a quarter of their compile time and bought nothing, and the sanitizers catch as much (failures
  # read better, too).
  add_library(zarn_test_flags INTERFACE)
  target_link_libraries(zarn_test_flags INTERFACE zarn_build_flags)
  target_compile_options(zarn_test_flags INTERFACE -O0)
  add_library(zarn_test_headers OBJECT ${PROJECT_BINARY_DIR}/zarn_headers.cpp)
  target_link_libraries(zarn_test_headers PRIVATE zarn_test_flags GTest::gmock GTest::gtest)
  target_precompile_headers(zarn_test_headers PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>)
endif()

# zarn_library(<name> [DEPS <targets>...])
# A library made of every .cpp in the calling folder.
function(zarn_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC zarn_build_flags ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM zarn_library_headers)
endfunction()

# zarn_test_area(<name> [DEPS <targets>...])
# One test executable made of every .cpp in the calling folder. CTest runs it one process per test
# suite (cmake/TestSuites.cmake): `ctest -R <suite>` picks suites, `ctest -L <name>` an area, and
# `<program> --gtest_filter=<suite>.<test>` one test.
function(zarn_test_area name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  # Test files are compiled in batches like the libraries, but smaller ones, so that a rebuild after
  # one edit stays cheap. A batch is one translation unit: helpers in anonymous namespaces must have
  # names of their own in the area (or sit in a namespace named after their file), and a macro a file
  # defines is undefined at its end (scripts/check-unity, a test of its own, holds every folder to it).
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 8)
  target_link_libraries(${name} PRIVATE zarn_test_flags zarn_test_support ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM zarn_test_headers)
  # CTest reads this file before it runs anything: it lists the program's suites again when the
  # program is newer than the list, and until the program is built shows one test that says so.
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake CONTENT
"set(PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(OUTPUT [==[${suites}]==])
set(AREA [==[${name}]==])
set(WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
if(NOT EXISTS \"\${PROGRAM}\")
  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])
else()
  if(NOT EXISTS \"\${OUTPUT}\" OR \"\${PROGRAM}\" IS_NEWER_THAN \"\${OUTPUT}\")
    include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])
  endif()
  include(\"\${OUTPUT}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
endfunction()
