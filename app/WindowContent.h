#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kolvane {

// What the main window shows, free of any toolkit: its title, client area and
// fonts, every control's name, kind, rectangle, texts, access key, role and start
// state, and the six separator lines. The Qt and the Win32 window both build
// from it, so each text of the window is written once. Texts are UTF-8.
class WindowContent {
public:
    // The controls, row by row from the top, as controls() holds them.
    enum class Control { L2, L0, FolSet, PackFolder, L1, Viewpattern, re_select, Fileview, SetupGo, SetupC };
    static constexpr std::size_t kControlCount = 10;
    static constexpr std::size_t kLineCount = 6;

    enum class Kind {
        Label,         // no border, text aligned left and top
        PictureButton, // a push button showing the folder picture and no caption
        TextField,     // single line, sunken border
        PushButton,
        FileList,      // one column of names, at most one selected, sunken border
    };
    // Which button Enter (Default) or Esc (Cancel) chooses.
    enum class Role { None, Default, Cancel };
    // Gothic: the face of gothicFace() at gothicPoints(). Dialog: the window's
    // own font, the platform's default dialog font.
    enum class Font { Gothic, Dialog };
    enum class LineColour {
        InactiveTitleBar, // the system colour of an inactive window's title bar
        Grey,             // RGB 128, 128, 128
        White,            // RGB 255, 255, 255
    };

    // Device pixels of the client area.
    struct Rect {
        int left;
        int top;
        int width;
        int height;
    };

    struct ControlDescription {
        Control control;
        std::string_view name; // the control's object name, "L(2)" for a member of an array
        Kind kind;
        Rect rect;
        // An ampersand marks the access key; the letter after it is underlined.
        std::string_view caption;
        std::string_view tooltip;
        char accessKey; // 0 for none
        Role role;
        Font font;
        int tabIndex;
        bool shownAtStart;
        bool enabledAtStart;
        bool wraps; // the text breaks into lines at the right edge
        // What a screen reader names the control by, where the toolkit asks for it.
        std::string_view accessibleName;
    };

    struct LineDescription {
        std::string_view name; // "bLine(3)"
        int y;
        LineColour colour;
    };

    static std::string_view title();
    static constexpr int kClientWidth = 562;
    static constexpr int kClientHeight = 209;

    static std::string_view gothicFace();
    static constexpr int kGothicPoints = 9;
    static constexpr int kGothicWeight = 400;
    static constexpr int kGothicCharSet = 128; // Shift_JIS

    // Each line is one pixel high and runs from kLineLeft over kLineWidth pixels.
    static constexpr int kLineLeft = 0;
    static constexpr int kLineWidth = 400;
    static std::string_view lineAccessibleName();

    // In row order (the order of Control).
    static const std::array<ControlDescription, kControlCount>& controls();
    static const ControlDescription& control(Control control);
    // By index: lines()[i] is bLine(i).
    static const std::array<LineDescription, kLineCount>& lines();
    // Every control by its tab index, the labels included.
    static std::array<Control, kControlCount> tabOrder();
};

} // namespace kolvane
