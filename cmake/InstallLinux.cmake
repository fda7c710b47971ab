# What a Linux install holds beside the programs (GNUInstallDirs places it):
# the manual pages, the AppStream metainfo and the bash completion; the desktop
# entry and the icons come from app/pictures. The Debian package is debian/'s
# (dpkg-buildpackage, scripts/package-deb), which adds the copyright and the
# changelog. `cmake --build <dir> --target package_source` packs the source tree
# alone, without build folders.

# Dates in the manual pages and the metainfo are the date of the source:
# SOURCE_DATE_EPOCH when set (dpkg-buildpackage sets it from debian/changelog),
# else the last commit's, else today.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE kolvane_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE kolvane_git_status ERROR_QUIET)
    if(kolvane_git_status EQUAL 0 AND kolvane_commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${kolvane_commit_time})
    endif()
  endif()
endif()
# ISO dates: man, groff and mandoc all read them in .TH.
string(TIMESTAMP KOLVANE_RELEASE_DATE "%Y-%m-%d" UTC)

find_program(KOLVANE_GZIP gzip REQUIRED)
set(kolvane_package_dir ${CMAKE_BINARY_DIR}/package)

# Writes IN configured with this build's version and dates to OUT, and OUT.gz
# beside it, compressed as Debian keeps them (no name, no time stamp).
function(kolvane_configured_gz in out)
  configure_file(${in} ${out} @ONLY)
  add_custom_command(
    OUTPUT ${out}.gz
    COMMAND ${KOLVANE_GZIP} -9 -n -f -k ${out}
    DEPENDS ${out}
    VERBATIM)
endfunction()

kolvane_configured_gz(${PROJECT_SOURCE_DIR}/docs/kolvane.1.in ${kolvane_package_dir}/man/kolvane.1)
kolvane_configured_gz(${PROJECT_SOURCE_DIR}/docs/kolvane-pack.1 ${kolvane_package_dir}/man/kolvane-pack.1)
add_custom_target(kolvane_manual_pages ALL DEPENDS
  ${kolvane_package_dir}/man/kolvane.1.gz ${kolvane_package_dir}/man/kolvane-pack.1.gz)
install(FILES ${kolvane_package_dir}/man/kolvane.1.gz ${kolvane_package_dir}/man/kolvane-pack.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The AppStream metainfo. AppStream takes screenshots by web address only: with
# KOLVANE_DOCS_URL (where docs/ is published) it names docs/screenshot.png there.
set(KOLVANE_DOCS_URL "" CACHE STRING "Web address of the published docs/ folder, for the AppStream screenshot")
set(KOLVANE_METAINFO_SCREENSHOTS "")
if(KOLVANE_DOCS_URL)
  set(KOLVANE_METAINFO_SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The window with a folder chosen</caption>
      <image>${KOLVANE_DOCS_URL}/screenshot.png</image>
    </screenshot>
  </screenshots>
")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/kolvane.metainfo.xml.in
               ${kolvane_package_dir}/kolvane.metainfo.xml @ONLY)
install(FILES ${kolvane_package_dir}/kolvane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The source tree alone, as package_source packs it: no build folder (any
# folder of build files, wherever CMake or the scripts put it), no Wine prefix,
# no version-control data.
set(CPACK_PACKAGE_NAME kolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the kolvane developers")
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME kolvane-${PROJECT_VERSION})
file(RELATIVE_PATH kolvane_binary_in_source ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
set(CPACK_SOURCE_IGNORE_FILES
  "/\\.git/" "/\\.git$" "/build[^/]*/" "/obj-[^/]*/" "/debian/\\.debhelper/" "/debian/kolvane/"
  "/debian/test-locales/" "/__pycache__/" "/CMakeCache\\.txt$" "/CMakeFiles/")
if(NOT kolvane_binary_in_source MATCHES "^\\.\\.")
  list(APPEND CPACK_SOURCE_IGNORE_FILES "/${kolvane_binary_in_source}/")
endif()
set(CPACK_GENERATOR TXZ)
include(CPack)
