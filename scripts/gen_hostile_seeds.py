#!/usr/bin/env python3
"""Writes the hostile documents of bench/hostile.py, at seed sizes, into the
fuzz seeds: fuzz/seeds/fuzz_reader/hostile_*.html (first byte: the reader
target's options) and fuzz/seeds/fuzz_pipeline/hostile_*.html (first byte:
options, second: width). Each seed still goes past the bound it is about
(nesting, open inline elements, table levels) but stays small.

  scripts/gen_hostile_seeds.py [ROOT]
"""

import os
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import hostile  # noqa: E402

# name, generator, reader size, pipeline size
SEEDS = [
    ("nested_divs", hostile.nested_divs, 600, 520),
    ("unclosed_inline", hostile.unclosed_inline, 2500, 2100),
    ("unclosed_inline_words", hostile.unclosed_inline_words, 1500, 1200),
    ("nested_tables", hostile.nested_tables, 12, 12),
    ("huge_spans", hostile.huge_spans, 0, 0),
    ("huge_image", hostile.huge_image, 0, 0),
    ("fifo_image", hostile.fifo_image, 0, 0),
    ("dev_zero_image", hostile.dev_zero_image, 0, 0),
    ("huge_attribute", hostile.huge_attribute, 16000, 8000),
    ("huge_word", hostile.huge_word, 70000, 8000),
    ("huge_pre", hostile.huge_pre, 16000, 8000),
    ("nul_invalid_utf8", hostile.nul_invalid, 8000, 6000),
    ("font_family_list", hostile.font_family_list, 16000, 8000),
]
EXTRA = {
    # A text run cut off by a comment left open at the end of input.
    "open_comment": b"<p>kept <b>run</b> too<!-- never closed",
}


def as_bytes(doc):
    return doc if isinstance(doc, bytes) else doc.encode("utf-8")


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "hostile_%s.html" % name), "wb") as f:
        f.write(data)


def main():
    reader = os.path.join(ROOT, "fuzz", "seeds", "fuzz_reader")
    pipeline = os.path.join(ROOT, "fuzz", "seeds", "fuzz_pipeline")
    for i, (name, gen, reader_size, pipeline_size) in enumerate(SEEDS):
        # Reader options: every other seed copies the document for printing.
        write(reader, name, bytes([8 if i % 2 else 0]) + as_bytes(gen(reader_size)))
        # Pipeline options and width: narrow and wide pages by turns.
        write(pipeline, name, bytes([16 if i % 2 else 0, 20 if i % 3 else 200]) + as_bytes(gen(pipeline_size)))
    for name, data in EXTRA.items():
        write(reader, name, b"\x00" + data)
        write(pipeline, name, b"\x00\x80" + data)


if __name__ == "__main__":
    main()
