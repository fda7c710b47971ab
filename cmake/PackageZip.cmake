# The portable Windows zip: both programs, the licence and a short Japanese
# read-me at its top, in one folder named after the version. Nothing to
# install: unpack and run. Built by: cmake --build build-windows --target package

# Text files for Windows readers get CR LF line ends.
set(kolvane_windows_texts ${CMAKE_BINARY_DIR}/package)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE kolvane_license)
string(REPLACE "\n" "\r\n" kolvane_license "${kolvane_license}")
file(WRITE ${kolvane_windows_texts}/LICENSE.txt.new "${kolvane_license}")
configure_file(${kolvane_windows_texts}/LICENSE.txt.new ${kolvane_windows_texts}/LICENSE.txt COPYONLY)
install(FILES ${kolvane_windows_texts}/LICENSE.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/windows-readme-ja.txt DESTINATION . RENAME README-ja.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kolvane)
set(CPACK_PACKAGE_VENDOR "the kolvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kolvane-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
