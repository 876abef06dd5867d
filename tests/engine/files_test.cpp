// Resource lookup through search paths, whole-file reads and the writable data folder.
#include "engine/io/Files.h"

// standard library
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

// system
#include <sys/stat.h>

// test framework
#include <gtest/gtest.h>

// tests
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

using kiln::testing::ScopedEnv;
using kiln::testing::ScopedProgramName;
using kiln::testing::TempDir;

// Creates missing parent folders first, so a test can name a nested file in one call. The stream
// is a temporary, closed at the end of the statement, so the content can be read right after the
// call.
void writeFile(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Two resource folders; "shared.txt" is in both, with different content.
class FilesTest : public ::testing::Test {
  protected:
    // The lookups depend on the order of the search list: first() stands before second(), and
    // "shared.txt" differs between them, so its content shows which folder was used.
    void SetUp() override {
        writeFile(first() / "shared.txt", "from first");
        writeFile(second() / "shared.txt", "from second");
        writeFile(second() / "only-second.txt", "second only");
        writeFile(second() / "UI_mainlayer_1" / "1player.png", "picture");
        files.setSearchPaths({first(), second()});
    }
    fs::path first() const { return temp.path() / "first"; }
    fs::path second() const { return temp.path() / "second"; }

    // Declared before files, so it is destroyed after it: the folders stay on disk as long as the
    // Files object that searches them.
    TempDir temp;
    kiln::Files files;
};

TEST_F(FilesTest, FirstSearchFolderThatHasTheNameWins) {
    EXPECT_EQ(files.fullPath("shared.txt"), first() / "shared.txt");
    EXPECT_EQ(files.readText("shared.txt"), "from first");
    EXPECT_EQ(files.fullPath("only-second.txt"), second() / "only-second.txt");
    // A name may carry a folder part, which is joined to the search folder as a whole; first() has
    // no such folder, so the lookup goes on to second().
    EXPECT_EQ(files.fullPath("UI_mainlayer_1/1player.png"),
              second() / "UI_mainlayer_1" / "1player.png");
    EXPECT_EQ(files.readText("UI_mainlayer_1/1player.png"), "picture");
}

TEST_F(FilesTest, SettingSearchPathsReplacesTheList) {
    files.setSearchPaths({second()});
    EXPECT_EQ(files.searchPaths(), std::vector<fs::path>{second()});
    EXPECT_EQ(files.readText("shared.txt"), "from second");

    // With an empty list a relative name resolves nowhere, although the file is still on disk.
    files.setSearchPaths({});
    EXPECT_FALSE(files.exists("only-second.txt"));
}

TEST_F(FilesTest, AbsoluteNameIsUsedAsIsWhenItExists) {
    // Lies beside the two search folders and in neither, so only its absolute name can reach it.
    const fs::path outside = temp.path() / "outside.txt";
    writeFile(outside, "outside");
    EXPECT_EQ(files.fullPath(outside.string()), outside);
    EXPECT_EQ(files.readText(outside.string()), "outside");
    EXPECT_TRUE(files.fullPath((temp.path() / "absent.txt").string()).empty());
}

TEST_F(FilesTest, NamesFoundNowhereGiveNothing) {
    // "" must not resolve to a search folder itself, nor a folder read as a file; a pipe under a
    // picture's name is no picture (opening it to read would wait for a writer forever).
    ASSERT_EQ(mkfifo((second() / "pipe.png").c_str(), 0600), 0);
    for (std::string_view name :
         {"absent.txt", "UI_mainlayer_1/absent.png", "", "UI_mainlayer_1", "pipe.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(files.fullPath(name).empty());
        EXPECT_FALSE(files.exists(name));
        EXPECT_EQ(files.readBytes(name), std::nullopt);
        EXPECT_EQ(files.readText(name), std::nullopt);
        // Fresh for each name, so a non-empty text must come from the call just below, which takes
        // a ready path and does no lookup.
        std::string problem;
        EXPECT_EQ(kiln::readRegularFile(second() / name, 1024, problem), std::nullopt);
        EXPECT_FALSE(problem.empty());
    }
    // The same call with the same limit reads a regular file, so the refusals above do not come
    // from the limit of 1024 bytes.
    std::string problem;
    EXPECT_EQ(kiln::readRegularFile(second() / "only-second.txt", 1024, problem),
              std::vector<std::uint8_t>({'s', 'e', 'c', 'o', 'n', 'd', ' ', 'o', 'n', 'l', 'y'}));
}

TEST_F(FilesTest, AFileOverItsLimitIsRefusedBeforeItIsRead) {
    // 8 GB that take no room on the disk: reading them would fill the memory.
    const fs::path sparse = second() / "sparse.bin";
    writeFile(sparse, "");
    // 8 << 30 is 8,589,934,592 bytes, more than a 32-bit integer holds, hence the wide type before
    // the shift. The file must exist already, as resize_file only changes its length.
    fs::resize_file(sparse, std::uintmax_t{8} << 30);
    const fs::path exact = second() / "only-second.txt";  // 11 bytes
    struct Case {
        fs::path file;
        std::uintmax_t limit;
        const char* problem;  // "" when it is read
    };
    // The limit itself is still allowed: 11 bytes pass a limit of 11 and are refused at 10. 4u <<
    // 20 is 4,194,304 bytes, reported as 4 MB.
    for (const Case& c :
         {Case{sparse, 4u << 20, "is 8 GB, more than the 4 MB such a file may hold"},
          Case{exact, 10, "is 11 bytes, more than the 10 bytes such a file may hold"},
          Case{exact, 11, ""}}) {
        SCOPED_TRACE(c.file.string() + " " + std::to_string(c.limit));
        std::string problem;
        // !*c.problem is true for "", so a value is expected exactly when no message is.
        EXPECT_EQ(kiln::readRegularFile(c.file, c.limit, problem).has_value(), !*c.problem);
        EXPECT_EQ(problem, c.problem);
        problem.clear();
        EXPECT_EQ(kiln::readRegularText(c.file, c.limit, problem).has_value(), !*c.problem);
    }
}

TEST_F(FilesTest, ReadsBinaryContentExactlyAndEmptyFilesAsEmpty) {
    // The length is passed because the content starts with a zero byte, where a constructor given
    // only the pointer would stop.
    const std::string binary{"\x00\xff\r\n\x1a end", 8};
    writeFile(first() / "blob.bin", binary);
    writeFile(first() / "empty.bin", "");
    EXPECT_EQ(files.readBytes("blob.bin"), std::vector<std::uint8_t>(binary.begin(), binary.end()));
    EXPECT_EQ(files.readText("blob.bin"), binary);
    // An empty file gives an empty vector, not the nullopt that stands for a name found nowhere.
    EXPECT_EQ(files.readBytes("empty.bin"), std::vector<std::uint8_t>{});
}

// A null xdgDataHome means the variable is unset, while "" means it is set but empty; the cases
// cover both.
struct WritableDirCase {
    const char* name;
    const char* xdgDataHome;  // relative to the temporary folder when it starts with "@"
    fs::path expected;        // relative to the temporary folder
};

class WritableDirTest : public ::testing::TestWithParam<WritableDirCase> {};

TEST_P(WritableDirTest, DefaultFollowsXdgDataHomeElseHome) {
    TempDir temp;
    const WritableDirCase& c = GetParam();
    std::string xdg;
    if (c.xdgDataHome)
        xdg =
            c.xdgDataHome[0] == '@' ? (temp.path() / (c.xdgDataHome + 1)).string() : c.xdgDataHome;
    // HOME is the temporary folder in all cases, so the fallback under .local/share never touches
    // the real home. For "@data" the variable becomes the temporary folder plus "data", and
    // "data/quorvex" is expected.
    ScopedEnv home("HOME", temp.path().c_str());
    ScopedEnv data("XDG_DATA_HOME", c.xdgDataHome ? xdg.c_str() : nullptr);
    ScopedProgramName program("quorvex");  // the host's name names the folder

    kiln::Files files;
    EXPECT_EQ(files.writableDir(), temp.path() / c.expected);
    EXPECT_TRUE(fs::is_directory(temp.path() / c.expected));
}

// An empty or relative XDG_DATA_HOME counts as unset and falls back to HOME. The case names are
// plain letters because GoogleTest accepts no spaces or dashes in them.
INSTANTIATE_TEST_SUITE_P(
    Environments, WritableDirTest,
    ::testing::Values(WritableDirCase{"XdgSet", "@data", "data/quorvex"},
                      WritableDirCase{"XdgUnset", nullptr, ".local/share/quorvex"},
                      WritableDirCase{"XdgEmpty", "", ".local/share/quorvex"},
                      WritableDirCase{"XdgRelative", "relative/data", ".local/share/quorvex"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(WritableDir, SetFolderIsCreatedOnFirstUse) {
    TempDir temp;
    const fs::path chosen = temp.path() / "nested" / "store";
    kiln::Files files;
    files.setWritableDir(chosen);
    // Must come before the call of writableDir(), which creates the folder and its missing parent;
    // setting the path alone leaves the disk untouched.
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_EQ(files.writableDir(), chosen);
    EXPECT_TRUE(fs::is_directory(chosen));
}

}  // namespace
