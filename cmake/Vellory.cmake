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
# vellory_library(<folder> [EXCLUDE <regex>] [DEPS <targets...>])
# EXCLUDE leaves out sub-folders that make a library of their own.
function(vellory_library folder)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # An executable's entry point beside a library's sources is not part of it.
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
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
# made the target: src/<folder> or tests/<folder>. A word after a path names a set: the
# files of one folder that share it clash with their batch but not with each other, so
# they are compiled together in one more combined file instead of one by one.
function(vellory_apply_unity_skips)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/unity-skip.txt)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/unity-skip.txt lines)
  set(sets "")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+.*$" "" path "${line}")
    string(REGEX MATCH "^[^/]+/[^/]+" owner "${path}")
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path} OR NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${owner})
      continue()
    endif()
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${path} DIRECTORY ${CMAKE_SOURCE_DIR}/${owner}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    if(line MATCHES "[ \t]+([A-Za-z0-9_-]+)$")
      string(REPLACE "/" "_" key "${owner}_${CMAKE_MATCH_1}")
      if(NOT key IN_LIST sets)
        list(APPEND sets ${key})
        set(owner_${key} ${owner})
      endif()
      list(APPEND files_${key} ${path})
    endif()
  endforeach()
  foreach(key ${sets})
    set(owner ${owner_${key}})
    # src/<folder> makes vellory_<folder>, tests/<folder> makes tests_<folder>.
    string(REGEX REPLACE "^src/" "vellory_" target "${owner}")
    string(REGEX REPLACE "^tests/" "tests_" target "${target}")
    if(NOT TARGET ${target})
      message(FATAL_ERROR "cmake/unity-skip.txt: no target ${target} for the set ${key}")
    endif()
    set(content "")
    foreach(path ${files_${key}})
      string(APPEND content "#include \"${CMAKE_SOURCE_DIR}/${path}\"\n")
      set_source_files_properties(${CMAKE_SOURCE_DIR}/${path} DIRECTORY ${CMAKE_SOURCE_DIR}/${owner}
        PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
    set(combined ${CMAKE_BINARY_DIR}/unity-sets/${key}.cxx)
    # Written only when its list changes, so a configure run alone rebuilds nothing.
    file(CONFIGURE OUTPUT ${combined} CONTENT "${content}")
    target_sources(${target} PRIVATE ${combined})
    set_source_files_properties(${combined} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
