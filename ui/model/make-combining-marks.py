#!/usr/bin/env python3
"""Writes CombiningMarks.inc: the code points of General_Category Mn, Mc and Me as sorted,
disjoint ranges, adjacent ones merged, for the binary search in CombiningMarks.cpp.

    make-combining-marks.py [UnicodeData.txt] [output]

The data file defaults to Debian's (package unicode-data), the output to CombiningMarks.inc
beside this script. Run it again when the system's Unicode data changes: the model test
compares the table with the same file.
"""

import os
import sys

MARK_CATEGORIES = {"Mn", "Mc", "Me"}
DEFAULT_SOURCE = "/usr/share/unicode/UnicodeData.txt"


def mark_ranges(lines):
    """The mark ranges of UnicodeData.txt's lines, merged, in code point order."""
    ranges = []
    first_of_range = None  # the code point of a pending "<..., First>" line
    for line in lines:
        fields = line.rstrip("\n").split(";")
        if len(fields) < 3:
            continue
        code, name, category = int(fields[0], 16), fields[1], fields[2]
        # A block of like characters is listed as two lines, "<Name, First>" and
        # "<Name, Last>", with every code point between them of the same category.
        if name.endswith(", First>"):
            first_of_range = code
            continue
        low = code
        if name.endswith(", Last>"):
            if first_of_range is None:
                raise ValueError(f"{code:04X}: a range's last line without its first")
            low, first_of_range = first_of_range, None
        if category not in MARK_CATEGORIES:
            continue
        if ranges and ranges[-1][1] + 1 >= low:
            ranges[-1][1] = max(ranges[-1][1], code)
        else:
            ranges.append([low, code])
    return ranges


def unicode_version(source):
    """The version that the ReadMe.txt beside the data file names, if there is one."""
    readme = os.path.join(os.path.dirname(source), "ReadMe.txt")
    try:
        with open(readme, encoding="utf-8") as f:
            for line in f:
                marker = "for Version "
                if marker in line:
                    return line.split(marker, 1)[1].split()[0]
    except OSError:
        pass
    return None


def main(argv):
    source = argv[1] if len(argv) > 1 else DEFAULT_SOURCE
    output = argv[2] if len(argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "CombiningMarks.inc")
    with open(source, encoding="utf-8") as f:
        ranges = mark_ranges(f)
    version = unicode_version(source)
    of_version = f" (Unicode {version})" if version else ""
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write(f"// Made by ui/model/make-combining-marks.py from {source}; do not edit.\n")
        out.write(f"// The combining marks{of_version}, General_Category Mn, Mc and Me: the first\n")
        out.write("// and last code point of each range, in order.\n")
        # To the end of the file: one range a line, as written here.
        out.write("// clang-format off\n")
        for low, high in ranges:
            out.write(f"{{0x{low:04X}, 0x{high:04X}}},\n")
    print(f"{output}: {len(ranges)} ranges")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
