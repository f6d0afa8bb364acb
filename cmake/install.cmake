# Installed as any command-line tool is. On POSIX systems in the
# GNUInstallDirs layout: bin/console-client and
# bin/console-client-demo-server, their manual pages in share/man/man1, the
# license and the changelog in share/doc/console-client. On Windows in one
# folder, as a zip is unpacked: the two programs, a README of their own
# (how to start them, where the history lives), the license and the manual
# pages as HTML.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/documents.cmake)
if(WIN32)
  install(TARGETS console-client console-client-demo-server RUNTIME DESTINATION .)
  # With Windows line ends, for any editor there.
  configure_file(cmake/windows-README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY
    NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${MANUAL_PAGE_FILES} DESTINATION .)
else()
  install(TARGETS console-client console-client-demo-server
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${MANUAL_PAGE_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES cmake/debian-copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  install(FILES ${CHANGELOG_FILE} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Lintian's notes on what the package leaves as it is, and why: in the
  # package only (see CPACK_INSTALL_CMAKE_PROJECTS below), not in an install.
  install(FILES cmake/debian-lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME console-client
    COMPONENT debian EXCLUDE_FROM_ALL)
endif()

# The package: cpack from a Release build (the package preset for the
# .deb, windows-package for the zip). The .deb's dependencies are read off
# the binaries (dpkg-shlibdeps, in dpkg-dev).
set(CPACK_PACKAGE_NAME console-client)
set(CPACK_PACKAGE_VENDOR "The console-client developers")
# The project has no mail address: the contact is the authors' name as
# LICENSE gives it, rather than an address that reaches no one.
set(CPACK_PACKAGE_CONTACT "The console-client developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "console-client sends each line typed to a command server on a TCP port\n"
  "of the same machine and shows the reply until it ends with Ok or is\n"
  "Syntax error; a line that ends in > FILE writes its reply into FILE.\n"
  "It is used by hand, with line editing and a lasting history at a\n"
  "terminal, and from scripts. A demo command server comes with it.\n"
  "License: MIT.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
include(CPack)
