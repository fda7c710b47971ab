/*
 * Dry run of a pack: refreshes the window's file list, asks the pack's own refusal rules, then
 * streams each listed file through a classifier and gathers the findings in one report. A refusal
 * ends the run before any file is opened. Otherwise files are taken in list order, because whether
 * a byte order mark lands inside the output depends on what came before it. The warning tests only
 * read flags that the run has filled in.
 */
#include "packing/FolderCheck.h"

#include "packing/FolderText.h"
#include "packing/PackJournal.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/TextBuffer.h"

#include <algorithm>

namespace kolvane {

namespace {

// The hook only looks at a run and adds no bytes, so a run needs no more room than its own size.
std::size_t sameRoom(std::size_t run)
{
    return run;
}

bool eightBitText(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 || encoding == TextEncoding::Cp932 || encoding == TextEncoding::EucJp;
}

} // namespace

bool FileCheck::warned() const
{
    return !read.ok() || wide || isOutput || bomInside || lfStays || text.encoding == TextEncoding::Binary ||
           text.invalid > 0 || text.tie;
}

// A refused or unreadable file counts as warned too, so refuses() must be asked first to tell the
// two apart.
bool FolderReport::warns() const
{
    if (mixed || !journals.empty())
        return true;
    return std::any_of(files.begin(), files.end(), [](const FileCheck& file) { return file.warned(); });
}

FolderReport FolderCheck::run(PackWindow& window, const InputFile::StopCheck& stop)
{
    FolderReport report;
    MatchingFileList& list = window.packState().fileList;
    const ListRefresh listed = list.refresh(window.folderText(), window.extensionText());
    window.fileListRefreshed();
    report.refusal = PackOperation::refusalOf(window, listed);
    if (report.refusal != PackOutcome::Done)
        return report;
    report.journals = listed.journals;
    const std::string folder = window.folderText();
    const std::string extension = window.extensionText();
    report.outputPath = FolderText::outputPath(folder, extension);

    FolderHandle handle;
    handle.open(folder);
    // One run of the file at a time, classified and dropped: the memory is one run's.
    TextBuffer buffer;
    bool textBefore = false;
    for (const std::string& name : list.names()) {
        FileCheck file;
        file.name = name;
        file.isOutput = PackJournal::sameName(folder + name, report.outputPath);
        TextClassifier classifier;
        // Every run is read in at 0, the one before it dropped: the first is told by the count.
        bool firstRun = true;
        const InputFile::ChunkHook hook{sameRoom, [&](TextBuffer& text, std::size_t chunkStart) {
                                            if (firstRun)
                                                file.wide = TextClassifier::wideTextOf(text.view());
                                            firstRun = false;
                                            // Only the bytes from chunkStart on are new; this must
                                            // come before setSize(0), which empties the view.
                                            classifier.feed(text.view().substr(chunkStart));
                                            text.setSize(0);
                                            return true;
                                        }};
        file.read = InputFile::readWhole(handle, name, buffer, hook, stop,
                                         list.isLink(name) ? InputFile::Reach::SameOwnerLink
                                                           : InputFile::Reach::Direct);
        if (file.read.ok()) {
            file.text = classifier.finish();
        } else {
            // A read can fail after its first run looked wide. Clearing that verdict makes the
            // message below give the read error, since it tests wide first.
            file.wide.reset();
            if (file.read.error == FileError::Stopped) {
                report.files.push_back(std::move(file));
                // The file is already in the list here, hence size() - 1; further down the index
                // is taken before the push, hence size().
                report.refused.push_back(report.files.size() - 1);
                return report;
            }
        }
        // textBefore is updated only afterwards, so a file's own bytes don't count: with an empty
        // first file, a mark in the second still opens the output.
        file.bomInside = file.text.bom && textBefore && !file.wide;
        file.lfStays = !file.wide && file.text.lf > 0 && file.text.encoding != TextEncoding::Binary;
        if (file.text.bytes > 0)
            textBefore = true;

        if (file.read.ok() && !file.wide && file.text.encoding != TextEncoding::Empty &&
            std::find(report.encodings.begin(), report.encodings.end(), file.text.encoding) == report.encodings.end())
            report.encodings.push_back(file.text.encoding);
        if (!file.read.ok() || file.wide) {
            if (report.refused.empty()) {
                report.refusalMessage =
                    file.wide ? window.wording().wideInput(window.displayName(name),
                                                           TextClassifier::wideFamily(*file.wide), extension)
                              : window.wording().inputUnreadable(window.displayName(name), file.read, extension);
            }
            report.refused.push_back(report.files.size());
        }
        report.files.push_back(std::move(file));
    }
    // encodings holds no duplicates, so this counts distinct ones: ASCII, UTF-8 and CP932 give 2
    // and are mixed, ASCII and UTF-8 give 1 and are not.
    report.mixed = std::count_if(report.encodings.begin(), report.encodings.end(), eightBitText) >= 2;
    return report;
}

} // namespace kolvane
