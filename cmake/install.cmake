# Installed as any command-line tool is, in the GNUInstallDirs layout:
# bin/console-client and bin/console-client-demo-server, their manual pages
# in share/man/man1, the license in share/doc/console-client/copyright.
include(GNUInstallDirs)
install(TARGETS console-client console-client-demo-server
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/console-client.1 man/console-client-demo-server.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES cmake/debian-copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# cpack -G DEB, from a Release build. The dependencies are read off the
# binaries (dpkg-shlibdeps, in dpkg-dev): libc alone where the C++ runtime
# and libedit are linked in, libedit2 and the rest where they are not.
set(CPACK_PACKAGE_NAME console-client)
set(CPACK_PACKAGE_VENDOR "The console-client developers")
set(CPACK_PACKAGE_CONTACT "The console-client developers <console-client@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "console-client sends each line typed to a command server on a TCP port\n"
  "of the same machine and shows the reply until it ends with Ok or is\n"
  "Syntax error; a line that ends in > FILE writes its reply into FILE.\n"
  "It is used by hand, with line editing and a lasting history at a\n"
  "terminal, and from scripts. A demo command server comes with it.\n"
  "License: MIT.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
include(CPack)
