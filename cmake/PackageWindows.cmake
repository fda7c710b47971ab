# The Windows packages, both holding both programs, the licence and a short
# Japanese read-me (scripts/package-windows, or cmake --build build-windows
# --target package once makensis is installed):
# - the portable zip kolvane-<version>-windows-x64.zip, in one folder named
#   after the version: nothing to install, unpack and run;
# - the installer kolvane-<version>-windows-x64-setup.exe (NSIS, 64-bit,
#   Unicode, in the user's language where NSIS has it, Japanese included): a
#   licence page, C:\Program Files\kolvane, a Start-menu shortcut 「こるばーね」,
#   an uninstall entry; /S installs (and Uninstall.exe /S removes) silently.

# Text files for Windows readers get CR LF line ends.
set(kolvane_windows_texts ${CMAKE_BINARY_DIR}/package)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE kolvane_license)
string(REPLACE "\n" "\r\n" kolvane_license "${kolvane_license}")
file(WRITE ${kolvane_windows_texts}/LICENSE.txt.new "${kolvane_license}")
configure_file(${kolvane_windows_texts}/LICENSE.txt.new ${kolvane_windows_texts}/LICENSE.txt COPYONLY)
install(FILES ${kolvane_windows_texts}/LICENSE.txt DESTINATION .)
# The installer's licence page wraps lines itself: there each paragraph is one line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE kolvane_license_page)
string(REGEX REPLACE "([^\n])\n([^\n])" "\\1 \\2" kolvane_license_page "${kolvane_license_page}")
string(REPLACE "\n" "\r\n" kolvane_license_page "${kolvane_license_page}")
file(WRITE ${kolvane_windows_texts}/LICENSE-page.txt.new "${kolvane_license_page}")
configure_file(${kolvane_windows_texts}/LICENSE-page.txt.new ${kolvane_windows_texts}/LICENSE-page.txt COPYONLY)
# The read-me is README.ja.md as plain text, made at build time.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${kolvane_windows_texts}/README-ja.txt
  COMMAND Python3::Interpreter -B ${PROJECT_SOURCE_DIR}/packaging/windows/readme_text.py
          ${PROJECT_SOURCE_DIR}/README.ja.md ${kolvane_windows_texts}/README-ja.txt
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/readme_text.py ${PROJECT_SOURCE_DIR}/README.ja.md
  COMMENT "Writing README-ja.txt from README.ja.md"
  VERBATIM)
add_custom_target(kolvane_windows_readme ALL DEPENDS ${kolvane_windows_texts}/README-ja.txt)
install(FILES ${kolvane_windows_texts}/README-ja.txt DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME kolvane)
set(CPACK_PACKAGE_VENDOR "the kolvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kolvane-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
# What differs between the two (the zip's top folder, the installer's name).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageWindowsGenerators.cmake)

# The default 32-bit installer cannot start on a 64-bit-only Windows (nor under
# wine64). CPack's own options page (PATH, a desktop icon) speaks English only,
# so it is skipped: its display ends the page before it is shown, and its
# defaults (no PATH change, no desktop icon) stand.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
!macroundef MUI_INSTALLOPTIONS_DISPLAY
!macro MUI_INSTALLOPTIONS_DISPLAY FILE
  Abort
!macroend")
set(CPACK_NSIS_PACKAGE_NAME "こるばーね")
set(CPACK_NSIS_DISPLAY_NAME "こるばーね")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kolvane)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY kolvane)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_RESOURCE_FILE_LICENSE ${kolvane_windows_texts}/LICENSE-page.txt)
set(CPACK_NSIS_MENU_LINKS kolvane.exe "こるばーね")
set(CPACK_NSIS_INSTALLED_ICON_NAME kolvane.exe)
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/app/windows/kolvane.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/app/windows/kolvane.ico)
set(CPACK_NSIS_COMPRESSOR lzma)
include(CPack)
