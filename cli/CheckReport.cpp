/*
 * Turns the findings on a folder into text, either sentences in Japanese or English or one line of
 * JSON, and returns it without printing. Both forms walk the report the same way: an entry for
 * each file with its notes, then a summary of the joined output. The notes come from two functions
 * that test the same conditions in the same order, one giving codes and one giving sentences, so a
 * condition changed in one has to be changed in the other. Names in the sentences pass through the
 * caller's show function, while the JSON form checks names for UTF-8 itself and escapes those that
 * fail.
 */
#include "cli/CheckReport.h"

#include "cli/CliWording.h"
#include "cli/TerminalText.h"
#include "platform/text/Utf8.h"

#include <cstdio>

namespace kolvane {

namespace {

std::string number(std::uint64_t value)
{
    return std::to_string(value);
}

// A JSON string of text, which must be UTF-8.
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Unsigned, because where char is signed a UTF-8 byte such as 0xE3 would be negative, pass
        // the test for < 0x20 below and be escaped as a control character.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                // Six characters and the NUL take 7 of the 8.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Two lower-case digits for each byte, the high half first: 0x8F gives 8 and 15, so "8f".
std::string hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// "key":"text", with "key_bytes":"hex" beside it where the text is no UTF-8.
std::string nameFields(std::string_view key, std::string_view text)
{
    // The result has no comma at either end; the caller sets those. For the key "name" and the
    // bytes 83 41, which are no UTF-8, the "name" field holds an escaped form to read and
    // "name_bytes" holds "8341", from which a program can rebuild the exact name.
    if (Utf8::isValid(text))
        return quoted(key) + ":" + quoted(text);
    return quoted(key) + ":" + quoted(TerminalText::escaped(text)) + "," + quoted(std::string(key) + "_bytes") + ":" +
           quoted(hex(text));
}

std::string_view boolean(bool value)
{
    return value ? "true" : "false";
}

// The notes of one file, as codes for programs.
std::vector<std::string_view> noteCodes(const FileCheck& file)
{
    // The views point to string literals, so they stay valid after the function returns. A file
    // may get several codes, or none.
    std::vector<std::string_view> codes;
    if (!file.read.ok())
        codes.push_back("unreadable");
    if (file.wide)
        codes.push_back("wide-text-refused");
    if (file.isOutput)
        codes.push_back("output-is-input");
    if (file.bomInside)
        codes.push_back("bom-inside-output");
    if (file.lfStays)
        codes.push_back("lf-stays-lf");
    if (file.text.encoding == TextEncoding::Binary)
        codes.push_back("binary");
    if (file.text.invalid > 0)
        codes.push_back("invalid-bytes");
    if (file.text.tie)
        codes.push_back("cp932-or-euc-jp");
    // An empty file has no last line to end, so it gets no note. Unreadable files and wide text
    // are left out because the pack refuses them and converts none of their lines.
    if (file.read.ok() && file.text.bytes > 0 && !file.wide && !file.text.lastLineEnds)
        codes.push_back("last-line-gains-crlf");
    if (file.read.ok() && !file.wide && file.text.cr > 0)
        codes.push_back("cr-becomes-crlf");
    return codes;
}

// The notes of one file, in words.
std::vector<std::string> noteWords(const FileCheck& file, bool ja)
{
    std::vector<std::string> notes;
    const std::string encoding(CheckReport::encodingName(file.text.encoding));
    // Passes the failure on in the same language as the rest of the note.
    if (!file.read.ok())
        notes.push_back((ja ? "読み込めません: " : "cannot be read: ") +
                        CliWording(ja ? Language::Japanese : Language::English).reason(file.read));
    if (file.wide) {
        // The family may be read only under this test, as wide is empty for other files.
        const std::string family(TextClassifier::wideFamily(*file.wide));
        notes.push_back(ja ? family + " のテキストです。連結すると文字が壊れるため、パックしません"
                           : family + " text: joined as bytes its characters would break, so the pack refuses");
    }
    if (file.isOutput)
        notes.push_back(ja ? "出力ファイルそのものです。その内容が自身の末尾にもう一度書き足されます"
                           : "this is the output itself: its content is appended to its own end once more");
    if (file.bomInside)
        notes.push_back(ja ? "先頭の BOM が出力の途中 (このファイルの始まり) に入ります"
                           : "its BOM lands inside the output, where this file starts");
    if (file.lfStays)
        notes.push_back(ja ? "LF だけの改行 " + number(file.text.lf) +
                                 " 個は改行と見なされず LF のまま残り、ファイルの末尾に CR LF が付きます"
                           : number(file.text.lf) +
                                 " LF-only line ends are no line ends to the pack: they stay LF, and CR LF is added at the file's end");
    if (file.text.encoding == TextEncoding::Binary)
        notes.push_back(ja ? "NUL を含むバイナリです。CR の後に LF が足されるほかはそのまま連結されます"
                           : "binary (it holds NUL bytes): joined as it is, but an LF is added after each lone CR");
    // Names the encoding the bytes were judged by, since the count means nothing without it: "3
    // bytes are not valid utf-8".
    if (file.text.invalid > 0)
        notes.push_back(ja ? encoding + " として読めないバイトが " + number(file.text.invalid) + " 個あります"
                           : number(file.text.invalid) + " bytes are not valid " + encoding);
    if (file.text.tie)
        notes.push_back(ja ? "cp932 とも euc-jp とも読めます (cp932 と見なしました)"
                           : "cp932, euc-jp possible (taken as cp932)");
    if (file.read.ok() && file.text.bytes > 0 && !file.wide && !file.text.lastLineEnds)
        notes.push_back(ja ? "最後の行に改行がないため、CR LF が付きます" : "its last line has no line end: it gains CR LF");
    if (file.read.ok() && !file.wide && file.text.cr > 0)
        notes.push_back(ja ? "CR だけの改行 " + number(file.text.cr) + " 個は CR LF になります"
                           : number(file.text.cr) + " CR-only line ends become CR LF");
    return notes;
}

// For a UTF-8 file with a BOM this gives "utf-8 with BOM" in English; the encoding's name itself
// is the same in both languages.
std::string encodingWords(const TextClass& text, bool ja)
{
    std::string words(CheckReport::encodingName(text.encoding));
    if (text.bom)
        words += ja ? " (BOM 付き)" : " with BOM";
    return words;
}

} // namespace

std::string_view CheckReport::encodingName(TextEncoding encoding)
{
    // No default case, so that a compiler can warn when an encoding is added without a name. The
    // return after the switch serves a value outside the list.
    switch (encoding) {
    case TextEncoding::Empty: return "empty";
    case TextEncoding::Ascii: return "ascii";
    case TextEncoding::Utf8: return "utf-8";
    case TextEncoding::Cp932: return "cp932";
    case TextEncoding::EucJp: return "euc-jp";
    case TextEncoding::Utf16Le: return "utf-16le";
    case TextEncoding::Utf16Be: return "utf-16be";
    case TextEncoding::Utf32Le: return "utf-32le";
    case TextEncoding::Utf32Be: return "utf-32be";
    case TextEncoding::Binary: return "binary";
    }
    return "binary";
}

// Builds the entries for the files, a blank line, what the output would hold, and last a verdict
// on the pack. The report is only read, and show must be callable, as it is used for the output
// path even when there are no files.
std::string CheckReport::words(const FolderReport& report, const ShowName& show, Language language)
{
    const bool ja = language == Language::Japanese;
    std::string out;
    for (const FileCheck& file : report.files) {
        out += show(file.name);
        // An unreadable file gets its bare name here, without counts; the reason follows among its
        // notes.
        if (file.read.ok()) {
            const TextClass& t = file.text;
            if (ja) {
                out += ": " + encodingWords(t, ja) + "、" + number(t.bytes) + " バイト、CR LF " + number(t.crlf) +
                       "・LF " + number(t.lf) + "・CR " + number(t.cr);
                // Nothing is said of the last line of an empty file, which has none.
                if (t.bytes > 0)
                    out += t.lastLineEnds ? "、最後の行は改行で終わる" : "、最後の行に改行なし";
            } else {
                out += ": " + encodingWords(t, ja) + ", " + number(t.bytes) + " bytes, CR LF " + number(t.crlf) +
                       ", LF " + number(t.lf) + ", CR " + number(t.cr);
                if (t.bytes > 0)
                    out += t.lastLineEnds ? ", last line ended" : ", last line not ended";
            }
        }
        out += "\n";
        for (const std::string& note : noteWords(file, ja))
            out += "  - " + note + "\n";
    }

    out += "\n";
    out += ja ? "出力 " + show(report.outputPath) + " に入るもの: " : "The output " + show(report.outputPath) + " would hold: ";
    if (report.encodings.empty()) {
        out += ja ? "なし (空)" : "nothing (empty)";
    } else {
        // The comma goes before each name but the first, giving for example "ascii, utf-8".
        for (std::size_t i = 0; i < report.encodings.size(); ++i)
            out += (i > 0 ? ", " : "") + std::string(encodingName(report.encodings[i]));
    }
    out += "\n";
    if (report.mixed)
        out += ja ? "  - 文字コードが混在します。一つの文字コードでは全体を正しく読めません\n"
                  : "  - mixed encodings: no single encoding reads the whole output right\n";
    // The summary counts files, not places in them: a file with 40 LF-only line ends adds 1 to
    // lfs, and its 40 stands in its own note.
    std::size_t boms = 0, lfs = 0;
    bool output = false;
    for (const FileCheck& file : report.files) {
        boms += file.bomInside ? 1 : 0;
        lfs += file.lfStays ? 1 : 0;
        output = output || file.isOutput;
    }
    if (boms > 0)
        out += ja ? "  - 途中に入る BOM: " + number(boms) + " 個\n" : "  - BOMs inside it: " + number(boms) + "\n";
    if (lfs > 0)
        out += ja ? "  - LF の改行が LF のまま残るファイル: " + number(lfs) + " 個\n"
                  : "  - files whose LF line ends stay LF: " + number(lfs) + "\n";
    if (output)
        out += ja ? "  - 既存の出力ファイルも入力の一つです\n" : "  - the existing output is one of the inputs\n";
    for (const std::string& journal : report.journals)
        out += ja ? "  - 中断されたパックの記録 " + show(journal) + " があります。パックはまずその出力を元に戻します\n"
                  : "  - an interrupted pack's journal " + show(journal) +
                        " is here: the pack first puts its output back\n";
    // A refusal outranks warnings: when any file is refused, only the refusal is written, and
    // warns() is asked only when none is.
    if (!report.refused.empty()) {
        out += ja ? "パックは実行されません: " : "The pack would refuse: ";
        // refused holds indexes into report.files, so the two must stay in step; reordering the
        // files alone would name the wrong ones.
        for (std::size_t i = 0; i < report.refused.size(); ++i)
            out += (i > 0 ? ", " : "") + show(report.files[report.refused[i]].name);
        out += "\n";
    } else if (report.warns()) {
        out += ja ? "パックはできますが、上の注意点を確かめてください\n"
                  : "The pack would run; look at the notes above first\n";
    } else {
        out += ja ? "注意点はありません\n" : "Nothing to warn of\n";
    }
    return out;
}

// Writes the whole object by hand on a single line ended by a newline. Text values go through
// quoted() or nameFields(), while numbers and booleans stand bare.
std::string CheckReport::json(const FolderReport& report, std::string_view folderText, std::string_view extension)
{
    std::string out = "{" + nameFields("folder", folderText) + "," + nameFields("extension", extension) + "," +
                      nameFields("output", report.outputPath) + ",\"files\":[";
    for (std::size_t i = 0; i < report.files.size(); ++i) {
        const FileCheck& file = report.files[i];
        const TextClass& t = file.text;
        out += i > 0 ? ",{" : "{";
        out += nameFields("name", file.name);
        // Every file has an "encoding" key, null where the file could not be read. The "error"
        // beside it is in English whatever the user's language, as this form takes none.
        if (file.read.ok())
            out += ",\"encoding\":" + quoted(encodingName(t.encoding));
        else
            out += ",\"encoding\":null,\"error\":" + quoted(TerminalText::escaped(CliWording(Language::English).reason(file.read)));
        // "encoding" still names the single choice made; this field adds both candidates and is
        // left out when there was no tie.
        if (t.tie)
            out += ",\"ambiguous\":[\"cp932\",\"euc-jp\"]";
        // These fields are written for unreadable files too, so a program finds the same keys in
        // each entry and should look at "error" before it relies on the counts.
        out += ",\"bom\":" + std::string(boolean(t.bom)) + ",\"bytes\":" + number(t.bytes) +
               ",\"crlf\":" + number(t.crlf) + ",\"lf\":" + number(t.lf) + ",\"cr\":" + number(t.cr) +
               ",\"last_line_ends\":" + std::string(boolean(t.lastLineEnds)) +
               ",\"refused\":" + std::string(boolean(!file.read.ok() || file.wide.has_value())) + ",\"notes\":[";
        const std::vector<std::string_view> codes = noteCodes(file);
        for (std::size_t n = 0; n < codes.size(); ++n)
            out += (n > 0 ? "," : "") + quoted(codes[n]);
        out += "]}";
    }
    out += "],\"summary\":{\"encodings\":[";
    for (std::size_t i = 0; i < report.encodings.size(); ++i)
        out += (i > 0 ? "," : "") + quoted(encodingName(report.encodings[i]));
    out += "],\"mixed\":" + std::string(boolean(report.mixed)) + ",\"refused\":[";
    for (std::size_t i = 0; i < report.refused.size(); ++i) {
        // Escaped just as nameFields() does for the "name" field, so a name listed here can be
        // matched with its entry in "files", where its exact bytes stand.
        const std::string& name = report.files[report.refused[i]].name;
        out += (i > 0 ? "," : "") + quoted(Utf8::isValid(name) ? name : TerminalText::escaped(name));
    }
    // The first brace closes "summary", the second the whole object.
    out += "],\"warnings\":" + std::string(boolean(report.warns())) + "}}\n";
    return out;
}

} // namespace kolvane
