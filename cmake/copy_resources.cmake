# Makes the build's resources hold what setup fetched and what the source tree holds, and nothing
# else: a model setup no longer keeps leaves the build too. The source tree's file wins on a name.
#   cmake -DSETUP=<.deps/resources> -DTREE=<resources> -DTO=<build/resources> -P copy_resources.cmake
# A folder that is missing (setup not run yet) adds nothing.
cmake_minimum_required(VERSION 3.20)
if(NOT DEFINED SETUP OR NOT DEFINED TREE OR NOT DEFINED TO)
  message(FATAL_ERROR "copy_resources: SETUP, TREE and TO are needed")
endif()

file(MAKE_DIRECTORY "${TO}")
set(wanted "")
foreach(from IN ITEMS "${SETUP}" "${TREE}")
  if(NOT IS_DIRECTORY "${from}")
    continue()
  endif()
  file(GLOB_RECURSE held LIST_DIRECTORIES true RELATIVE "${from}" "${from}/*")
  list(APPEND wanted ${held})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_directory "${from}" "${TO}" RESULT_VARIABLE copied)
  if(NOT copied EQUAL 0)
    message(FATAL_ERROR "copy_resources: could not copy ${from} to ${TO}")
  endif()
endforeach()

# What no folder holds any more goes: files and links first, then the folders they leave.
file(GLOB_RECURSE present LIST_DIRECTORIES true RELATIVE "${TO}" "${TO}/*")
list(SORT present)
list(REVERSE present) # a folder's items before the folder
foreach(item IN LISTS present)
  if(item IN_LIST wanted)
    continue()
  endif()
  if(IS_DIRECTORY "${TO}/${item}" AND NOT IS_SYMLINK "${TO}/${item}")
    file(GLOB left "${TO}/${item}/*")
    if(left STREQUAL "")
      file(REMOVE_RECURSE "${TO}/${item}")
    endif()
  else()
    file(REMOVE "${TO}/${item}")
  endif()
endforeach()
