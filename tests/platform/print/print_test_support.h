// Helpers of the printing tests: a scratch folder, running a tool without a
// shell, and a fixture that installs test printers and never lets the
// printer object reach a CUPS server.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/print/printer.h"
#include "platform/print/test_printers.h"

namespace orvane::print_test {

// No test of this program may talk to the machine's print server; the
// server tests lift this only while their private server is named.
inline const bool kNoCups = (setenv("ORVANE_NO_CUPS", "1", 1), true);

class ScratchFolder {
public:
    ScratchFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "orvane-print-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

// Whether a program can be found on the PATH.
inline bool HaveTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p = path;
    size_t start = 0;
    while (start <= p.size()) {
        const size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Runs a program with arguments (no shell) and answers its standard output;
// ok tells whether it exited with 0.
inline std::string RunTool(const std::vector<std::string>& argv, bool* ok = nullptr) {
    int fds[2];
    if (ok) *ok = false;
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (ok) *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

// Settings of a sheet: its dots per inch, its size and its unprintable
// edges, all in device pixels.
inline TPrinterSettings SheetSettings(int32_t dpiX, int32_t dpiY, int32_t width, int32_t height, int32_t left,
                                      int32_t top, int32_t right, int32_t bottom) {
    TPrinterSettings s;
    s.ResolutionX = dpiX;
    s.ResolutionY = dpiY;
    s.PaperWidth = width;
    s.PaperHeight = height;
    s.MarginLeft = left;
    s.MarginTop = top;
    s.MarginRight = right;
    s.MarginBottom = bottom;
    return s;
}

// Installs test printers for one test and removes them afterwards.
class TestPrinterFixture : public ::testing::Test {
protected:
    // Named here so the setting is surely made before any test of the
    // suite reads the system's printer list.
    static void SetUpTestSuite() { ASSERT_TRUE(kNoCups); }
    void Install(const std::vector<TTestPrinter>& printers) { InstallTestPrinters(printers); }
    void TearDown() override { RemoveTestPrinters(); }
};

} // namespace orvane::print_test
