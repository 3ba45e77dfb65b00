// Read-only INI files with the private-profile rules: section and key names
// compare ASCII case-insensitively and the first match wins (a later section
// of the same name is never seen); white space around names and values is
// trimmed; a value in matching quotes ('...' or "...") loses them; lines
// starting with ';' are comments. A missing file, section or key gives the
// default.
//
// The file is read once, in the constructor, as a regular file of at most
// MaxIniFileSize bytes; a file that cannot be read that way counts as missing.
// Byte files are taken as they are (a UTF-8 byte order mark is skipped);
// files with a UTF-16 byte order mark (little or big endian) are read as
// UTF-16 and answer their texts in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

class TStringList;

class TIniFile {
public:
    static constexpr int64_t MaxIniFileSize = 1024 * 1024;

    explicit TIniFile(const std::string& fileName);

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Integer text as StrToIntDef reads it ("$" and "0x" hex included).
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const;
    // An integer value; non-zero is true. Other text gives the default.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // A decimal number with "." or the user's decimal separator (see
    // SetDecimalSeparator); anything else gives the default.
    double ReadFloat(const std::string& section, const std::string& key, double defaultValue) const;
    // True when the section's header is present, even with no keys.
    bool SectionExists(const std::string& section) const;
    // Replaces the content of keys with the key names of the section.
    void ReadSection(const std::string& section, TStringList& keys) const;

    // The decimal separator ReadFloat accepts besides "."; 0 (the default)
    // means the user's, found at the time of reading: the process locale's
    // when it is not ".", else the one of the locale named by the
    // environment (LC_ALL, LC_NUMERIC, LANG), so a host that never calls
    // setlocale still follows its user's settings.
    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    void Parse(const std::string& text);
    const Section* FindSection(const std::string& name) const;
    const Entry* FindEntry(const std::string& section, const std::string& key) const;

    std::string fileName_;
    std::vector<Section> sections_;
    char decimalSeparator_ = 0;
};

} // namespace orvane
