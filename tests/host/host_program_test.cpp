// The built host program and the shared library as a host sees them: the
// program run headless, the library loaded and unloaded by name, and the
// installed tree (library, header, pkg-config file, program) used to build
// and run a host of C.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host_test_support.h"

namespace orvane::test {
namespace {

// The environment of every headless run: no display, no print server, PDF
// output into the scratch folder.
std::vector<std::string> HeadlessEnvironment(const Scratch& scratch) {
    return Environment({{"ORVANE_HEADLESS", "1"},
                        {"ORVANE_NO_CUPS", "1"},
                        {"ORVANE_PDF_DIR", scratch.Path() + "/pdf"},
                        {"DISPLAY", ""}});
}

class HostProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.Path().empty());
        std::filesystem::create_directory(scratch.Path() + "/pdf");
    }
    RunResult Host(const std::vector<std::string>& args, const std::string& program = ORVANE_HOST_PROGRAM) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, HeadlessEnvironment(scratch), scratch.Path());
    }
    // Runs check in a child of its own, headless and without CUPS, so that
    // nothing of the engine is loaded before; answers the child's standard
    // error, after a line "result: ok" or "result: <what went wrong>" (check
    // answers "" when nothing did). Fails the test when the child did.
    std::string InChild(const std::function<std::string()>& check) {
        const std::string errPath = scratch.Path() + "/child.err";
        const pid_t child = fork();
        EXPECT_GE(child, 0);
        if (child == 0) {
            freopen(errPath.c_str(), "w", stderr);
            setenv("ORVANE_HEADLESS", "1", 1);
            setenv("ORVANE_NO_CUPS", "1", 1);
            setenv("ORVANE_PDF_DIR", (scratch.Path() + "/pdf").c_str(), 1);
            const std::string problem = check();
            std::fprintf(stderr, "result: %s\n", problem.empty() ? "ok" : problem.c_str());
            std::fflush(stderr);
            _exit(problem.empty() ? 0 : 1);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        const std::string err = ReadWholeFile(errPath);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
        EXPECT_NE(err.find("result: ok"), std::string::npos) << err;
        return err;
    }
    Scratch scratch;
};

TEST_F(HostProgramTest, UsageAndHelp) {
    const RunResult none = Host({});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("usage: orvane print FILE [--dialog] [--printer N]"), std::string::npos)
        << none.err;
    const RunResult help = Host({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("orvane view FILE"), std::string::npos) << help.out;
    const RunResult bad = Host({"print", "a.html", "--printer", "x"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("\"x\" is no printer index"), std::string::npos) << bad.err;
}

TEST_F(HostProgramTest, AMissingFileIsReportedAndNothingPrinted) {
    const std::string missing = scratch.Path() + "/missing.html";
    for (const char* verb : {"print", "view"}) {
        const RunResult r = Host({verb, missing + "#anchor"});
        EXPECT_EQ(r.status, 0) << verb << r.err;
        // Headless, the error box writes its text to standard error.
        EXPECT_NE(r.err.find("Can't locate file: " + missing + "\n"), std::string::npos) << verb << r.err;
        EXPECT_EQ(r.err.find("#anchor"), std::string::npos) << verb << r.err;
        EXPECT_TRUE(scratch.Files("pdf").empty()) << verb;
    }
}

TEST_F(HostProgramTest, APrinterIndexOutOfRangeIsReported) {
    const std::string file = scratch.Write("a.html", "<p>x</p>");
    // Without a print server the list holds the PDF printer alone.
    const RunResult r = Host({"print", file, "--printer", "5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Printer index out of range"), std::string::npos) << r.err;
    EXPECT_TRUE(scratch.Files("pdf").empty());
}

TEST_F(HostProgramTest, PrintingGoesToThePdfPrinterWithoutAPrintServer) {
    const std::string file =
        scratch.Write("five.html", "<html><head><title>Five</title></head><body><p>Alpha</p><page>"
                                   "<p>Bravo</p><page><p>Charlie</p><page><p>Delta</p><page>"
                                   "<p>Echo</p></body></html>");
    struct Case {
        std::vector<std::string> args;
        const char* pdf;
    };
    const Case cases[] = {
        {{"print", file}, "Five.pdf"},
        {{"print", file, "--printer", "0"}, "Five-2.pdf"},
        // Headless, the dialog answers OK with the printer selected.
        {{"print", file, "--dialog"}, "Five-3.pdf"},
    };
    for (const Case& c : cases) {
        const RunResult r = Host(c.args);
        EXPECT_EQ(r.status, 0) << c.pdf << r.err;
        EXPECT_EQ(r.err.find("orvane:"), std::string::npos) << r.err;
        const std::string pdf = scratch.Path() + "/pdf/" + c.pdf;
        ASSERT_TRUE(std::filesystem::exists(pdf)) << c.pdf << " in " << scratch.Path() << r.err;
        if (std::filesystem::exists("/usr/bin/pdfinfo")) {
            const RunResult info =
                RunProgram({"/usr/bin/pdfinfo", pdf}, HeadlessEnvironment(scratch), scratch.Path());
            EXPECT_NE(info.out.find("Pages:           5\n"), std::string::npos) << info.out;
        }
    }
    EXPECT_EQ(scratch.Files("pdf").size(), 3u);
}

// --- the library loaded by name ---

using PrintItFunction = int32_t (*)(const char*, uint8_t, int32_t);
using ViewItFunction = int32_t (*)(const char*);

// Loads the library, calls both functions on a missing file and unloads it,
// twice; answers what went wrong ("" when nothing did).
std::string LoadCallUnload(const std::string& missing) {
    for (int round = 0; round < 2; ++round) {
        void* lib = dlopen(ORVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!lib) return std::string("dlopen: ") + dlerror();
        auto print = reinterpret_cast<PrintItFunction>(dlsym(lib, "PrintIt"));
        auto view = reinterpret_cast<ViewItFunction>(dlsym(lib, "ViewIt"));
        if (!print || !view) return "the entry points are not exported";
        if (dlsym(lib, "_ZN6orvane16InitEngineBasicsEv")) return "the engine's own names are exported";
        if (print(missing.c_str(), 0, -1) != -1) return "PrintIt did not answer -1";
        if (view(missing.c_str()) != 1) return "ViewIt did not answer 1";
        if (dlclose(lib) != 0) return std::string("dlclose: ") + dlerror();
        if (void* still = dlopen(ORVANE_LIBRARY, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(still);
            return "the library stayed loaded";
        }
    }
    return "";
}

TEST_F(HostProgramTest, TheLibraryLoadsUnloadsAndLoadsAgain) {
    // In a child of its own, so that nothing of the engine is loaded into
    // the test before, and what the unloaded engine leaves behind on purpose
    // (its font catalogue and caches, which it never frees) is not counted
    // as leaks of this program.
    const std::string missing = scratch.Path() + "/none.html";
    const std::string err = InChild([&] { return LoadCallUnload(missing); });
    // Both rounds reached the error boxes, and the engine was set up both
    // times it was loaded.
    size_t boxes = 0;
    for (size_t at = err.find("Can't locate file: " + missing); at != std::string::npos;
         at = err.find("Can't locate file: " + missing, at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 4u) << err;
    EXPECT_EQ(err.find("could not be set up"), std::string::npos) << err;
}

TEST_F(HostProgramTest, APrintWithoutCupsLeavesLibcupsUnloaded) {
    // libcups and all it pulls in are opened only when a CUPS printer is
    // asked for: loading the library and printing on the PDF printer with
    // CUPS turned off maps none of it. In a child, as above, so that
    // nothing is loaded before.
    const std::string file = scratch.Write("one.html", "<html><head><title>One</title></head>"
                                                       "<body><p>Alpha</p></body></html>");
    const std::string err = InChild([&]() -> std::string {
        void* lib = dlopen(ORVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!lib) return std::string("dlopen: ") + dlerror();
        auto print = reinterpret_cast<PrintItFunction>(dlsym(lib, "PrintIt"));
        if (!print) return "PrintIt is not exported";
        if (print(file.c_str(), 0, -1) != -1) return "PrintIt did not answer -1";
        if (void* cups = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(cups);
            return "libcups is loaded";
        }
        return "";
    });
    EXPECT_EQ(scratch.Files("pdf"), std::vector<std::string>{"One.pdf"}) << err;
}

// --- the installed tree ---

TEST_F(HostProgramTest, TheInstalledTreeBuildsAndRunsAHost) {
    const std::string prefix = scratch.Path() + "/prefix";
    const RunResult install =
        RunProgram({ORVANE_CMAKE_COMMAND, "--install", ORVANE_BINARY_DIR, "--prefix", prefix},
                   HeadlessEnvironment(scratch), scratch.Path());
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(prefix + "/include/orvane.h"));
    EXPECT_TRUE(fs::exists(prefix + "/lib/pkgconfig/orvane.pc"));
    EXPECT_TRUE(fs::exists(prefix + "/lib/liborvane.so"));
    EXPECT_TRUE(fs::exists(prefix + "/lib/liborvane.so.0"));
    EXPECT_TRUE(fs::exists(prefix + "/bin/orvane"));
    EXPECT_EQ(ReadWholeFile(prefix + "/include/orvane.h"),
              ReadWholeFile(std::string(ORVANE_SOURCE_DIR) + "/src/viewer/orvane.h"));

    // pkg-config finds the tree where it was put.
    std::vector<std::string> env = Environment({{"PKG_CONFIG_PATH", prefix + "/lib/pkgconfig"},
                                                {"ORVANE_HEADLESS", "1"},
                                                {"ORVANE_NO_CUPS", "1"},
                                                {"DISPLAY", ""}});
    const RunResult flags =
        RunProgram({"/usr/bin/pkg-config", "--cflags", "--libs", "orvane"}, env, scratch.Path());
    ASSERT_EQ(flags.status, 0) << flags.err;
    std::vector<std::string> words;
    std::istringstream split(flags.out);
    for (std::string w; split >> w;) words.push_back(w);
    ASSERT_EQ(words.size(), 3u) << flags.out;
    EXPECT_EQ(words[0].substr(0, 2), "-I");
    EXPECT_EQ(fs::canonical(words[0].substr(2)), fs::canonical(prefix + "/include")) << flags.out;
    EXPECT_EQ(words[1].substr(0, 2), "-L");
    EXPECT_EQ(fs::canonical(words[1].substr(2)), fs::canonical(prefix + "/lib")) << flags.out;
    EXPECT_EQ(words[2], "-lorvane");
    const RunResult version =
        RunProgram({"/usr/bin/pkg-config", "--modversion", "orvane"}, env, scratch.Path());
    EXPECT_EQ(version.out, "0.1.0\n");

    // A host written in C, built from the installed header and library.
    const std::string source = scratch.Write("host.c", R"(#include <orvane.h>
#include <stdio.h>
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int32_t printed = PrintIt(argv[1], 0, -1);
    int32_t viewed = ViewIt(argv[1]);
    printf("PrintIt %d ViewIt %d\n", (int)printed, (int)viewed);
    return 0;
}
)");
    const std::string exe = scratch.Path() + "/host";
    // Built with the flags pkg-config gave.
    std::vector<std::string> cc{ORVANE_C_COMPILER, "-std=c99", "-Wall", "-Wextra", "-Werror", source};
    cc.insert(cc.end(), words.begin(), words.end());
    cc.insert(cc.end(), {"-Wl,-rpath," + prefix + "/lib", "-o", exe});
#ifdef ORVANE_SANITIZED
    // A sanitized library runs only in a program that carries the runtime.
    cc.insert(cc.begin() + 1, "-fsanitize=address,undefined");
#endif
    const RunResult built = RunProgram(cc, env, scratch.Path());
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    const std::string missing = scratch.Path() + "/missing.html";
    const RunResult ran = RunProgram({exe, missing}, env, scratch.Path());
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "PrintIt -1 ViewIt 1\n");
    EXPECT_NE(ran.err.find("Can't locate file: " + missing), std::string::npos) << ran.err;

    // The installed program finds the installed library by itself.
    const RunResult program = RunProgram({prefix + "/bin/orvane", "view", missing}, env, scratch.Path());
    EXPECT_EQ(program.status, 0) << program.err;
    EXPECT_NE(program.err.find("Can't locate file: " + missing), std::string::npos) << program.err;
}

} // namespace
} // namespace orvane::test
