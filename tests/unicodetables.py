#!/usr/bin/env python3
"""Counts each generated character table against the file it comes from.

    unicodetables.py UCD_DIR unicodetables.inc

For every table the generator names (its source file and values), the file
is read here on its own, value by value: every value must occur in the file,
the table must hold each value's code points (with that value, where the
table keeps one) and nothing else.
"""
import re
import sys


def read_source(path):
    """{value: set of code points}, every data line read whole."""
    points = {}
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            data = line.split("#", 1)[0].strip()
            if not data:
                continue
            fields = [field.strip() for field in data.split(";")]
            if len(fields) != 2 or not re.fullmatch(r"[0-9A-F]{4,6}(\.\.[0-9A-F]{4,6})?", fields[0]):
                sys.exit(f"{path}:{number}: not a line of ranges: {line.strip()}")
            first, _, last = fields[0].partition("..")
            points.setdefault(fields[1], set()).update(range(int(first, 16), int(last or first, 16) + 1))
    return points


def read_tables(path):
    """[(name, source, values, {code point: value or None})]"""
    tables = []
    header = re.compile(r"// (\w+) from (\S+): (.+)")
    entry = re.compile(r"\{(0x[0-9a-f]+), (0x[0-9a-f]+)(?:, \w+::(\w+))?\},")
    with open(path, encoding="utf-8") as inc:
        for line in inc:
            line = line.strip()
            if match := header.fullmatch(line):
                tables.append((match[1], match[2], match[3].split(), {}))
            elif match := entry.fullmatch(line):
                if not tables:
                    sys.exit(f"{path}: ranges before any table's name")
                held = tables[-1][3]
                for c in range(int(match[1], 16), int(match[2], 16) + 1):
                    if c in held:
                        sys.exit(f"{tables[-1][0]}: U+{c:04X} twice")
                    held[c] = match[3]
    return tables


def main():
    ucd, inc = sys.argv[1:3]
    tables = read_tables(inc)
    names = {table[0] for table in tables}
    expected = {"graphemeRanges", "wordRanges", "sentenceRanges", "pictographicRanges", "wideRanges", "breakAfterRanges"}
    if not expected <= names:
        sys.exit(f"{inc}: tables {sorted(expected - names)} missing")
    failed = False
    for name, source, values, held in tables:
        points = read_source(f"{ucd}/{source}")
        wanted = set()
        for value in values:
            expected = points.get(value, set())
            # A set keeps no value: its code points count for every value it holds.
            found = sum(1 for c in expected if c in held and held[c] in (value, None))
            ok = expected and found == len(expected)
            failed |= not ok
            print(f"{name}: {value}: {len(expected)} in {source}, {found} in the table{'' if ok else '  <-- differs'}")
            wanted |= expected
        extra = len(set(held) - wanted)
        if extra:
            failed = True
            print(f"{name}: {extra} code points in the table that {source} does not give these values  <-- differs")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
