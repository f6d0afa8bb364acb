# The README's one apt-get install line names the packages of
# .ci/packages, in the same order: cmake -DSOURCE=DIR -P this file.
file(READ ${SOURCE}/.ci/packages list)
string(REGEX REPLACE "#[^\n]*" "" list "${list}")
string(REGEX REPLACE "[ \t\n]+" " " list "${list}")
string(STRIP "${list}" list)

file(STRINGS ${SOURCE}/README.md lines REGEX "apt-get install ")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "README.md has ${count} apt-get install lines, not one")
endif()
string(REGEX REPLACE ".*apt-get install --no-install-recommends " "" named "${lines}")
string(STRIP "${named}" named)
if(NOT named STREQUAL list)
  message(FATAL_ERROR "README.md installs\n  ${named}\nbut .ci/packages lists\n  ${list}")
endif()
