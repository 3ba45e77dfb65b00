// The long manual the benchmarks read: the Bash reference manual when the
// bash-doc package has installed it, else one of the same shape made here
// (some 500 KB of headings, paragraphs with inline code and variables,
// example blocks, definition lists, menus and a long index of links).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/base/paths.h"

namespace orvane::bench {

// Gives the benchmarks one manual to read, chosen the first time Manual() is called and shared for
// the rest of the run. The ManualFile constructor looks for the installed page first, and failing
// that writes MakeManual's text into a temporary folder of its own. Callers see only the path,
// which stays empty when that folder cannot be made. The destructor removes what the constructor
// made and leaves an installed manual alone.
constexpr const char* InstalledManual = "/usr/share/doc/bash/bashref.html";

// A manual of the reference manual's shape, about targetBytes long.
inline std::string MakeManual(size_t targetBytes) {
    std::string html =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head>"
        "<title>Bash Reference Manual</title>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=utf-8\">\n<style type=\"text/css\">\na.summary-letter {text-decoration: none}\n"
        "pre.example {margin-left: 3.2em}\nspan.roman {font-family: serif; font-weight: normal}\n"
        "div.example {margin-left: 3.2em}\n</style>\n</head>\n<body lang=\"en\">\n"
        "<h1 class=\"settitle\">Bash Reference Manual</h1>\n<div class=\"contents\">\n<ul "
        "class=\"no-bullet\">\n";
    for (int i = 1; i <= 10; ++i)
        html += "<li><a id=\"toc-" + std::to_string(i) + "\" href=\"#Chapter-" + std::to_string(i) + "\">" +
                std::to_string(i) + " Chapter " + std::to_string(i) + "</a></li>\n";
    html += "</ul>\n</div>\n";
    const char* words[] = {"the",       "shell",    "command", "variable", "expansion",   "builtin",
                           "parameter", "function", "quoting", "pipeline", "redirection", "job"};
    // Shared by every sentence() call, so the words run on instead of restarting: the first
    // chapter heading gets "the shell command" and the section heading after it starts at
    // "variable".
    size_t w = 0;
    auto sentence = [&](int length) {
        std::string s;
        for (int i = 0; i < length; ++i) {
            if (i) s += ' ';
            s += words[w++ % 12];
        }
        return s;
    };
    int section = 0;
    // Sections fill nine tenths of the target and leave the rest to the index. For 512000 bytes
    // they stop once 460800 is reached, and the last one may run past that.
    while (html.size() < targetBytes * 9 / 10) {
        ++section;
        const std::string n = std::to_string(section);
        // A chapter opens at sections 1, 13, 25 and so on; section 13 gives 13 / 12 + 1 = chapter
        // 2.
        if (section % 12 == 1)
            html += "<hr>\n<a name=\"Chapter-" + std::to_string(section / 12 + 1) +
                    "\"></a>\n<h2 class=\"chapter\">" + std::to_string(section / 12 + 1) + " " + sentence(3) +
                    "</h2>\n";
        html +=
            "<a name=\"Section-" + n + "\"></a>\n<h3 class=\"section\">" + n + " " + sentence(4) + "</h3>\n";
        // Each paragraph links to the section before; section 1 links to itself, so the anchor
        // exists.
        for (int p = 0; p < 4; ++p)
            html += "<p>" + sentence(25) + " <code>set -" + std::string(1, static_cast<char>('a' + p)) +
                    "</code> " + sentence(12) + " <var>name</var>=<var>value</var> " + sentence(18) +
                    ", see <a href=\"#Section-" + std::to_string(section > 1 ? section - 1 : 1) + "\">" +
                    sentence(2) + "</a>.\n</p>\n";
        html += "<div class=\"example\">\n<pre class=\"example\">for i in 1 2 3; do\n  echo &quot;$i&quot; "
                "&gt; out.txt\ndone\n</pre></div>\n";
        html += "<dl compact=\"compact\">\n";
        for (int d = 0; d < 3; ++d)
            html += "<dt><code>" + std::string(words[(section + d) % 12]) + "</code></dt>\n<dd><p>" +
                    sentence(30) + "\n</p></dd>\n";
        html += "</dl>\n";
    }
    html += "<table class=\"index-cp\" border=\"0\">\n<tr><td></td><th align=\"left\">Index Entry</th>"
            "<td>&nbsp;</td><th align=\"left\"> Section</th></tr>\n";
    // The remainder keeps links within 1 to section: with 100 sections, entry 99 points to 100 and
    // entry 100 to 1.
    for (int i = 1; html.size() < targetBytes; ++i)
        html += "<tr><td></td><td valign=\"top\"><a href=\"#Section-" + std::to_string(1 + i % section) +
                "\"><code>" + words[i % 12] +
                "</code></a>:</td><td>&nbsp;</td><td valign=\"top\"><a "
                "href=\"#Section-" +
                std::to_string(1 + i % section) + "\">" + std::to_string(i) + "</a></td></tr>\n";
    html += "</table>\n</body>\n</html>\n";
    return html;
}

// The manual's file: the installed one, else a made one in a temporary
// folder.
class ManualFile {
public:
    ManualFile() {
        if (FileExists(InstalledManual)) {
            path_ = InstalledManual;
            return;
        }
        // mkdtemp writes the final name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvane-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) {
            dir_ = dir;
            path_ = dir_ + "/bashref.html";
            // The unnamed stream closes at the end of this statement, so the text is flushed
            // before anyone opens the path.
            std::ofstream(path_, std::ios::binary) << MakeManual(500 * 1024);
        }
    }
    ~ManualFile() {
        // dir_ is set only for a folder made here; without this test the installed manual would be
        // deleted.
        if (dir_.empty()) return;
        // The file goes first because rmdir removes only an empty folder.
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

inline const ManualFile& Manual() {
    static ManualFile manual;
    return manual;
}

} // namespace orvane::bench
