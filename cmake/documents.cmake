# The documents as they are installed. On POSIX systems the manual pages
# and the changelog are compressed with gzip -9n (man reads them so, and
# Debian asks for it); on Windows the manual pages are rendered as HTML by
# mandoc, since a Windows user has no man, or where mandoc is missing
# installed as their sources. Sets MANUAL_PAGE_FILES and, on POSIX
# systems, CHANGELOG_FILE: the files to install.

# Writes SOURCE into the build's documents/ folder as NAME, in FORM (see
# render_document.cmake) by TOOL, as part of every build; appends the file
# written to the list named OUT.
function(add_document form tool source name out)
  set(output ${PROJECT_BINARY_DIR}/documents/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DFORM=${form} -DTOOL=${tool} -DSOURCE=${source}
      -DOUTPUT=${output} -P ${PROJECT_SOURCE_DIR}/cmake/render_document.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/render_document.cmake
    COMMENT "Document ${name}"
    VERBATIM)
  add_custom_target(document.${name} ALL DEPENDS ${output})
  set(${out} ${${out}} ${output} PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/documents)
set(MANUAL_PAGE_FILES "")
set(manual_pages console-client console-client-demo-server)
if(WIN32)
  find_program(MANDOC mandoc)
  if(NOT MANDOC)
    message(STATUS "mandoc not found: the manual pages are installed as their sources")
  endif()
  foreach(page IN LISTS manual_pages)
    if(MANDOC)
      add_document(html ${MANDOC} ${PROJECT_SOURCE_DIR}/man/${page}.1 ${page}.1.html
        MANUAL_PAGE_FILES)
    else()
      list(APPEND MANUAL_PAGE_FILES ${PROJECT_SOURCE_DIR}/man/${page}.1)
    endif()
  endforeach()
else()
  find_program(GZIP gzip)
  if(NOT GZIP)  # find_program's REQUIRED is newer than our minimum CMake
    message(FATAL_ERROR "gzip not found: it compresses the manual pages")
  endif()
  foreach(page IN LISTS manual_pages)
    add_document(gzip ${GZIP} ${PROJECT_SOURCE_DIR}/man/${page}.1 ${page}.1.gz
      MANUAL_PAGE_FILES)
  endforeach()
  set(CHANGELOG_FILE "")
  add_document(gzip ${GZIP} ${PROJECT_SOURCE_DIR}/cmake/debian-changelog changelog.gz
    CHANGELOG_FILE)
endif()
