# moc only re-runs for files it saw before: when the folder glob finds new or
# removed files, drop the target's autogen stamp so moc looks at them all again.
function(vellory_refresh_moc target srcs)
  string(SHA1 digest "${srcs}")
  if(NOT "${digest}" STREQUAL "${VELLORY_SOURCES_${target}}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    set(VELLORY_SOURCES_${target} "${digest}" CACHE INTERNAL "")
  endif()
endfunction()

# Every library and executable of src/ shares the platform library's precompiled header,
# and every test program the test main's: the flags that decide whether a precompiled
# header fits are the same across them, and each header costs ~20 s of compiler time.
function(vellory_use_pch target)
  if(target STREQUAL "vellory_platform")
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  else()
    target_precompile_headers(${target} REUSE_FROM vellory_platform)
  endif()
endfunction()

function(vellory_use_test_pch target)
  target_precompile_headers(${target} REUSE_FROM vellory_test_main)
endfunction()

# One static library per folder of src/, sources picked up from the folder tree.
# vellory_library(<folder> [QT <components...>] [DEPS <targets...>])
function(vellory_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # An executable's entry point beside a library's sources is not part of it.
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs MATCHES "\\.cpp")
    return() # a folder waits for its first source
  endif()
  set(target vellory_${folder})
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  vellory_use_pch(${target})
  vellory_refresh_moc(${target} "${srcs}")
endfunction()

# One test executable per folder of tests/ (mirrors src/), cases registered with ctest.
# vellory_tests(<folder> DEPS <targets...>)
include(GoogleTest)
function(vellory_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs MATCHES "\\.cpp")
    return()
  endif()
  set(target tests_${folder})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} vellory_test_main GTest::gmock)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  vellory_use_test_pch(${target})
  add_dependencies(${target} vellory_resources)
  vellory_refresh_moc(${target} "${srcs}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# Files listed in cmake/unity-skip.txt (paths from the source root) are compiled on their
# own in a combined build. Properties of sources belong to the folder whose CMakeLists
# made the target: src/<folder> or tests/<folder>.
function(vellory_apply_unity_skips)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/unity-skip.txt lines)
  foreach(line ${lines})
    string(STRIP "${line}" path)
    if(path STREQUAL "" OR path MATCHES "^#")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+/[^/]+" owner "${path}")
    if(EXISTS ${CMAKE_SOURCE_DIR}/${path} AND IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${owner})
      set_source_files_properties(${CMAKE_SOURCE_DIR}/${path} DIRECTORY ${CMAKE_SOURCE_DIR}/${owner}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
