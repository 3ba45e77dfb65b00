/*
 * Tests the file name helpers that let Windows-style names work on a case-sensitive file system.
 * The splitting and expanding tests compare strings only: drive letters go, backslashes become
 * slashes and dots fold without a look at the disk. The ResolveTest cases build a small mixed-case
 * tree in a temporary directory and look names up in it with the wrong letter case. They also fix
 * the limits of that search: depth, name length, NUL bytes and file kind.
 */
#include "platform/base/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace orvane {
namespace {

using test::TempDir;

// path keeps its trailing separator and dir drops it, except for the root, which stays "/" in
// both. path followed by file gives the normalized name again.
struct SplitCase {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
};

TEST(Paths, SplittingAcceptsWindowsNames) {
    // The extension runs from the last dot of the file name and includes it: "y.tar.gz" gives
    // ".gz", "name." gives "." and ".hidden" is all extension.
    const SplitCase cases[] = {
        {"/dir/sub/a.htm", "/dir/sub/", "/dir/sub", "a.htm", ".htm"},
        {"C:\\Docs\\Page.HTML", "/Docs/", "/Docs", "Page.HTML", ".HTML"},
        {"c:/x/y.tar.gz", "/x/", "/x", "y.tar.gz", ".gz"},
        {"d:file.txt", "", "", "file.txt", ".txt"},
        {"rel\\img\\logo.gif", "rel/img/", "rel/img", "logo.gif", ".gif"},
        {"a.htm", "", "", "a.htm", ".htm"},
        {"/a", "/", "/", "a", ""},
        {"/dir.d/noext", "/dir.d/", "/dir.d", "noext", ""}, // a dot in a folder is no extension
        {"/dir/", "/dir/", "/dir", "", ""},
        {"/dir/.hidden", "/dir/", "/dir", ".hidden", ".hidden"},
        {"name.", "", "", "name.", "."},
        {"", "", "", "", ""},
        {"C:", "", "", "", ""},
        {"1:\\x", "1:/", "1:", "x", ""}, // only a letter makes a drive
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    }
}

TEST(Paths, ExtensionAndDelimiterHelpers) {
    EXPECT_EQ(ChangeFileExt("/a/b.htm", ".ini"), "/a/b.ini");
    // The dot in the folder does not count, so the new extension is appended instead of replacing
    // ".d/b".
    EXPECT_EQ(ChangeFileExt("/a.d/b", ".ini"), "/a.d/b.ini");
    EXPECT_EQ(ChangeFileExt("C:\\a\\b.x.htm", ""), "/a/b.x");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a\\"), "/a/");
    // An empty name becomes the root, so a caller for whom empty means the current directory must
    // test for that first.
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a//"), "/a");
    // All trailing separators are stripped, but the root keeps its one.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(NormalizeFileName("E:\\x\\y"), "/x/y");
}

TEST(Paths, ExpandFileNameFoldsDotsLexically) {
    struct Case {
        const char* name;
        const char* expanded;
    };
    // ".." removes the component before it and is dropped at the root. A trailing separator
    // survives, as in "/a/b/", and an empty name stays empty instead of becoming the current
    // directory.
    const Case cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a/./b/./", "/a/b/"},
        {"/a//b///c", "/a/b/c"},
        {"/..", "/"},
        {"/../../x", "/x"},
        {"/a/b/../../..", "/"},
        {"C:\\Docs\\..\\Pics\\x.gif", "/Pics/x.gif"},
        {"/a/no-such-dir/../b", "/a/b"}, // lexical: the missing folder does not matter
        {"/", "/"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandFileName(c.name), c.expanded) << c.name;
}

TEST(Paths, ExpandFileNameTakesRelativeNamesFromTheCurrentDirectory) {
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(ExpandFileName("x.htm"), cwd + "/x.htm");
    EXPECT_EQ(ExpandFileName("sub\\..\\y.htm"), cwd + "/y.htm");
    EXPECT_EQ(ExpandFileName("."), cwd);
}

TEST(Paths, ExeNameIsTheRunningProgram) {
    const std::string exe = ExeName();
    // ASSERT ends the test here, since the next check reads the first character.
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe[0], '/');
    // This is the name of the test executable, so renaming that target means changing this line.
    EXPECT_EQ(ExtractFileName(exe), "test_platform_base");
    EXPECT_TRUE(FileExists(exe));
}

// GoogleTest builds a new fixture object for every test, so files one test adds to the tree are
// not seen by another.
class ResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.Write("Site/Images/Logo.GIF", "gif");
        dir_.Write("Site/Styles/main.css", "css");
        dir_.Write("Site/index.htm", "html");
    }
    TempDir dir_;
};

TEST_F(ResolveTest, ExactNamesAreKept) {
    EXPECT_EQ(ResolveFileName(dir_ / "Site/index.htm"), dir_ / "Site/index.htm");
    EXPECT_EQ(ResolveFileName(dir_ / "Site/Images"), dir_ / "Site/Images");
}

TEST_F(ResolveTest, LetterCaseIsFoundComponentByComponent) {
    struct Case {
        std::string name;
        std::string resolved;
    };
    // Only the spelling of components is corrected. Unlike ExpandFileName, "." and ".." remain in
    // the result, while a doubled separator shrinks to one.
    const Case cases[] = {
        {dir_ / "site/images/logo.gif", dir_ / "Site/Images/Logo.GIF"},
        {dir_ / "SITE/IMAGES/LOGO.GIF", dir_ / "Site/Images/Logo.GIF"},
        {dir_.Path() + "\\site\\styles\\MAIN.CSS", dir_ / "Site/Styles/main.css"},
        {"C:" + dir_.Path() + "\\Site\\Index.HTM", dir_ / "Site/index.htm"},
        {dir_ / "site/./images/../Index.htm", dir_ / "Site/./Images/../index.htm"},
        {dir_ / "site//images/logo.gif", dir_ / "Site/Images/Logo.GIF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveFileName(c.name), c.resolved) << c.name;
        // The misspelt name is passed on purpose: FileExists has to do the same case search
        // itself.
        EXPECT_TRUE(FileExists(c.name)) << c.name;
    }
}

TEST_F(ResolveTest, NoMatchGivesTheNormalizedName) {
    // A partial match is not reported: Site/Images exists, yet "site/images/missing.gif" comes
    // back with its lower-case folders. These names are already in normalized form, so the input
    // serves as the expected value.
    const std::string cases[] = {
        dir_ / "site/images/missing.gif",
        dir_ / "nosuch/images/logo.gif",
        dir_ / "site/index.htm/deeper", // a file is no directory
        dir_ / "site/images/logo.gi",
    };
    for (const std::string& name : cases) {
        EXPECT_EQ(ResolveFileName(name), name);
        EXPECT_FALSE(FileExists(name)) << name;
    }
    EXPECT_EQ(ResolveFileName(""), "");
    EXPECT_EQ(ResolveFileName("C:\\nowhere\\x"), "/nowhere/x");
}

TEST_F(ResolveTest, SeveralCaseMatchesPickTheSmallestName) {
    // Together with Logo.GIF from SetUp this makes three files whose names differ only in case,
    // which needs a case-sensitive file system. The query matches none of them exactly.
    dir_.Write("Site/Images/logo.gif", "lower");
    dir_.Write("Site/Images/LOGO.gif", "upper");
    // "LOGO.gif" < "Logo.GIF" < "logo.gif" byte-wise, whatever order readdir lists them in.
    EXPECT_EQ(ResolveFileName(dir_ / "Site/Images/lOgO.gIf"), dir_ / "Site/Images/LOGO.gif");
}

TEST_F(ResolveTest, RelativeNamesResolveAgainstTheCurrentDirectory) {
    // The current directory is shared by the whole process. Both results are therefore stored
    // first and checked only after it has been restored.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    const std::string resolved = ResolveFileName("site\\IMAGES\\logo.gif");
    const bool exists = FileExists("SITE/index.HTM");
    std::filesystem::current_path(saved);
    // The answer stays relative; the current directory is searched but not put in front.
    EXPECT_EQ(resolved, "Site/Images/Logo.GIF");
    EXPECT_TRUE(exists);
}

TEST_F(ResolveTest, TheCaseSearchIsBoundedInDepth) {
    // Every level needs a directory scan; a moderately deep tree resolves,
    // an absurdly deep one is not searched at all.
    auto nested = [](const std::string& root, int levels, const char* part) {
        std::string path = root;
        for (int i = 0; i < levels; ++i) path += part;
        return path;
    };
    const std::string shallow = dir_.Write(nested("shallow", 100, "/d") + "/f.txt", "x");
    const std::string shallowQuery = dir_ / (nested("shallow", 100, "/D") + "/F.TXT");
    EXPECT_EQ(ResolveFileName(shallowQuery), shallow);
    // The 300 folders really exist, and the path is far shorter than the system's limit, so only
    // the depth bound can stop the search. The test leaves open where between 100 and 300 levels
    // that bound lies.
    dir_.Write(nested("deep", 300, "/d") + "/f.txt", "x");
    const std::string deepQuery = dir_ / (nested("deep", 300, "/D") + "/F.TXT");
    EXPECT_EQ(ResolveFileName(deepQuery), deepQuery);
}

TEST_F(ResolveTest, OverlongNamesAreNotSearched) {
    // 5000 characters exceed Linux's limits for a single component (255) and for a whole path
    // (4096).
    const std::string longName = dir_.Path() + "/" + std::string(5000, 'a');
    EXPECT_EQ(ResolveFileName(longName), longName);
    EXPECT_FALSE(FileExists(longName));
}

TEST_F(ResolveTest, FileAndDirectoryExistence) {
    EXPECT_TRUE(FileExists(dir_ / "Site/index.htm"));
    EXPECT_FALSE(FileExists(dir_ / "Site"));
    EXPECT_TRUE(DirectoryExists(dir_ / "site"));
    EXPECT_FALSE(DirectoryExists(dir_ / "Site/index.htm"));
    const std::string fifo = dir_ / "Site/pipe";
    // Without the pipe the next check would pass for the wrong reason, because a missing file
    // gives false too.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(FileExists(fifo));
    const std::string link = dir_ / "Site/link.htm";
    ASSERT_EQ(::symlink((dir_ / "Site/index.htm").c_str(), link.c_str()), 0);
    // Links are followed: what counts is the target, so the dangling link below does not exist as
    // a file.
    EXPECT_TRUE(FileExists(link));
    const std::string dangling = dir_ / "Site/dangling.htm";
    ASSERT_EQ(::symlink((dir_ / "Site/none.htm").c_str(), dangling.c_str()), 0);
    EXPECT_FALSE(FileExists(dangling));
}

TEST_F(ResolveTest, NamesWithANulByteNameNothing) {
    // Cut at the NUL the name would be an existing file.
    const std::string name = dir_ / "Site/index.htm" + std::string("\0.png", 5);
    // The suffix was built with an explicit length of 5, as a plain literal would end at its
    // leading NUL and add nothing. The name must come back whole, NUL included.
    EXPECT_EQ(ResolveFileName(name), name);
    EXPECT_FALSE(FileExists(name));
    EXPECT_FALSE(DirectoryExists(dir_ / "Site" + std::string("\0", 1)));
    EXPECT_TRUE(ContainsNul(name));
    EXPECT_FALSE(ContainsNul(dir_ / "Site"));
}

} // namespace
} // namespace orvane
