// Switches one locale category to German for the lifetime of the object, so
// tests can show that parsing and case mapping ignore (or, where wanted,
// honour) the process locale: for LC_NUMERIC the decimal separator becomes
// ',', for LC_CTYPE the Latin-1 letters get case mappings. When no such
// locale is installed one is compiled into a scratch directory with
// localedef; Active() is false when that is impossible too, and the test
// should skip.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "temp_dir.h"

extern char** environ;

namespace orvane::test {

class GermanLocale {
public:
    explicit GermanLocale(int category) : category_(category), saved_(std::setlocale(category, nullptr)) {
        // Single-byte case mappings need the Latin-1 locale itself.
        if (category_ != LC_CTYPE)
            for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
                if (TrySet(name)) return;
        if (TrySet("de_DE.ISO-8859-1")) return;
        Compile();
    }
    ~GermanLocale() {
        std::setlocale(category_, saved_.c_str());
        if (setLocPath_) ::unsetenv("LOCPATH");
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool Active() const { return active_; }

private:
    bool TrySet(const char* name) {
        if (!std::setlocale(category_, name)) return false;
        if (category_ == LC_NUMERIC) {
            const lconv* conv = std::localeconv();
            active_ = conv && conv->decimal_point && std::string(conv->decimal_point) == ",";
        } else if (category_ == LC_CTYPE) {
            active_ = std::tolower(0xC4) == 0xE4;
        } else {
            active_ = true;
        }
        if (!active_) std::setlocale(category_, saved_.c_str());
        return active_;
    }

    void Compile() {
        if (std::getenv("LOCPATH")) return; // someone else's locale setup: leave it alone
        dir_.emplace();
        const std::string target = *dir_ / "de_DE.ISO-8859-1";
        const char* argv[] = {"localedef", "-i", "de_DE", "-f", "ISO-8859-1", target.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned =
            posix_spawnp(&pid, "localedef", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return;
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
        ::setenv("LOCPATH", dir_->Path().c_str(), 1);
        setLocPath_ = true;
        TrySet("de_DE.ISO-8859-1");
    }

    int category_;
    std::string saved_;
    std::optional<TempDir> dir_;
    bool active_ = false;
    bool setLocPath_ = false;
};

} // namespace orvane::test
