#pragma once

// Resource and control identifiers of the Windows program, shared by its
// resource script, the window and the window's tests.

// Icons. The window icon has the lowest number, so it is the program file's first icon.
#define IDI_KOLVANE 1
#define IDI_FOLDER 2

// Controls of the main window. The pack and exit buttons carry the numbers the
// dialog manager gives Enter and Esc.
#define IDC_SETUPGO 1 /* IDOK */
#define IDC_SETUPC 2  /* IDCANCEL */
#define IDC_L0 100
#define IDC_L1 101
#define IDC_L2 102
#define IDC_FOLSET 110
#define IDC_PACKFOLDER 111
#define IDC_VIEWPATTERN 112
#define IDC_RE_SELECT 113
#define IDC_FILEVIEW 114
#define IDC_BLINE0 120 /* bLine(i) is IDC_BLINE0 + i */
