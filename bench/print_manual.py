#!/usr/bin/env python3
"""Prints a long manual to the PDF printer through the host program and
reports wall time, peak memory and pages; then the same manual with its body
repeated ten times. Where htmldoc is installed it prints the same files in the
same run, as a peer, and the ratio is shown.

The manual is the Bash reference manual when the bash-doc package installed
it, else one of the same shape made here (about 870 KB of headings, PRE
blocks, nested lists, tables and links).

usage: bench/print_manual.py [--host PATH] [--runs N] [--file HTML] [--no-repeat]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

INSTALLED_MANUAL = "/usr/share/doc/bash/bashref.html"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_HOST = os.path.join(ROOT, "build", "release", "src", "host", "orvane")

WORDS = ["the", "shell", "command", "variable", "expansion", "builtin",
         "parameter", "function", "quoting", "pipeline", "redirection", "job"]


def make_manual(target_bytes):
    """A manual of the reference manual's shape, about target_bytes long."""
    w = [0]

    def sentence(n):
        out = []
        for _ in range(n):
            out.append(WORDS[w[0] % len(WORDS)])
            w[0] += 1
        return " ".join(out)

    parts = ['<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">\n<html><head>'
             "<title>Bash Reference Manual</title>\n"
             '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">\n'
             '<style type="text/css">\npre.example {margin-left: 3.2em}\n'
             "span.roman {font-family: serif; font-weight: normal}\n</style>\n</head>\n"
             '<body lang="en">\n<h1 class="settitle">Bash Reference Manual</h1>\n'
             '<div class="contents">\n<ul class="no-bullet">\n']
    for i in range(1, 11):
        parts.append('<li><a href="#Chapter-%d">%d Chapter %d</a>\n<ul class="no-bullet">\n' % (i, i, i))
        for k in range(1, 6):
            parts.append('<li><a href="#Section-%d">%d.%d %s</a></li>\n' % (i * 5 + k, i, k, sentence(3)))
        parts.append("</ul></li>\n")
    parts.append("</ul>\n</div>\n")
    size = sum(len(p) for p in parts)
    section = 0
    while size < target_bytes * 9 // 10:
        section += 1
        block = []
        if section % 12 == 1:
            block.append('<hr>\n<a name="Chapter-%d"></a>\n<h2 class="chapter">%d %s</h2>\n'
                         % (section // 12 + 1, section // 12 + 1, sentence(3)))
        block.append('<a name="Section-%d"></a>\n<h3 class="section">%d %s</h3>\n'
                     % (section, section, sentence(4)))
        for p in range(4):
            block.append("<p>%s <code>set -%s</code> %s <var>name</var>=<var>value</var> %s, "
                         'see <a href="#Section-%d">%s</a>.\n</p>\n'
                         % (sentence(25), chr(ord("a") + p), sentence(12), sentence(18),
                            max(section - 1, 1), sentence(2)))
        block.append('<div class="example">\n<pre class="example">for i in 1 2 3; do\n'
                     '  echo &quot;$i&quot; &gt; out.txt\ndone\n</pre></div>\n')
        block.append('<ul>\n<li>%s\n<ul>\n<li>%s</li>\n<li>%s</li>\n</ul></li>\n<li>%s</li>\n</ul>\n'
                     % (sentence(20), sentence(15), sentence(15), sentence(20)))
        block.append('<dl compact="compact">\n')
        for d in range(3):
            block.append("<dt><code>%s</code></dt>\n<dd><p>%s\n</p></dd>\n"
                         % (WORDS[(section + d) % len(WORDS)], sentence(30)))
        block.append("</dl>\n")
        if section % 6 == 0:
            block.append('<table border="1">\n')
            for r in range(6):
                block.append("<tr><td><code>%s</code></td><td>%s</td></tr>\n" % (WORDS[r], sentence(10)))
            block.append("</table>\n")
        text = "".join(block)
        parts.append(text)
        size += len(text)
    parts.append('<table class="index-cp" border="0">\n<tr><td></td><th align="left">Index Entry</th>'
                 '<td>&nbsp;</td><th align="left"> Section</th></tr>\n')
    i = 1
    while size < target_bytes:
        row = ('<tr><td></td><td valign="top"><a href="#Section-%d"><code>%s</code></a>:</td>'
               '<td>&nbsp;</td><td valign="top"><a href="#Section-%d">%d</a></td></tr>\n'
               % (1 + i % section, WORDS[i % len(WORDS)], 1 + i % section, i))
        parts.append(row)
        size += len(row)
        i += 1
    parts.append("</table>\n</body>\n</html>\n")
    return "".join(parts)


def repeated(html, times):
    """The document with its body content repeated."""
    m = re.search(r"<body[^>]*>", html, re.I)
    e = html.lower().rfind("</body>")
    if not m or e < m.end():
        return html * times
    return html[:m.end()] + html[m.end():e] * times + html[e:]


GNU_TIME = "/usr/bin/time"


def run_measured(argv, env, cwd):
    """Runs argv; returns (wall seconds, CPU seconds, peak RSS in KB, exit
    status). The CPU time is what counts on a busy machine.

    The peak comes from GNU time, which runs the program from a small
    process of its own: a child forked from this script would start with the
    script's resident set (tens of MB with the tenfold document in hand), and
    the kernel keeps that as the program's peak across exec."""
    timing = None
    if os.access(GNU_TIME, os.X_OK):
        fd, timing = tempfile.mkstemp(prefix="time-", suffix=".txt", dir=cwd)
        os.close(fd)
        argv = [GNU_TIME, "-f", "%e %U %S %M", "-o", timing] + list(argv)
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    cpu, rss = usage.ru_utime + usage.ru_stime, usage.ru_maxrss
    if timing:
        try:
            with open(timing) as f:
                fields = f.read().split()[-4:]
            cpu, rss = float(fields[1]) + float(fields[2]), int(fields[3])
        except (OSError, ValueError, IndexError):
            pass
        os.remove(timing)
    if proc.returncode != 0:
        sys.stderr.write("%s failed (%d): %s\n" % (argv[0], proc.returncode, err.strip()))
    return seconds, cpu, rss, proc.returncode


def pdf_pages(path):
    try:
        out = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    m = re.search(r"^Pages:\s+(\d+)", out, re.M)
    return int(m.group(1)) if m else None


def only_pdf(folder):
    pdfs = [f for f in os.listdir(folder) if f.endswith(".pdf")]
    return os.path.join(folder, pdfs[0]) if len(pdfs) == 1 else None


def measure_orvane(host, html, runs, work):
    """Best wall and CPU time, largest peak RSS, pages and PDF size of runs
    prints."""
    best, cpu, peak, pages, size = None, None, 0, None, 0
    for i in range(runs):
        out = tempfile.mkdtemp(prefix="pdf-", dir=work)
        env = dict(os.environ, ORVANE_NO_CUPS="1", ORVANE_HEADLESS="1", ORVANE_PDF_DIR=out)
        env.pop("DISPLAY", None)
        seconds, cpus, rss, rc = run_measured([host, "print", html], env, work)
        if rc != 0:
            return None
        pdf = only_pdf(out)
        if pdf:
            pages = pdf_pages(pdf)
            size = os.path.getsize(pdf)
        shutil.rmtree(out, ignore_errors=True)
        best = seconds if best is None else min(best, seconds)
        cpu = cpus if cpu is None else min(cpu, cpus)
        peak = max(peak, rss)
    return best, cpu, peak, pages, size


def measure_htmldoc(htmldoc, html, runs, work):
    best, cpu, peak, pages, size = None, None, 0, None, 0
    for i in range(runs):
        pdf = os.path.join(work, "htmldoc.pdf")
        seconds, cpus, rss, rc = run_measured([htmldoc, "--webpage", "-f", pdf, html], dict(os.environ), work)
        # htmldoc answers 1 for warnings (missing links, unknown tags) too.
        if not os.path.exists(pdf):
            return None
        pages = pdf_pages(pdf)
        size = os.path.getsize(pdf)
        os.remove(pdf)
        best = seconds if best is None else min(best, seconds)
        cpu = cpus if cpu is None else min(cpu, cpus)
        peak = max(peak, rss)
    return best, cpu, peak, pages, size


def line(name, m):
    if not m:
        return "%-22s failed" % name
    seconds, cpu, rss, pages, size = m
    return "%-22s %8.3f s wall %8.3f s CPU %7.1f MB %6s pages %7.0f KB PDF" % (
        name, seconds, cpu, rss / 1024.0, pages if pages is not None else "?", size / 1024.0)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--host", default=DEFAULT_HOST, help="the host program (default: the release build's)")
    ap.add_argument("--runs", type=int, default=3, help="runs of each print; the best time is shown")
    ap.add_argument("--file", help="print this HTML file instead of the manual")
    ap.add_argument("--no-repeat", action="store_true", help="leave out the tenfold document")
    args = ap.parse_args()
    if not os.access(args.host, os.X_OK):
        sys.exit("no host program at %s (make release)" % args.host)

    work = tempfile.mkdtemp(prefix="orvane-print-bench-")
    try:
        if args.file:
            source = args.file
            with open(source, encoding="utf-8", errors="surrogateescape") as f:
                html = f.read()
        elif os.path.exists(INSTALLED_MANUAL):
            source = INSTALLED_MANUAL
            with open(source, encoding="utf-8", errors="surrogateescape") as f:
                html = f.read()
        else:
            source = os.path.join(work, "manual.html")
            html = make_manual(870 * 1024)
            with open(source, "w", encoding="utf-8") as f:
                f.write(html)
        # The copies live in the work folder, so relative links resolve alike.
        single = os.path.join(work, "manual.html")
        if source != single:
            shutil.copyfile(source, single)
        files = [("manual", single)]
        if not args.no_repeat:
            tenfold = os.path.join(work, "manual-x10.html")
            with open(tenfold, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write(repeated(html, 10))
            files.append(("manual x10", tenfold))

        print("document: %s (%d KB)" % (source, os.path.getsize(single) // 1024))
        htmldoc = shutil.which("htmldoc")
        results = {}
        for name, path in files:
            o = measure_orvane(args.host, path, args.runs, work)
            results[name] = o
            print(line("orvane " + name, o))
            if htmldoc:
                h = measure_htmldoc(htmldoc, path, args.runs, work)
                print(line("htmldoc " + name, h))
                if o and h:
                    print("%-22s %8.2f wall %8.2f CPU (orvane / htmldoc)" % ("ratio", o[0] / h[0], o[1] / h[1]))
        if "manual x10" in results and results["manual"] and results["manual x10"]:
            one, ten = results["manual"], results["manual x10"]
            print("%-22s %8.2f x wall %8.2f x CPU %6.2f x memory (manual x10 / manual)" % (
                "growth", ten[0] / one[0], ten[1] / one[1], ten[2] / one[2]))
        if not htmldoc:
            print("htmldoc is not installed: no peer figures")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
