#include "platform/base/ini_file.h"

#include <langinfo.h>
#include <locale.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/base/code_page.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"

namespace orvane {

namespace {

// Windows editors save settings as UTF-16 ("Unicode" in Notepad) with a byte
// order mark, and the private-profile reader takes such files as well as
// byte files. Their text is read as UTF-8, as a file with the UTF-8 mark is;
// a last odd byte is no character and is dropped.
std::string ProfileText(std::string raw) {
    if (raw.size() < 2) return raw;
    const auto b0 = static_cast<uint8_t>(raw[0]);
    const auto b1 = static_cast<uint8_t>(raw[1]);
    const bool little = b0 == 0xFF && b1 == 0xFE;
    const bool big = b0 == 0xFE && b1 == 0xFF;
    if (!little && !big) return raw;
    std::u16string wide;
    wide.reserve(raw.size() / 2);
    for (size_t i = 2; i + 1 < raw.size(); i += 2) {
        const auto lo = static_cast<uint8_t>(raw[little ? i : i + 1]);
        const auto hi = static_cast<uint8_t>(raw[little ? i + 1 : i]);
        wide += static_cast<char16_t>(lo | (hi << 8));
    }
    return WideToUtf8(wide);
}

// A decimal separator that can stand in for '.': one byte, not '.'; else 0.
char SeparatorOf(const char* decimalPoint) {
    if (!decimalPoint || !decimalPoint[0] || decimalPoint[1] || decimalPoint[0] == '.') return 0;
    return decimalPoint[0];
}

// The decimal separator of the user's settings: the process locale's when the
// host has chosen a locale with another separator than '.', else the one of
// the locale the environment names (LC_ALL, LC_NUMERIC, LANG). A library must
// not switch the process locale, and a host that never calls setlocale still
// runs in the C locale, whose separator is '.' whatever the user chose.
//
// The environment's answer is kept for as long as the variables that choose
// it stay the same: loading a locale reads its files (and glibc leaks a
// little on every load while LOCPATH is set).
char UserDecimalSeparator() {
    const lconv* conv = std::localeconv();
    if (const char separator = SeparatorOf(conv ? conv->decimal_point : nullptr)) return separator;
    std::string key;
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) {
        const char* value = std::getenv(name);
        key += value ? value : "";
        key += '\0';
    }
    static std::mutex mutex;
    static std::string cachedKey;
    static char cachedSeparator = 0;
    static bool cached = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (cached && key == cachedKey) return cachedSeparator;
    char separator = 0;
    if (const locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
        separator = SeparatorOf(::nl_langinfo_l(RADIXCHAR, user));
        ::freelocale(user);
    }
    cachedKey = std::move(key);
    cachedSeparator = separator;
    cached = true;
    return separator;
}

} // namespace

TIniFile::TIniFile(const std::string& fileName) : fileName_(fileName) {
    std::string text;
    try {
        text = ReadFileToString(fileName, MaxIniFileSize);
    } catch (const EStreamError&) {
        // Missing, unreadable, not a regular file or too large: every value
        // takes its default, as for a missing file.
        return;
    }
    Parse(ProfileText(std::move(text)));
}

void TIniFile::Parse(const std::string& text) {
    size_t start = 0;
    // A UTF-8 byte order mark is not part of the first line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    Section* current = nullptr;
    const size_t n = text.size();
    while (start < n) {
        size_t end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
        const std::string line = Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            sections_.push_back(Section{
                Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
            current = &sections_.back();
            continue;
        }
        const size_t eq = line.find('=');
        // Lines outside any section and lines without '=' hold no value.
        if (!current || eq == std::string::npos) continue;
        std::string key = Trim(std::string_view(line).substr(0, eq));
        std::string value = Trim(std::string_view(line).substr(eq + 1));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        current->entries.push_back(Entry{std::move(key), std::move(value)});
    }
}

const TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
    const std::string wanted = Trim(name);
    for (const Section& section : sections_)
        if (SameText(section.name, wanted)) return &section;
    return nullptr;
}

const TIniFile::Entry* TIniFile::FindEntry(const std::string& section, const std::string& key) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    const std::string wanted = Trim(key);
    for (const Entry& entry : s->entries)
        if (SameText(entry.key, wanted)) return &entry;
    return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    const Entry* entry = FindEntry(section, key);
    return entry ? entry->value : defaultValue;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                              int32_t defaultValue) const {
    const Entry* entry = FindEntry(section, key);
    return entry ? StrToIntDef(entry->value, defaultValue) : defaultValue;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double defaultValue) const {
    const Entry* entry = FindEntry(section, key);
    if (!entry) return defaultValue;
    double value = 0;
    if (TryStrToFloat(entry->value, value)) return value;
    // Only text that is no number with '.' needs the user's separator, which
    // may take a look into the locale files.
    const char separator = decimalSeparator_ != 0 ? decimalSeparator_ : UserDecimalSeparator();
    std::string text = entry->value;
    if (separator != 0 && separator != '.') {
        // The locale's separator is accepted in place of '.', once; text
        // holding both is neither form.
        const size_t at = text.find(separator);
        if (at != std::string::npos) {
            if (text.find('.') != std::string::npos || text.find(separator, at + 1) != std::string::npos)
                return defaultValue;
            text[at] = '.';
        }
    }
    return TryStrToFloat(text, value) ? value : defaultValue;
}

bool TIniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

void TIniFile::ReadSection(const std::string& section, TStringList& keys) const {
    keys.Clear();
    const Section* s = FindSection(section);
    if (!s) return;
    for (const Entry& entry : s->entries) keys.Add(entry.key);
}

} // namespace orvane
