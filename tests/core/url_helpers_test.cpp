/*
 * Checks the helpers that turn URLs into local file names, split them into parts, find delimiters
 * and join relative references to a base, by comparing results with fixed values. The table tests
 * send their rows through one function and print the input on a mismatch, so a failing row names
 * itself. Rows and tests share no state and can run in any order. The file-opening test is the one
 * that touches the disk: it writes a small file in the temporary directory and removes it at the
 * end.
 */
#include "core/url_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

// A row cannot hold a NUL byte, since both fields are C strings. A result with a NUL inside still
// compares unequal, because std::string compares its full length.
struct Case {
    const char* in;
    const char* out;
};

// "%2541" first becomes "%41", which is decoded again at the same place to "A". In "a%zz%41/b" the
// bad escape stops decoding, so "%41" stays, yet the slash is still turned round.
TEST(FileUrlToLocalPathTest, Table) {
    const Case cases[] = {
        {"file:///C|/My%20Docs/a.htm", "C:\\My Docs\\a.htm"},
        {"FILE:///c|/x", "c:\\x"},
        {"file://server/share/x.htm", "server\\share\\x.htm"},
        {"images/pic.gif", "images\\pic.gif"},
        {"%41bc", "Abc"},            // an escape at the very start
        {"%2541", "A"},              // a decoded "%" starts the next escape
        {"a%zz%41/b", "a%zz%41\\b"}, // a bad escape ends decoding there
        {"a%4", "a%4"},              // fewer than two characters left
        {"%", "%"},
        {"dir/%2E%2E/x", "dir\\..\\x"},
        {"no-slash|here", "no-slash|here"}, // without "/" only decoding
        {"", ""},
        // A decoded NUL refuses the whole name.
        {"a%00b/c", ""},
        {"%2500/x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUrlToLocalPath(c.in), c.out) << c.in;
}

TEST(FileUrlToLocalPathTest, DecodedNulNeverReachesTheName) {
    // Built by two rounds of decoding: "%25" gives "%", then "%00" a NUL.
    std::string out = FileUrlToLocalPath("dir/%2500.htm");
    EXPECT_EQ(out.find('\0'), std::string::npos);
    EXPECT_EQ(out, "");
}

// The prefix goes in front only of a name with a single leading slash. "//server/a" becomes a
// network name and "a/b" stays relative, both without "C:". Blanks are trimmed first, so "  /x "
// counts as starting with a slash.
TEST(LocalPathWithDriveTest, Table) {
    struct C {
        const char* text;
        const char* prefix;
        const char* out;
    };
    const C cases[] = {
        {"/dir/a.gif", "C:", "C:\\dir\\a.gif"},
        {"  /x ", "D:", "D:\\x"},
        {"//server/a", "C:", "\\\\server\\a"},
        {"/x", "", "\\x"},
        {"a/b", "C:", "a\\b"},
        {"", "C:", ""},
    };
    for (const C& c : cases) EXPECT_EQ(LocalPathWithDrive(c.text, c.prefix), c.out) << c.text;
}

TEST(OpenDocumentFileTest, RefusesBadNamesAndNonRegularFiles) {
    EXPECT_THROW(OpenDocumentFile(""), EFOpenError);
    // The length 3 keeps the NUL in the name; without it the string would end at "a".
    EXPECT_THROW(OpenDocumentFile(std::string("a\0b", 3)), EFOpenError);
    auto dir = std::filesystem::temp_directory_path();
    EXPECT_THROW(OpenDocumentFile(dir.string()), EFOpenError);
    // The process id keeps test runs going on at the same time from sharing one file.
    auto file = dir / ("orvane_core_open_" + std::to_string(::getpid()) + ".htm");
    { std::ofstream(file) << "<p>x"; }
    auto stream = OpenDocumentFile(file.string());
    EXPECT_EQ(stream->Size(), 4);
    // The stream lets go of the file before it is removed, as some platforms refuse to delete an
    // open file.
    stream.reset();
    std::filesystem::remove(file);
}

TEST(UrlDirectoryPartTest, Table) {
    const Case cases[] = {
        {"http://host", "http://host/"},
        {"http://host/dir/sheet.css", "http://host/dir/"},
        {"http://host/dir/sheet.css?x=/y/z", "http://host/dir/"},
        {" styles/a.css ", "styles/"},
        {"a.css", "a.css/"},
        {"/a.css", "/a.css/"}, // the first character is not looked at
        {"file:///C:/dir/x.htm", "file:///C:/dir/"},
        {"", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlDirectoryPart(c.in), c.out) << c.in;
}

// A slash or "?" ahead of "://" means that the scheme belongs to something inside the path or
// query. "mailto:" is found in the middle of a text and in capitals too.
TEST(HasUrlSchemeTest, Table) {
    EXPECT_TRUE(HasUrlScheme("http://x/y"));
    EXPECT_TRUE(HasUrlScheme("ftp://x"));
    EXPECT_FALSE(HasUrlScheme("dir/http://x"));
    EXPECT_FALSE(HasUrlScheme("a.htm?u=http://x"));
    EXPECT_TRUE(HasUrlScheme("write to MAILTO:joe@x"));
    EXPECT_FALSE(HasUrlScheme("x.htm"));
    EXPECT_FALSE(HasUrlScheme(""));
}

// In "a@b:c@d" the last "@" leaves "d" as host, and the colon then divides "a@b:c" into user and
// password. A leading slash yields the scheme "http", whereas "host:81" leaves it empty.
TEST(SplitUrlPartsTest, Table) {
    struct C {
        const char* url;
        TUrlParts parts;
    };
    const C cases[] = {
        {"http://user:pw@host.com:8080/dir/a.htm", {"http", "user", "pw", "host.com", "8080", "/dir/a.htm"}},
        {"http://host.com/a", {"http", "", "", "host.com", "", "/a"}},
        {"/dir/a.htm", {"http", "", "", "", "", "/dir/a.htm"}},
        {"//host/a", {"http", "", "", "", "", "/host/a"}},
        {"http:dir/a", {"http", "", "", "", "", "dir/a"}},
        {"mailto:joe@x.org", {"mailto", "joe", "", "x.org", "", ""}},
        {"host:81", {"", "", "", "host", "81", ""}},
        {"joe@host", {"", "joe", "", "host", "", ""}},
        {"a@b:c@d", {"", "a@b", "c", "d", "", ""}}, // the last "@" splits
        {"", {}},
    };
    for (const C& c : cases) {
        TUrlParts p = SplitUrlParts(c.url);
        EXPECT_EQ(p.Scheme, c.parts.Scheme) << c.url;
        EXPECT_EQ(p.User, c.parts.User) << c.url;
        EXPECT_EQ(p.Password, c.parts.Password) << c.url;
        EXPECT_EQ(p.Host, c.parts.Host) << c.url;
        EXPECT_EQ(p.Port, c.parts.Port) << c.url;
        EXPECT_EQ(p.Path, c.parts.Path) << c.url;
    }
    EXPECT_EQ(UrlSchemeLower("HTTP://x/a?b"), "http");
    EXPECT_EQ(UrlSchemeLower("a?b://c"), "");
}

// Positions count from 1, so 0 can mean "not found" when the last one is asked for with -1. Asking
// for a third ":" in "a:b" gives a position past the end instead.
TEST(NthDelimiterPosTest, LastAndNth) {
    EXPECT_EQ(NthDelimiterPos(":", "a:b:c", -1), 4);
    EXPECT_EQ(NthDelimiterPos("@", "abc", -1), 0);
    EXPECT_EQ(NthDelimiterPos(":", "a:b:c", 1), 2);
    EXPECT_EQ(NthDelimiterPos(":", "a:b:c", 2), 4);
    EXPECT_GT(NthDelimiterPos(":", "a:b", 3), 3);
}

TEST(ResolveRelativeUrlTest, Table) {
    struct C {
        const char* base;
        const char* ref;
        const char* out;
    };
    const C cases[] = {
        {"http://h/a/b/", "../img/a.gif", "http://h/a/img/a.gif"},
        {"http://h/a/b/", "/x.css", "http://h/x.css"},
        {"http://h/a/", "//cdn/x.css", "http://cdn/x.css"},
        {"file:///C:/d/", "//srv/x", "file://///srv/x"},
        {"http://h/", "../x", "http://h/x"}, // "/../" after the root collapses
        {"http://h/a/", "../../../x", "http://h/x"},
        {"http://h/a/", "./b/./c.css", "http://h/a/b/c.css"},
        {"http://h/a", "b.css", "http://h/a/b.css"},
        {"http://h", "/x", "http://h/x"}, // a host-only base keeps its host
        {"http://h", "x", "http://h/x"},
        {"file:///C:/dir/", "../x.css", "file:///C:/x.css"},
        {"file:///", "x.css", "file:///x.css"},
        {"dir/sub/", "../a.css", "dir/a.css"},
        {"dir", "a.css", "dir/a.css"},
        {"dir", "/a.css", "dir/a.css"},
        {"  http://h/a/ ", "  b.css ", "http://h/a/b.css"},
        {"http://h/a/", "", "http://h/a/"},
        {"", "a.css", "/a.css"},
    };
    for (const C& c : cases) EXPECT_EQ(ResolveRelativeUrl(c.base, c.ref), c.out) << c.base << " + " << c.ref;
}

// The reference is 60001 characters long, so rescanning the text for each "../" would show as a
// very slow run.
TEST(ResolveRelativeUrlTest, LongDotChainsStayLinear) {
    std::string ref;
    for (int i = 0; i < 20000; ++i) ref += "../";
    ref += "x";
    EXPECT_EQ(ResolveRelativeUrl("http://h/a/b/", ref), "http://h/x");
}

} // namespace
} // namespace orvane
