// Test support for runs of the built host program and library: a scratch
// folder, and running a program (no shell) with an environment of the
// test's own, its output and exit status collected.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace orvane::test {

class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/orvane-host-XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    std::string Write(const std::string& name, const std::string& content) const {
        const std::string p = path_ + "/" + name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    // Names of the files in a folder below (or of) the scratch folder.
    std::vector<std::string> Files(const std::string& sub = "") const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(path_ + "/" + sub, ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The environment of this process with changes (an empty value removes the
// variable).
inline std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!changes.count(name) && name != "LSAN_OPTIONS") env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) env.push_back(name + "=" + value);
    // A sanitized program of ours is told which reports are fontconfig's.
    if (!changes.count("LSAN_OPTIONS"))
        env.push_back("LSAN_OPTIONS=suppressions=" + std::string(ORVANE_SOURCE_DIR) +
                      "/tests/host/lsan.supp:print_suppressions=0");
    return env;
}

// A program started in the background; its output goes to files of the
// scratch folder.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& outputDir) {
        outPath_ = outputDir + "/stdout." + std::to_string(++Serial());
        errPath_ = outputDir + "/stderr." + std::to_string(Serial());
        pid_ = fork();
        if (pid_ == 0) {
            const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char*> args, envp;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
            envp.push_back(nullptr);
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
    }
    ~Process() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            Wait(-1);
        }
    }
    // Waits at most ms milliseconds (-1: as long as it takes); true once the
    // program has ended.
    bool Wait(int ms) {
        if (done_) return true;
        for (int waited = 0;; waited += 10) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, ms < 0 ? 0 : WNOHANG);
            if (r == pid_) {
                done_ = true;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            }
            if (r < 0 && errno != EINTR) return false;
            if (ms >= 0 && waited >= ms) return false;
            if (ms >= 0) usleep(10000);
        }
    }
    int ExitStatus() const { return status_; }
    std::string Out() const { return ReadWholeFile(outPath_); }
    std::string Err() const { return ReadWholeFile(errPath_); }
    pid_t Pid() const { return pid_; }

private:
    static int& Serial() {
        static int n = 0;
        return n;
    }
    pid_t pid_ = -1;
    bool done_ = false;
    int status_ = -1;
    std::string outPath_, errPath_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        setenv(name, value, 1);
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

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program to its end (at most two minutes).
inline RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                            const std::string& outputDir) {
    Process p(argv, env, outputDir);
    RunResult r;
    if (!p.Wait(120000)) {
        ADD_FAILURE() << argv[0] << " did not end";
        return r;
    }
    r.status = p.ExitStatus();
    r.out = p.Out();
    r.err = p.Err();
    return r;
}

} // namespace orvane::test
