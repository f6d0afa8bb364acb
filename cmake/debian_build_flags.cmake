# The distribution's build flags, as a Debian package is built with them
# (dpkg-buildflags, in dpkg-dev), with all of its hardening: fortified
# functions, the stack protector, read-only relocations bound at start
# (relro, bind-now) and a position-independent executable. They go before
# the build type's own flags, so that Release keeps its -O3.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_CXX_FLAGS " ${flags_CPPFLAGS} ${flags_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${flags_LDFLAGS}")
message(STATUS "Debian build flags: ${flags_CPPFLAGS} ${flags_CXXFLAGS} ${flags_LDFLAGS}")
