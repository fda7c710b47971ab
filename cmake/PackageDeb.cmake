# The Debian package: cmake --build <dir> --target package writes
# kolvane_<version>_<arch>.deb with both programs, the desktop entry, the icons
# and the manual page of kolvane-pack.

# The manual page, compressed as Debian keeps them.
find_program(KOLVANE_GZIP gzip REQUIRED)
set(kolvane_man_page ${CMAKE_BINARY_DIR}/man/kolvane-pack.1.gz)
add_custom_command(
  OUTPUT ${kolvane_man_page}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND ${KOLVANE_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/docs/kolvane-pack.1 > ${kolvane_man_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/kolvane-pack.1
  COMMENT "Compressing the manual page of kolvane-pack"
  VERBATIM)
add_custom_target(kolvane_man_page ALL DEPENDS ${kolvane_man_page})
install(FILES ${kolvane_man_page} DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR kolvane)
set(CPACK_PACKAGE_CONTACT "kolvane developers <kolvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pack the text files of one folder into one file")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pick a folder, type an extension and press one button: every matching file
is appended, in name order, to alldata.<extension> in that folder, with line
ends made CR LF and every other byte kept (Shift_JIS text comes through
untouched). kolvane is the window (Qt 6), kolvane-pack the command-line
packer with the same rules.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Libraries from the programs themselves (Qt 6 among them); the window's texts
# ask for a gothic face that only the font package brings.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
include(CPack)
