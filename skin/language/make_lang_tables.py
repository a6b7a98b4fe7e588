#!/usr/bin/env python3
"""Writes the language tables "lang1" to "lang3" from lang_tables.tsv.

Each table is UTF-16LE with the byte-order mark FF FE and CR LF line ends: the section header
"[langN]", then one entry line per key, written as "key=value" in double quotes (a quote inside a
value is doubled). Keys come in the order of the source.

    make_lang_tables.py            write skin/resources/lang/lang1.txt .. lang3.txt
    make_lang_tables.py --check    only compare; exit status 1 when a file differs from the source
"""
import argparse
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE / "lang_tables.tsv"
OUTPUT = HERE.parent / "resources" / "lang"
TABLES = 3
NONE = "(none)"  # the table has no such key


def read_source(path):
    """Rows of (key, [text of table 1, 2, 3] with None for an absent key)."""
    rows = []
    seen = set()
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), start=1):
        line = line.rstrip("\r")
        if not line or line.startswith("#"):
            continue
        cells = line.split("\t")
        if len(cells) < 3 or len(cells) > 4:
            sys.exit(f"{path}:{number}: expected 3 or 4 tab-separated cells, got {len(cells)}")
        key, first, second = cells[0], cells[1], cells[2]
        third = cells[3] if len(cells) == 4 and cells[3] != "" else first
        if not key or "=" in key or any(c.isspace() for c in key):
            sys.exit(f"{path}:{number}: bad key {key!r}")
        if key.lower() in seen:
            sys.exit(f"{path}:{number}: key {key} given twice")
        seen.add(key.lower())
        rows.append((key, [None if text == NONE else text for text in (first, second, third)]))
    return rows


def quoted(text):
    return '"' + text.replace('"', '""') + '"'


def table_bytes(rows, n):
    lines = [f"[lang{n}]"]
    lines += [quoted(f"{key}={texts[n - 1]}") for key, texts in rows if texts[n - 1] is not None]
    return b"\xff\xfe" + "".join(line + "\r\n" for line in lines).encode("utf-16-le")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="compare only, write nothing")
    args = parser.parse_args()

    rows = read_source(SOURCE)
    stale = []
    for n in range(1, TABLES + 1):
        path = OUTPUT / f"lang{n}.txt"
        wanted = table_bytes(rows, n)
        if path.exists() and path.read_bytes() == wanted:
            continue
        if args.check:
            stale.append(path)
        else:
            temp = path.with_suffix(".tmp")
            temp.write_bytes(wanted)
            temp.replace(path)
            print(f"wrote {path}")
    if stale:
        print("out of date with lang_tables.tsv (run make_lang_tables.py):", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
