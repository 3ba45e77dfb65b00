#!/usr/bin/env python3
"""Hostile documents through the host program: wall time and peak memory.

Generates each document in a temporary folder, prints it with
`orvane print` on the PDF printer (ORVANE_NO_CUPS=1, ORVANE_HEADLESS=1, a
temporary ORVANE_PDF_DIR) under /usr/bin/time -v, and reports per case the
wall time, the peak resident set, the exit status, the pages written and
whether a marker word of the document came out on paper. A case over the
budget (2 s, 100 MB), one that did not end normally, or one whose marker is
missing is flagged, and the script then exits 1.

  bench/hostile.py [--host build/release/src/host/orvane] [--only NAME,...]
                   [--scale F] [--keep DIR]

--scale shrinks (or grows) every generated size, for a quick look.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

BUDGET_SECONDS = 2.0
BUDGET_MB = 100.0
MARK = "Hostilemark"
# A case that runs away is stopped here rather than taking the machine.
LIMIT_SECONDS = 60
LIMIT_BYTES = 4 << 30


def page(body, head=""):
    return "<html><head><title>hostile</title>%s</head><body><p>%sStart</p>%s<p>%sEnd</p></body></html>" % (
        head, MARK, body, MARK)


def nested_divs(n):
    return page("<div>" * n + "deep " + MARK + "Deep" + "</div>" * n)


INLINE_TAGS = ["b", "i", "u", "font size=+1", "span", "em", "a href=x", "small", "big", "strong", "sub", "sup"]


def unclosed_inline(n):
    parts = ["<%s>" % INLINE_TAGS[i % len(INLINE_TAGS)] for i in range(n)]
    return page("<p>before " + MARK + "Before " + "".join(parts) + MARK + "Inner")


def unclosed_inline_words(n):
    # A word after every tag: as many font changes as tags, over some 200 pages.
    parts = ["<%s>w%d " % (INLINE_TAGS[i % len(INLINE_TAGS)], i) for i in range(n)]
    return page("<p>" + "".join(parts) + MARK + "Inner")


def nested_tables(n):
    inner = MARK + "Cell"
    for i in range(n):
        inner = ("<table border=1 width=100%%><tr><td width=30%%>level %d</td><td>%s</td><td nowrap>a b c</td></tr>"
                 "<tr><td colspan=3>row</td></tr></table>" % (i, inner))
    return page(inner)


def huge_spans(_):
    return page("<table border=1><tr><td colspan=2000000000 rowspan=1000000000>%sSpan</td><td>b</td></tr>"
                "<tr><td rowspan=2000000000>c</td><td colspan=1000000000>d</td></tr></table>" % MARK)


def huge_image(_):
    return page("<img src=nowhere.gif width=65535 height=65535 alt=big><p>%sAfterImage</p>"
                "<img src=nowhere.gif width=65535 height=65535 align=left>" % MARK)


def fifo_image(_):
    return page("<img src=\"fifo.gif\"><p>%sAfterFifo</p>" % MARK)


def dev_zero_image(_):
    return page("<img src=\"/dev/zero\"><img src=\"/dev/zero\" width=10 height=10><p>%sAfterZero</p>" % MARK)


def huge_attribute(n):
    return page("<p title=\"%s\" class=\"%s\">%sAttribute</p><a href=\"%s\">link</a>" % (
        "t" * n, "c" * (n // 10), MARK, "h" * (n // 10)))


def font_family_list(n):
    # One unknown name after another, then a face that is there: in a FONT
    # FACE, a style attribute and a style sheet.
    names = "nosuchface," * (n // 3 // 11) + "serif"
    return page("<p><font face=\"%s\">%sFace</font></p><p style=\"font-family:%s\">%sStyle</p>"
                "<div>%sSheet</div>" % (names, MARK, names, MARK, MARK),
                head="<style>div { font-family: %s }</style>" % names)


def huge_word(n):
    return page("<p>" + "x" * n + "</p><p>" + MARK + "AfterWord</p>")


def huge_pre(n):
    line = "pre line %07d " + "abcdefghij " * 6 + "\n"
    count = max(1, n // len(line % 0))
    return page("<pre>" + "".join(line % i for i in range(count)) + MARK + "InPre</pre>")


def nul_invalid(n):
    # Text after the first NUL is never read, so the marker comes before it;
    # invalid UTF-8 runs through the whole file, NULs through its second half.
    junk = b"\xff\xfe\xc3\x28\xa0\xa1\xe2\x28\xa1\xe2\x82\x28\xf0\x28\x8c\xbc\xf8\xa1\xa1\xa1\xa1\xed\xa0\x80"
    unit = b"<p>text " + junk + b" more \xc0\xaf\xe0\x80\xaf</p>"
    first = unit * (n // 2 // len(unit))
    second = (b"\x00" + unit) * (n // 2 // (len(unit) + 1))
    head = b"<html><head><meta charset=utf-8><title>hostile</title></head><body><p>" + MARK.encode() + b"Start</p>"
    return head + first + b"<p>" + MARK.encode() + b"BeforeNul</p>" + second


# name, generator, size
CASES = [
    ("nested_divs_50k", nested_divs, 50000),
    ("unclosed_inline_100k", unclosed_inline, 100000),
    ("unclosed_inline_words_100k", unclosed_inline_words, 100000),
    ("nested_tables_12", nested_tables, 12),
    ("huge_colspan_rowspan", huge_spans, 0),
    ("img_65535x65535", huge_image, 0),
    ("img_fifo", fifo_image, 0),
    ("img_dev_zero", dev_zero_image, 0),
    ("attribute_10mb", huge_attribute, 10 << 20),
    ("font_family_list_10mb", font_family_list, 10 << 20),
    ("word_10mb", huge_word, 10 << 20),
    ("pre_1mb", huge_pre, 1 << 20),
    ("nul_invalid_utf8_1mb", nul_invalid, 1 << 20),
]

SCALED = {"nested_tables_12"}  # sizes that a scale does not change


def expected_words(data):
    """The marker words of a document (HostilemarkStart, HostilemarkDeep, ...)."""
    return sorted({m.decode() for m in re.findall(MARK.encode() + rb"[A-Za-z]*", data)})


def run_case(host, folder, name, gen, size, scale):
    if name not in SCALED and size:
        size = max(1, int(size * scale))
    doc = gen(size)
    data = doc if isinstance(doc, bytes) else doc.encode("utf-8")
    case_dir = os.path.join(folder, name)
    pdf_dir = os.path.join(case_dir, "pdf")
    os.makedirs(pdf_dir)
    path = os.path.join(case_dir, "doc.html")
    with open(path, "wb") as f:
        f.write(data)
    if name == "img_fifo":
        os.mkfifo(os.path.join(case_dir, "fifo.gif"))
    env = dict(os.environ, ORVANE_NO_CUPS="1", ORVANE_HEADLESS="1", ORVANE_PDF_DIR=pdf_dir)
    env.pop("DISPLAY", None)

    def limits():
        import resource
        resource.setrlimit(resource.RLIMIT_AS, (LIMIT_BYTES, LIMIT_BYTES))

    timing = os.path.join(case_dir, "time.txt")
    cmd = ["/usr/bin/time", "-v", "-o", timing, host, "print", path]
    # A session of its own, so that a case that hangs is ended with its
    # whole process group (time and the host under it).
    proc = subprocess.Popen(cmd, env=env, cwd=case_dir, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            preexec_fn=limits, start_new_session=True)
    try:
        _, err = proc.communicate(timeout=LIMIT_SECONDS)
        status = proc.returncode
        stderr = err.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, 9)
        proc.communicate()
        status, stderr = "timeout", ""
    wall, rss = None, None
    if os.path.exists(timing):
        text = open(timing).read()
        m = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", text)
        if m:
            wall = int(m.group(1) or 0) * 3600 + int(m.group(2)) * 60 + float(m.group(3))
        m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
        if m:
            rss = int(m.group(1)) / 1024.0
        m = re.search(r"Exit status: (\d+)", text)
        if m and status != "timeout":
            status = int(m.group(1))
        if "Command terminated by signal" in text:
            status = "signal " + re.search(r"signal (\d+)", text).group(1)
    pdfs = [os.path.join(pdf_dir, p) for p in os.listdir(pdf_dir) if p.endswith(".pdf")]
    pages, marked, missing = 0, False, expected_words(data)
    for pdf in pdfs:
        info = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        m = re.search(rb"Pages:\s+(\d+)", info.stdout)
        pages += int(m.group(1)) if m else 0
        txt = subprocess.run(["pdftotext", pdf, "-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        text = b" ".join(txt.stdout.split()).decode("utf-8", "replace")
        missing = [w for w in expected_words(data) if w not in text]
        marked = marked or not missing
    return dict(name=name, bytes=len(data), wall=wall, rss=rss, status=status, pages=pages, marked=marked,
                missing=missing,
                stderr=stderr.strip().splitlines()[-1:] if stderr.strip() else [])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default=os.path.join(here, "..", "build", "release", "src", "host", "orvane"))
    ap.add_argument("--only", default="")
    ap.add_argument("--scale", type=float, default=1.0)
    ap.add_argument("--keep", default="")
    args = ap.parse_args()
    if not os.access(args.host, os.X_OK):
        sys.exit("no host program at %s (make release)" % args.host)
    only = set(filter(None, args.only.split(",")))
    folder = args.keep or tempfile.mkdtemp(prefix="orvane-hostile-")
    os.makedirs(folder, exist_ok=True)
    flagged = 0
    print("%-28s %10s %8s %9s %7s %6s %s" % ("case", "bytes", "wall s", "peak MB", "status", "pages", "verdict"))
    try:
        for name, gen, size in CASES:
            if only and name not in only:
                continue
            r = run_case(args.host, folder, name, gen, size, args.scale)
            faults = []
            if r["status"] != 0:
                faults.append("status")
            if r["wall"] is None or r["wall"] >= BUDGET_SECONDS:
                faults.append("time")
            if r["rss"] is None or r["rss"] >= BUDGET_MB:
                faults.append("memory")
            if not r["marked"]:
                faults.append("text missing: " + " ".join(r["missing"]))
            flagged += bool(faults)
            print("%-28s %10d %8s %9s %7s %6d %s" % (
                r["name"], r["bytes"], "-" if r["wall"] is None else "%.2f" % r["wall"],
                "-" if r["rss"] is None else "%.1f" % r["rss"], r["status"], r["pages"],
                "OVER: " + ", ".join(faults) if faults else "ok"), flush=True)
            for line in r["stderr"]:
                print("    stderr: " + line[:200])
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
    print("budget: under %.0f s and under %.0f MB peak per case; %d case(s) flagged" % (
        BUDGET_SECONDS, BUDGET_MB, flagged))
    sys.exit(1 if flagged else 0)


if __name__ == "__main__":
    main()
