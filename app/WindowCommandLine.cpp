/*
 * Sorts the program's arguments into a request for help, for the version, for a starting folder or
 * for nothing, and supplies the texts for the answers. The decision is kept apart from the output:
 * decide() only looks at the arguments, while answer() acts on its result, picks the language and
 * writes to the given stream. A folder request is not answered here but left to the caller, which
 * goes on to open the window.
 */
#include "app/WindowCommandLine.h"

#include "platform/text/MessagesLocale.h"

#include <vector>

#ifndef KOLVANE_VERSION
#error "KOLVANE_VERSION must be defined by the build"
#endif

namespace kolvane {

WindowCommandLine::Decision WindowCommandLine::decide(std::span<const std::string_view> arguments,
                                                     Convention convention)
{
    // Options are looked for in a pass of their own, so that one standing after a folder still
    // wins: "music --version" gives version, not the folder "music". A "--" ends this pass.
    for (const std::string_view argument : arguments) {
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h" || (convention == Convention::windows && argument == "/?"))
            return {Request::help, {}};
        if (argument == "--version")
            return {Request::version, {}};
    }
    // This pass starts again from the front, so it also reaches what follows "--": for "-- --help"
    // the folder is "--help". The returned view refers to the caller's characters, which must
    // outlive the decision.
    for (const std::string_view argument : arguments) {
        if (argument == "--")
            continue;
        if (argument.empty())
            break;
        return {Request::folder, argument};
    }
    return {};
}

std::optional<int> WindowCommandLine::answer(int argc, char** argv, std::FILE* out)
{
    // With argc 0 there is no program name to skip, and the range stays empty instead of starting
    // past its end.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string text;
    switch (decide(arguments, Convention::posix).request) {
    case Request::help:
        text = help(MessagesLocale::japanese());
        break;
    case Request::version:
        text = version(MessagesLocale::japanese());
        break;
    case Request::folder:
    case Request::none:
        return std::nullopt;
    }
    std::fputs(text.c_str(), out);
    // Output may be buffered, so a failed write can show up only at the flush; ferror also catches
    // one that happened earlier. Either gives exit status 1.
    return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 1;
}

std::string WindowCommandLine::help(bool japanese)
{
    if (japanese) {
        return "使い方: kolvane [--help | --version | フォルダ]\n"
               "こるばーねのウィンドウを開きます。フォルダを選び、拡張子を入力して「こるばーね」\n"
               "を押すと、名前がその拡張子で終わるファイルを、同じフォルダの alldata.拡張子 に\n"
               "パックします。ウィンドウを使わずにパックするには kolvane-pack を使います\n"
               "(kolvane-pack --help を参照)。フォルダを与えると、そのフォルダを選んだところから\n"
               "始めます。\n"
               "\n"
               "  -h, --help     このヘルプを表示して終了する\n"
               "      --version  バージョンとライセンスを表示して終了する\n";
    }
    return "Usage: kolvane [--help | --version | FOLDER]\n"
           "Opens the kolvane window: choose a folder, type an extension and press\n"
           "\"こるばーね\" to pack the folder's files of that extension into\n"
           "alldata.<extension> in the same folder. kolvane-pack packs the same way\n"
           "without a window (see kolvane-pack --help). Given a FOLDER, the window\n"
           "starts with that folder chosen.\n"
           "\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and the licence and exit\n";
}

std::string WindowCommandLine::windowsHelp()
{
    // A message box wraps long lines and draws in a proportional font: one
    // paragraph, and no columns to line up.
    return "使い方: kolvane.exe [フォルダ]\n"
           "\n"
           "こるばーねのウィンドウを開きます。フォルダを選び、拡張子を入力して「こるばーね」を押すと、"
           "名前がその拡張子で終わるファイルを、同じフォルダの alldata.拡張子 にパックします。"
           "ウィンドウを使わずにパックするには kolvane-pack を使います (kolvane-pack --help を参照)。"
           "フォルダを与えると、そのフォルダを選んだところから始めます。\n"
           "\n"
           "/?、-h、--help: このヘルプを表示して終了する\n"
           "--version: バージョンとライセンスを表示して終了する";
}

std::string WindowCommandLine::version(bool japanese)
{
    // The version macro must expand to a string literal, since it is joined to its neighbours at
    // compile time.
    std::string text = "kolvane " KOLVANE_VERSION "\n"
                       "Copyright (c) the kolvane developers\n";
    text += japanese ? "MIT ライセンスのもとで自由に使用・複製・改変・再配布できます。無保証です。\n"
                     : "Free software under the MIT License: use, copy, change and share it freely.\n"
                       "There is NO WARRANTY.\n";
    return text;
}

std::string WindowCommandLine::noDisplay(bool japanese, const char* display)
{
    // The null test has to come first, as the second test reads through the pointer; past this
    // point display can be made into a string.
    if (display == nullptr || *display == '\0') {
        return japanese ? "kolvane: ウィンドウを開けません: ディスプレイがありません (DISPLAY が設定されていません)"
                        : "kolvane: cannot open the window: no display (DISPLAY is not set)";
    }
    return japanese ? "kolvane: ウィンドウを開けません: ディスプレイ " + std::string(display) + " に接続できません"
                    : "kolvane: cannot open the window: cannot connect to display " + std::string(display);
}

} // namespace kolvane
