# The Debian package: scripts/package-deb builds it with Debian's hardening
# flags in build-deb/; cmake --build <dir> --target package makes one from any
# build. kolvane_<version>-<revision>_<arch>.deb holds both programs, their
# manual pages, the desktop entry, the icons, the AppStream metainfo, the
# copyright file and the Debian changelog.

# Dates in the manual pages, the metainfo and the changelog are the date of the
# source: SOURCE_DATE_EPOCH when set, else the last commit's, else today.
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
string(TIMESTAMP KOLVANE_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP KOLVANE_RELEASE_MONTH "%Y-%m" UTC)
string(TIMESTAMP KOLVANE_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(CPACK_PACKAGE_NAME kolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(KOLVANE_DEB_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_PACKAGE_VENDOR "the kolvane developers")
# The project has no mail address of its own; lintian names this one
# (bogus-mail-host), and it stays until there is a real one.
set(CPACK_PACKAGE_CONTACT "kolvane developers <kolvane@localhost>")

find_program(KOLVANE_GZIP gzip REQUIRED)
set(kolvane_package_dir ${CMAKE_BINARY_DIR}/package)
set(kolvane_doc_dir share/doc/kolvane)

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

# The manual pages.
kolvane_configured_gz(${PROJECT_SOURCE_DIR}/docs/kolvane.1.in ${kolvane_package_dir}/man/kolvane.1)
kolvane_configured_gz(${PROJECT_SOURCE_DIR}/docs/kolvane-pack.1 ${kolvane_package_dir}/man/kolvane-pack.1)
# The Debian changelog of this version.
kolvane_configured_gz(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in ${kolvane_package_dir}/changelog.Debian)
add_custom_target(kolvane_package_files ALL DEPENDS
  ${kolvane_package_dir}/man/kolvane.1.gz ${kolvane_package_dir}/man/kolvane-pack.1.gz
  ${kolvane_package_dir}/changelog.Debian.gz)
install(FILES ${kolvane_package_dir}/man/kolvane.1.gz ${kolvane_package_dir}/man/kolvane-pack.1.gz
        DESTINATION share/man/man1)
install(FILES ${kolvane_package_dir}/changelog.Debian.gz DESTINATION ${kolvane_doc_dir})

# The copyright file in Debian's machine-readable form, its licence text taken
# from LICENSE (the paragraphs after the copyright line, each line indented,
# blank lines as " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE kolvane_license)
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" kolvane_license_text "${kolvane_license}")
string(REGEX REPLACE "\n+$" "" kolvane_license_text "${kolvane_license_text}")
string(REPLACE "\n\n" "\n.\n" kolvane_license_text "${kolvane_license_text}")
string(REPLACE "\n" "\n " kolvane_license_text " ${kolvane_license_text}")
file(WRITE ${kolvane_package_dir}/copyright.new
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kolvane

Files: *
Copyright: 2026 the kolvane developers
License: Expat
${kolvane_license_text}
")
configure_file(${kolvane_package_dir}/copyright.new ${kolvane_package_dir}/copyright COPYONLY)
install(FILES ${kolvane_package_dir}/copyright DESTINATION ${kolvane_doc_dir})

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
install(FILES ${kolvane_package_dir}/kolvane.metainfo.xml DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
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
