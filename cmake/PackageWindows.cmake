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
# wine64). CPack's own options page (PATH, a desktop icon) speaks English only:
# in its place stands a page of ours, in Japanese, with one box, off by
# default: the folder of kolvane-pack.exe added to the user's PATH (/PATH does
# the same for /S). CPack's own choices stay at their defaults (no PATH change
# of its own, no desktop icon). The Back and Next buttons grow by a third to the
# left: NSIS makes them 50 dialog units wide, too narrow for 「インストール(I)」.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
!include nsDialogs.nsh
!include FileFunc.nsh
Var KolvanePath
Var KolvanePathBox
!macroundef MUI_INSTALLOPTIONS_DISPLAY
!macro MUI_INSTALLOPTIONS_DISPLAY FILE
  Call KolvaneOptionsPage
!macroend
Function KolvaneOptionsPage
  !insertmacro MUI_HEADER_TEXT 'インストール オプション' 'kolvane-pack をコマンド ラインから使う方法を選んでください。'
  nsDialogs::Create 1018
  Pop $0
  \\\${NSD_CreateCheckbox} 0 0 100% 12u 'kolvane-pack.exe のフォルダーをユーザーの PATH に追加する(&A)'
  Pop $KolvanePathBox
  StrCmp $KolvanePath 1 0 +2
    \\\${NSD_Check} $KolvanePathBox
  \\\${NSD_OnClick} $KolvanePathBox KolvanePathClicked
  \\\${NSD_CreateLabel} 0 20u 100% 40u '追加すると、コマンド プロンプトや PowerShell で kolvane-pack と入力するだけで起動できます。新しく開いたウィンドウから有効になります。'
  Pop $0
  nsDialogs::Show
FunctionEnd
Function KolvanePathClicked
  Pop $0
  \\\${NSD_GetState} $KolvanePathBox $KolvanePath
FunctionEnd
!macro KolvaneWiderButtons UN
Function \\\${UN}KolvaneWiderButtons
  System::Call '*(i,i,i,i) p .r1'
  GetDlgItem $0 $HWNDPARENT 1
  System::Call 'user32::GetWindowRect(p r0, p r1)'
  System::Call 'user32::MapWindowPoints(p 0, p $HWNDPARENT, p r1, i 2)'
  System::Call '*$1(i .r2, i .r3, i .r4, i .r5)'
  IntOp $6 $4 - $2
  IntOp $7 $6 / 3
  IntOp $8 $2 - $7
  IntOp $9 $6 + $7
  IntOp $5 $5 - $3
  System::Call 'user32::SetWindowPos(p r0, p 0, i r8, i r3, i r9, i r5, i 0x14)'
  GetDlgItem $0 $HWNDPARENT 3
  System::Call 'user32::GetWindowRect(p r0, p r1)'
  System::Call 'user32::MapWindowPoints(p 0, p $HWNDPARENT, p r1, i 2)'
  System::Call '*$1(i .r2, i .r3)'
  IntOp $2 $2 - $7
  System::Call 'user32::SetWindowPos(p r0, p 0, i r2, i r3, i 0, i 0, i 0x15)'
  System::Free $1
FunctionEnd
!macroend
!insertmacro KolvaneWiderButtons ''
!insertmacro KolvaneWiderButtons 'un.'
!define MUI_CUSTOMFUNCTION_GUIINIT KolvaneWiderButtons
!define MUI_CUSTOMFUNCTION_UNGUIINIT un.KolvaneWiderButtons")
# The setup program's own version information, as Explorer's properties show it.
string(APPEND CPACK_NSIS_DEFINES "
VIProductVersion ${PROJECT_VERSION}.0
VIFileVersion ${PROJECT_VERSION}.0
VIAddVersionKey /LANG=1041 ProductName 'こるばーね'
VIAddVersionKey /LANG=1041 ProductVersion '${PROJECT_VERSION}'
VIAddVersionKey /LANG=1041 FileVersion '${PROJECT_VERSION}'
VIAddVersionKey /LANG=1041 FileDescription 'こるばーね セットアップ'
VIAddVersionKey /LANG=1041 CompanyName 'the kolvane developers'
VIAddVersionKey /LANG=1041 LegalCopyright 'Copyright (c) the kolvane developers (MIT License)'
!define MUI_FINISHPAGE_RUN_TEXT 'こるばーね を起動'
BrandingText 'こるばーね ${PROJECT_VERSION}'")
# The pictures are drawn from the window icon's art (installer_pictures.py), and
# the line at the foot of every page names the program rather than NSIS.
set(kolvane_installer_welcome ${kolvane_windows_texts}/installer-welcome.bmp)
set(kolvane_installer_header ${kolvane_windows_texts}/installer-header.bmp)
add_custom_command(
  OUTPUT ${kolvane_installer_welcome} ${kolvane_installer_header}
  COMMAND Python3::Interpreter -B ${PROJECT_SOURCE_DIR}/packaging/windows/installer_pictures.py
          ${PROJECT_SOURCE_DIR}/app/pictures ${kolvane_installer_welcome} ${kolvane_installer_header}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/installer_pictures.py
          ${PROJECT_SOURCE_DIR}/app/pictures/kolvane_icon.py
  COMMENT "Drawing the installer's pictures"
  VERBATIM)
add_custom_target(kolvane_installer_pictures ALL DEPENDS ${kolvane_installer_welcome} ${kolvane_installer_header})
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${kolvane_installer_welcome})
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${kolvane_installer_welcome})
set(CPACK_NSIS_MUI_HEADERIMAGE ${kolvane_installer_header})
# The finish page offers to start the window (its box, in Japanese, above).
set(CPACK_NSIS_MUI_FINISHPAGE_RUN kolvane.exe)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME "こるばーね")
set(CPACK_NSIS_DISPLAY_NAME "こるばーね")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kolvane)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY kolvane)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_RESOURCE_FILE_LICENSE ${kolvane_windows_texts}/LICENSE-page.txt)
set(CPACK_NSIS_MENU_LINKS kolvane.exe "こるばーね")
# Explorer's 「送る」 menu: a folder sent to it opens the window with that folder chosen.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "CreateShortCut '$SENDTO\\\\こるばーね.lnk' '$INSTDIR\\\\kolvane.exe'")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Delete '$SENDTO\\\\こるばーね.lnk'")
set(CPACK_NSIS_INSTALLED_ICON_NAME kolvane.exe)
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/app/windows/kolvane.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/app/windows/kolvane.ico)
set(CPACK_NSIS_COMPRESSOR lzma)
# The Start menu's uninstall shortcut in Japanese (CPack names it Uninstall.lnk);
# kolvane-pack found by name where Windows looks programs up (App Paths: the Run
# box, Start-Process, ShellExecute); and the vendor's registry key removed with
# the program's when nothing else is left in it.
set(kolvane_uninstall_link "$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\こるばーね のアンインストール.lnk")
set(kolvane_app_paths "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\kolvane-pack.exe")
# CPack's steps after the files print English lines ("Set install registry
# entry ..."): the details list shows the files being put in place, then
# nothing until the end.
set(CPACK_NSIS_FULL_INSTALL "File /r '\\\${INST_DIR}\\\\*.*'
  SetDetailsPrint none")
string(APPEND CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  SetDetailsPrint both
  \\\${GetParameters} $0
  ClearErrors
  \\\${GetOptions} $0 '/PATH' $1
  IfErrors +2 0
    StrCpy $KolvanePath 1
  StrCmp $KolvanePath 1 0 kolvane_path_done
    StrCpy $ADD_TO_PATH_ALL_USERS 0
    Push '$INSTDIR'
    Call AddToPath
    WriteRegStr SHCTX 'Software\\\\the kolvane developers\\\\kolvane' 'UserPath' '1'
  kolvane_path_done:
  Rename '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Uninstall.lnk' '${kolvane_uninstall_link}'
  WriteRegStr SHCTX '${kolvane_app_paths}' '' '$INSTDIR\\\\kolvane-pack.exe'
  WriteRegStr SHCTX '${kolvane_app_paths}' 'Path' '$INSTDIR'")
string(APPEND CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  ReadRegStr $0 SHCTX 'Software\\\\the kolvane developers\\\\kolvane' 'UserPath'
  StrCmp $0 1 0 kolvane_unpath_done
    StrCpy $ADD_TO_PATH_ALL_USERS 0
    Push '$INSTDIR'
    Call un.RemoveFromPath
  kolvane_unpath_done:
  DeleteRegKey SHCTX '${kolvane_app_paths}'")
string(APPEND CPACK_NSIS_DELETE_ICONS_EXTRA "
  Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\こるばーね のアンインストール.lnk'
  DeleteRegKey /ifempty SHCTX 'Software\\\\the kolvane developers'")
include(CPack)
