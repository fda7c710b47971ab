// The output's shared rules, on every platform: made only when absent, appended
// to only while it is exactly as expected, and cut back or removed only when it
// is still the file, and the size, that was expected.
#include "platform/files/OutputFile.h"
#include "platform/files/PathStyle.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kolvane {
namespace {

TEST(OutputFile, AppendsAndPutsBackWhatWasThereOrRemovesWhatItMade)
{
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "existed" : "made by the pack");
        TempFolder dir;
        const std::string name = std::string("\xe8\xa1\xa8") + PathStyle::kSeparator + "alldata.txt"; // in the folder 表
        dir.makeFolder("\xe8\xa1\xa8");
        if (existed)
            dir.write(name, "kept\r\n");
        const FileResultOr<OutputFile::Prepared> prepared = OutputFile::prepare(dir.file(name));
        ASSERT_TRUE(prepared.ok());
        EXPECT_EQ(prepared->origin, existed ? OutputFile::Origin::Found : OutputFile::Origin::Created);
        const FileState before = prepared->state;
        EXPECT_EQ(before.size, existed ? 6u : 0u);
        const OutputFile::Appended first = OutputFile::append(dir.file(name), "a\r\n", before);
        ASSERT_TRUE(first.result.ok());
        const OutputFile::Appended appended = OutputFile::append(dir.file(name), "b\r\n", first.after);
        ASSERT_TRUE(appended.result.ok()) << appended.result.reason;
        const FileState second = appended.after;
        EXPECT_EQ(second.size, before.size + 6);
        EXPECT_EQ(second.identity, before.identity);
        EXPECT_EQ(dir.read(name), existed ? "kept\r\na\r\nb\r\n" : "a\r\nb\r\n");
        ASSERT_TRUE(OutputFile::sync(dir.file(name), second.identity).ok());

        const FileResult restored = existed ? OutputFile::truncate(dir.file(name), second, OutputFile::SizeCheck::Exact, before.size)
                                            : OutputFile::remove(dir.file(name), second, OutputFile::SizeCheck::Exact);
        ASSERT_TRUE(restored.ok()) << restored.reason;
        if (existed) {
            EXPECT_EQ(dir.read(name), "kept\r\n");
        } else {
            EXPECT_FALSE(dir.exists(name));
        }
    }
}

// Another file put in the output's place, or bytes another program appended,
// are neither written after nor cut nor removed. A replacement of the very size
// expected is told from ours by its identity alone.
TEST(OutputFile, AnotherFileOrAnotherWritersBytesAreLeftAlone)
{
    enum class Meddling { Replaced, ReplacedSameSize, Appended };
    for (const Meddling meddling : {Meddling::Replaced, Meddling::ReplacedSameSize, Meddling::Appended}) {
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(std::string(meddling == Meddling::Appended   ? "appended to by another"
                                     : meddling == Meddling::Replaced ? "replaced"
                                                                      : "replaced by one of the same size")
                         + (existed ? ", existed" : ", made by the pack"));
            TempFolder dir;
            if (existed)
                dir.write("alldata.txt", "kept\r\n");
            const FileResultOr<OutputFile::Prepared> prepared = OutputFile::prepare(dir.file("alldata.txt"));
            ASSERT_TRUE(prepared.ok());
            const FileState before = prepared->state;
            const OutputFile::Appended first = OutputFile::append(dir.file("alldata.txt"), "a\r\n", before);
            ASSERT_TRUE(first.result.ok());
            const FileState after = first.after;
            std::string theirs;
            if (meddling == Meddling::Appended) {
                theirs = dir.read("alldata.txt") + "other\r\n";
            } else {
                // Moved away, not deleted: a deleted file's number may be given to
                // the next new file.
                const std::string ours = dir.read("alldata.txt");
                std::filesystem::rename(TempFolder::native(dir.file("alldata.txt")),
                                        TempFolder::native(dir.file("moved")));
                theirs = meddling == Meddling::Replaced ? "theirs\r\n" : std::string(ours.size(), 'x');
            }
            dir.write("alldata.txt", theirs);
            const FileError expected = meddling == Meddling::Appended ? FileError::ChangedByOther : FileError::Replaced;

            constexpr auto kExact = OutputFile::SizeCheck::Exact;
            constexpr auto kAtLeast = OutputFile::SizeCheck::AtLeast;
            EXPECT_EQ(OutputFile::append(dir.file("alldata.txt"), "b\r\n", after).result.error, expected);
            EXPECT_EQ(OutputFile::truncate(dir.file("alldata.txt"), after, kExact, before.size).error, expected);
            if (meddling != Meddling::Appended) {
                // Longer than the size cut to, as ours was: only the identity tells.
                EXPECT_EQ(OutputFile::truncate(dir.file("alldata.txt"), after, kAtLeast, before.size).error, expected);
                EXPECT_EQ(OutputFile::remove(dir.file("alldata.txt"), after, kAtLeast).error, expected);
                EXPECT_EQ(OutputFile::sync(dir.file("alldata.txt"), after.identity).error, expected);
            }
            EXPECT_EQ(OutputFile::remove(dir.file("alldata.txt"), after, kExact).error, expected);
            EXPECT_EQ(dir.read("alldata.txt"), theirs);
        }
    }
}

} // namespace
} // namespace kolvane
