#include "platform/base/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "german_locale.h"
#include "platform/base/string_list.h"
#include "temp_dir.h"

// glibc loses the search path it builds for every locale loaded while
// LOCPATH is set, and the tests load a locale they compiled themselves.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace orvane {
namespace {

using test::TempDir;

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class IniFileTest : public ::testing::Test {
protected:
    TIniFile Load(const std::string& content) { return TIniFile(dir_.Write("settings.ini", content)); }
    TempDir dir_;
};

const char* const kSample = "; settings for printing\r\n"
                            "[PRINT]\r\n"
                            "PrintMarginTop=1.25\r\n"
                            "  printmarginbottom  =   0.75   \r\n"
                            "PrintScale = 2\r\n"
                            "PrintMarginTop=9.99\r\n"
                            "Quoted=\"  spaced  \"\r\n"
                            "Single=' x '\r\n"
                            "Unbalanced=\"abc'\r\n"
                            "LoneQuote=\"\r\n"
                            "Empty=\r\n"
                            "   ; indented comment=1\r\n"
                            "NoEquals\r\n"
                            "Eq=a=b\r\n"
                            "Hex=$1F\r\n"
                            "[ print ]\r\n"
                            "PrintScale=3\r\n"
                            "Later=1\r\n"
                            "[Other]\n"
                            "Key=other\n"
                            "[Empty Section]\n";

TEST_F(IniFileTest, PrivateProfileLookupRules) {
    const TIniFile ini = Load(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"PRINT", "PrintMarginTop", "1.25"},    // first match wins
        {"print", "PRINTMARGINTOP", "1.25"},    // names ignore case
        {"Print", "PrintMarginBottom", "0.75"}, // white space trimmed
        {" PRINT ", " PrintScale ", "2"},       // the first section of the name only
        {"PRINT", "Later", "default"},          // the later duplicate section is never seen
        {"PRINT", "Quoted", "  spaced  "},      // matching quotes stripped, inside kept
        {"PRINT", "Single", " x "},
        {"PRINT", "Unbalanced", "\"abc'"},
        {"PRINT", "LoneQuote", "\""},
        {"PRINT", "Empty", ""}, // present but empty: not the default
        {"PRINT", "; indented comment", "default"},
        {"PRINT", "NoEquals", "default"},
        {"PRINT", "Eq", "a=b"},
        {"Other", "key", "other"},
        {"Other", "PrintScale", "default"},
        {"Missing", "Key", "default"},
        {"Empty Section", "Key", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected) << c.section << "/" << c.key;
    EXPECT_TRUE(ini.SectionExists("empty section"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
}

TEST_F(IniFileTest, NumbersAndBooleans) {
    const TIniFile ini = Load(kSample);
    EXPECT_EQ(ini.ReadInteger("PRINT", "PrintScale", -1), 2);
    EXPECT_EQ(ini.ReadInteger("PRINT", "Hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("PRINT", "PrintMarginTop", -1), -1); // not an integer
    EXPECT_EQ(ini.ReadInteger("PRINT", "Missing", 7), 7);
    EXPECT_TRUE(ini.ReadBool("PRINT", "PrintScale", false));
    EXPECT_FALSE(ini.ReadBool("PRINT", "Eq", false));
    EXPECT_TRUE(ini.ReadBool("PRINT", "Eq", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("PRINT", "PrintMarginTop", 0.5), 1.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("PRINT", "PrintMarginBottom", 0.3), 0.75);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("PRINT", "PrintScale", 1.0), 2.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("PRINT", "Missing", 0.3), 0.3);
}

TEST_F(IniFileTest, ReadFloatTakesThePointOrTheLocaleSeparatorElseTheDefault) {
    const TIniFile ini = Load("[F]\n"
                              "point=1.5\n"
                              "comma=1,5\n"
                              "both=1,5.0\n"
                              "twoCommas=1,2,3\n"
                              "exp=2.5e1\n"
                              "neg=-0.25\n"
                              "word=wide\n"
                              "inf=inf\n"
                              "nan=nan\n"
                              "hex=0x10\n"
                              "trailing=1.5cm\n"
                              "quoted=\"0.5\"\n"
                              "empty=\n");
    struct Case {
        const char* key;
        double withComma; // decimal separator ','
        double withPoint; // decimal separator '.'
    };
    const double d = -7.0;
    const Case cases[] = {
        {"point", 1.5, 1.5}, {"comma", 1.5, d},     {"both", d, d},     {"twoCommas", d, d},
        {"exp", 25.0, 25.0}, {"neg", -0.25, -0.25}, {"word", d, d},     {"inf", d, d},
        {"nan", d, d},       {"hex", d, d},         {"trailing", d, d}, {"quoted", 0.5, 0.5},
        {"empty", d, d},     {"absent", d, d},
    };
    TIniFile comma = ini;
    comma.SetDecimalSeparator(',');
    TIniFile point = ini;
    point.SetDecimalSeparator('.');
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(comma.ReadFloat("F", c.key, d), c.withComma) << c.key;
        EXPECT_DOUBLE_EQ(point.ReadFloat("F", c.key, d), c.withPoint) << c.key;
    }
}

TEST_F(IniFileTest, ReadFloatFollowsTheProcessLocaleByDefault) {
    const TIniFile ini = Load("[F]\ncomma=2,5\npoint=2.5\n");
    // The C locale knows only '.', and so does a user whose settings are C.
    const ScopedEnvironment user("LC_ALL", "C");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "comma", 0), 0.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "point", 0), 2.5);
    test::GermanLocale comma(LC_NUMERIC);
    if (!comma.Active()) GTEST_SKIP() << "no locale with a comma decimal separator available";
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "comma", 0), 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "point", 0), 2.5);
}

// A host that never calls setlocale runs in the C locale; the user's
// separator then comes from the locale the environment names.
TEST_F(IniFileTest, ReadFloatTakesTheUsersSeparatorWhileTheProcessKeepsTheCLocale) {
    const TIniFile ini = Load("[F]\ncomma=2,5\npoint=2.5\nboth=2,5.0\n");
    test::GermanLocale german(LC_NUMERIC); // kept alive: it may hold the compiled locale
    if (!german.Active()) GTEST_SKIP() << "no locale with a comma decimal separator available";
    const std::string commaLocale = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    ASSERT_STREQ(std::localeconv()->decimal_point, ".");
    struct Case {
        const char* userLocale;
        double comma;
    };
    const Case cases[] = {
        {commaLocale.c_str(), 2.5},
        {"C", -1.0},
        {"xx_NOWHERE.UTF-8", -1.0}, // a locale the system lacks: '.' only
    };
    for (const Case& c : cases) {
        const ScopedEnvironment user("LC_ALL", c.userLocale);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "comma", -1.0), c.comma) << c.userLocale;
        EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "point", -1.0), 2.5) << c.userLocale;
        EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "both", -1.0), -1.0) << c.userLocale;
    }
    // The process locale stays as it was.
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

TEST_F(IniFileTest, LineEndingsSignatureAndOddHeaders) {
    const TIniFile ini = Load("\xEF\xBB\xBF[A]\rk1=v1\rk2=v2\n"
                              "[B\n" // no closing bracket: the rest is the name
                              "k=b\n"
                              "[C] trailing\n" // text after ']' is ignored
                              "k=c\n"
                              "[]\n"
                              "k=unnamed\n");
    EXPECT_EQ(ini.ReadString("A", "k1", "-"), "v1");
    EXPECT_EQ(ini.ReadString("a", "k2", "-"), "v2");
    EXPECT_EQ(ini.ReadString("B", "k", "-"), "b");
    EXPECT_EQ(ini.ReadString("C", "k", "-"), "c");
    EXPECT_EQ(ini.ReadString("", "k", "-"), "unnamed");
    const TIniFile outside = Load("k=before any section\n[S]\nk=in\n");
    EXPECT_EQ(outside.ReadString("", "k", "-"), "-");
    EXPECT_EQ(outside.ReadString("S", "k", "-"), "in");
}

TEST_F(IniFileTest, ReadSectionListsKeysInFileOrder) {
    const TIniFile ini = Load(kSample);
    TStringList keys;
    keys.Add("stale");
    ini.ReadSection("other", keys);
    ASSERT_EQ(keys.Count(), 1);
    EXPECT_EQ(keys[0], "Key");
    ini.ReadSection("print", keys);
    EXPECT_EQ(keys[0], "PrintMarginTop");
    EXPECT_EQ(keys[1], "printmarginbottom");
    ini.ReadSection("missing", keys);
    EXPECT_EQ(keys.Count(), 0);
}

TEST_F(IniFileTest, UnreadableFilesGiveDefaults) {
    const std::string fifo = dir_ / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string tooBig =
        dir_.Write("big.ini", "[S]\nk=v\n" + std::string(TIniFile::MaxIniFileSize, ';'));
    const std::string names[] = {dir_ / "missing.ini", fifo, dir_.Path(), tooBig, "/dev/zero"};
    for (const std::string& name : names) {
        const TIniFile ini(name); // must neither block nor read without end
        EXPECT_EQ(ini.FileName(), name);
        EXPECT_EQ(ini.ReadString("S", "k", "dflt"), "dflt") << name;
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "k", 0.5), 0.5) << name;
        EXPECT_FALSE(ini.SectionExists("S")) << name;
    }
}

// Settings saved by a Windows editor as "Unicode" are UTF-16 with a byte
// order mark; both byte orders read like the byte file, non-ASCII text comes
// back as UTF-8, and a file without the mark is never taken for UTF-16.
TEST_F(IniFileTest, Utf16FilesWithAByteOrderMarkAreRead) {
    const std::u16string text = u"; saved as Unicode\r\n[PRINT]\r\nPrintScale = 0.5\r\n"
                                u"Name=\u00C9t\u00E9 \u20AC\U0001F600\r\nBroken=a\xD800"
                                u"b\r\n";
    struct Case {
        const char* what;
        bool bigEndian;
        bool withMark;
        const char* oddTail;
    };
    const Case cases[] = {
        {"little endian", false, true, ""},
        {"big endian", true, true, ""},
        {"odd last byte", false, true, "X"},
    };
    for (const Case& c : cases) {
        std::string bytes = c.bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : text) {
            const char lo = static_cast<char>(unit & 0xFF);
            const char hi = static_cast<char>(unit >> 8);
            bytes += c.bigEndian ? hi : lo;
            bytes += c.bigEndian ? lo : hi;
        }
        bytes += c.oddTail;
        const TIniFile ini = Load(bytes);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("print", "printscale", 1.0), 0.5) << c.what;
        EXPECT_EQ(ini.ReadString("PRINT", "Name", "-"), "\xC3\x89t\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80")
            << c.what;
        // A lone surrogate is no character: it reads as U+FFFD.
        EXPECT_EQ(ini.ReadString("PRINT", "Broken", "-"), "a\xEF\xBF\xBD"
                                                          "b")
            << c.what;
    }
    // Without the mark, UTF-16 text is bytes with NULs in them: nothing matches.
    std::string unmarked;
    for (const char16_t unit : std::u16string(u"[PRINT]\r\nPrintScale=0.5\r\n")) {
        unmarked += static_cast<char>(unit & 0xFF);
        unmarked += static_cast<char>(unit >> 8);
    }
    EXPECT_DOUBLE_EQ(Load(unmarked).ReadFloat("PRINT", "PrintScale", 1.0), 1.0);
    // Marks alone, or a mark and half a unit, are empty files.
    for (const char* tiny : {"\xFF\xFE", "\xFE\xFF", "\xFF\xFE[", "\xFF"}) {
        const TIniFile ini = Load(tiny);
        EXPECT_FALSE(ini.SectionExists("")) << static_cast<int>(static_cast<uint8_t>(tiny[0]));
    }
}

TEST_F(IniFileTest, WindowsStyleNamesFindTheFile) {
    dir_.Write("Host/OrvaneX.INI", "[PRINT]\nPrintScale=1.5\n");
    const TIniFile ini(dir_.Path() + "\\host\\orvanex.ini");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("PRINT", "PrintScale", 1.0), 1.5);
    // A folder with its trailing separator plus a name that starts with "\".
    const TIniFile joined(dir_.Path() + "/Host/" + "\\OrvaneX.ini");
    EXPECT_DOUBLE_EQ(joined.ReadFloat("PRINT", "PrintScale", 1.0), 1.5);
}

} // namespace
} // namespace orvane
