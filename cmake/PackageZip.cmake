# The portable Windows zip: both programs and a short Japanese read-me at its
# top, in one folder named after the version. Nothing to install: unpack and run.
# Built by: cmake --build build-windows --target package
install(FILES ${PROJECT_SOURCE_DIR}/docs/windows-readme-ja.txt DESTINATION . RENAME README-ja.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kolvane)
set(CPACK_PACKAGE_VENDOR kolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kolvane-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
