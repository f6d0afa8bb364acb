# The line editor at a terminal: libedit where pkg-config finds it (Debian:
# libedit-dev), plain reading otherwise. Sets LIBEDIT_FOUND, and makes the
# target line_editor_library to link (terminal/ picks its sources).
#
# With LINK_LINE_EDITOR_STATICALLY (on in Release builds), libedit and the
# libraries it needs are linked in from their static archives where all of
# them are at hand: the dynamic loader then has only the C library to map,
# which brings the start-up close to a plain C program's.
option(WITH_LIBEDIT "Use libedit for line editing at a terminal, when found" ON)
add_library(line_editor_library INTERFACE)
if(WIN32)
  return()  # the Windows console's line editor is our own, over the console's events
endif()

if(WITH_LIBEDIT)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(LIBEDIT QUIET libedit)
  endif()
endif()
if(NOT LIBEDIT_FOUND)
  if(WITH_LIBEDIT)
    message(WARNING "libedit not found: line editing is off at a terminal "
      "(arrow keys, history). Install libedit-dev (Debian) and configure again.")
  else()
    message(STATUS "Line editor: off (WITH_LIBEDIT=OFF)")
  endif()
  return()
endif()
target_include_directories(line_editor_library INTERFACE ${LIBEDIT_INCLUDE_DIRS})

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(static_default ON)
else()
  set(static_default OFF)
endif()
option(LINK_LINE_EDITOR_STATICALLY "Link libedit from its static archives" ${static_default})
if(LINK_LINE_EDITOR_STATICALLY)
  set(archives "")
  foreach(name IN LISTS LIBEDIT_STATIC_LIBRARIES)
    find_library(archive_${name} NAMES lib${name}.a HINTS ${LIBEDIT_STATIC_LIBRARY_DIRS})
    if(NOT archive_${name})
      message(STATUS "Line editor: lib${name}.a not found, libedit is linked dynamically")
      set(archives "")
      break()
    endif()
    list(APPEND archives ${archive_${name}})
  endforeach()
  if(archives)
    message(STATUS "Line editor: libedit, linked statically")
    target_link_libraries(line_editor_library INTERFACE ${archives})
    return()
  endif()
endif()
message(STATUS "Line editor: libedit, linked dynamically")
target_link_directories(line_editor_library INTERFACE ${LIBEDIT_LIBRARY_DIRS})
target_link_libraries(line_editor_library INTERFACE ${LIBEDIT_LIBRARIES})
