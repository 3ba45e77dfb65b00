// Settings files are outside bytes: any content must parse without a crash,
// and every lookup must answer a value or the default.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/ini_file.h"
#include "platform/base/string_list.h"

namespace {

const std::string& ScratchFile() {
    static const std::string name = [] {
        char pattern[] = "/tmp/orvane-fuzz-ini-XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd < 0) std::abort();
        ::close(fd);
        return std::string(pattern);
    }();
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& name = ScratchFile();
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return 0;
    if (size > 0 && std::fwrite(data, 1, size, f) != size) {
        std::fclose(f);
        return 0;
    }
    std::fclose(f);

    const orvane::TIniFile ini(name);
    // Look up names taken from the input itself as well as fixed ones.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string probe = text.substr(0, text.find('\n') == std::string::npos ? 16 : text.find('\n'));
    for (const std::string& section : {std::string("PRINT"), probe, std::string()}) {
        (void)ini.ReadString(section, "PrintScale", "1.0");
        (void)ini.ReadInteger(section, probe, 0);
        (void)ini.ReadFloat(section, "PrintMarginTop", 0.5);
        (void)ini.ReadBool(section, probe, false);
        (void)ini.SectionExists(section);
        orvane::TStringList keys;
        ini.ReadSection(section, keys);
        for (int i = 0; i < keys.Count(); ++i) (void)ini.ReadString(section, keys[i], "");
    }
    return 0;
}
