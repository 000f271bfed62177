#!/usr/bin/env python3
"""Writes src/text/unicode_tables.cpp from the Unicode Character Database.

The tables hold what the key-name code needs and nothing more: the White_Space property, the full
lower-case mapping and the general categories that make a character unprintable. They are stored as
sorted ranges and searched with a binary search, so the generated file stays small.

Usage:
    scripts/gen_unicode_tables.py [--ucd DIR] [--output FILE] [--check]

DIR defaults to /usr/share/unicode (Debian's unicode-data package). With --check nothing is written;
the exit status says whether FILE matches what the data would generate.
"""

import argparse
import pathlib
import re
import sys

REPO_ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_OUTPUT = REPO_ROOT / "src" / "text" / "unicode_tables.cpp"
MAX_CODE_POINT = 0x10FFFF

# Unicode short names -> enumerators of mivora::GeneralCategory. Everything else is graphic.
UNPRINTABLE_CATEGORIES = {
    "Cc": "control",
    "Cf": "format",
    "Cs": "surrogate",
    "Co": "private_use",
    "Cn": "unassigned",
    "Zl": "line_separator",
    "Zp": "paragraph_separator",
    "Zs": "space_separator",
}


def file_version(path):
    """The version in a UCD file's first line, such as '# PropList-15.0.0.txt'."""
    with open(path, encoding="utf-8") as f:
        first = f.readline()
    m = re.match(r"#\s*\w+-(\d+\.\d+\.\d+)\.txt", first)
    if not m:
        sys.exit(f"{path}: no version in the first line: {first.strip()!r}")
    return m.group(1)


def data_lines(path):
    """The fields of each data line, comments and blank lines skipped."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def parse_range(text):
    first, _, last = text.partition("..")
    return int(first, 16), int(last or first, 16)


def read_unicode_data(path):
    """General category of every code point (Cn where unlisted) and the simple lower-case mappings."""
    categories = ["Cn"] * (MAX_CODE_POINT + 1)
    lower = {}
    range_start = None
    for fields in data_lines(path):
        cp, name, category, simple_lower = int(fields[0], 16), fields[1], fields[2], fields[13]
        # Large blocks (ideographs, Hangul, surrogates, private use) are given as a First/Last pair.
        if name.endswith(", First>"):
            range_start = cp
            continue
        if name.endswith(", Last>"):
            if range_start is None:
                sys.exit(f"{path}: {name} without its First line")
            for c in range(range_start, cp + 1):
                categories[c] = category
            range_start = None
            continue
        categories[cp] = category
        if simple_lower:
            lower[cp] = [int(simple_lower, 16)]
    return categories, lower


def read_white_space(path):
    ranges = []
    for fields in data_lines(path):
        if fields[1] == "White_Space":
            ranges.append(parse_range(fields[0]))
    return merge_ranges(sorted(ranges))


def read_special_lower(path):
    """SpecialCasing's unconditional lower-case mappings (those without a condition list)."""
    special = {}
    for fields in data_lines(path):
        condition = fields[4] if len(fields) > 4 else ""
        if condition:
            continue  # language- or context-dependent (final sigma, Turkish, Lithuanian): not applied
        cp = int(fields[0], 16)
        special[cp] = [int(x, 16) for x in fields[1].split()]
    return special


def merge_ranges(ranges):
    merged = []
    for first, last in ranges:
        if merged and first <= merged[-1][1] + 1:
            merged[-1] = (merged[-1][0], max(merged[-1][1], last))
        else:
            merged.append((first, last))
    return merged


def category_ranges(categories):
    """Maximal runs of one unprintable category, as (first, last, enumerator)."""
    runs = []
    for cp, category in enumerate(categories):
        name = UNPRINTABLE_CATEGORIES.get(category)
        if name is None:
            continue
        if runs and runs[-1][1] == cp - 1 and runs[-1][2] == name:
            runs[-1] = (runs[-1][0], cp, name)
        else:
            runs.append((cp, cp, name))
    return runs


def lower_runs(simple):
    """Single-code-point mappings as (first, count, stride, delta) runs.

    Within a run, the code points first, first + stride, ... (count of them) map to themselves plus
    delta. Most scripts alternate capital and small letters, which gives stride 2.
    """
    pairs = sorted((cp, target[0] - cp) for cp, target in simple.items() if target != [cp])
    runs = []
    i = 0
    while i < len(pairs):
        first, delta = pairs[i]
        count, stride = 1, 1
        if i + 1 < len(pairs) and pairs[i + 1][1] == delta and pairs[i + 1][0] - first in (1, 2):
            stride = pairs[i + 1][0] - first
            while (
                i + count < len(pairs)
                and pairs[i + count][1] == delta
                and pairs[i + count][0] == first + count * stride
                and count < 0xFFFF
            ):
                count += 1
        runs.append((first, count, stride, delta))
        i += count
    return runs


def hex_cp(cp):
    return f"0x{cp:04X}"


def wrap(items, indent="    ", width=118):
    """Items joined with ', ' and wrapped to the given width."""
    lines, line = [], indent
    for item in items:
        piece = item + ","
        if len(line) + len(piece) + 1 > width and line.strip():
            lines.append(line.rstrip())
            line = indent
        line += piece + " "
    if line.strip():
        lines.append(line.rstrip())
    return "\n".join(lines)


LOOKUP_CODE = """
template <typename Range, std::size_t N>
const Range* find_range(const std::array<Range, N>& table, char32_t c) {
    // The last range that starts at or before c; the caller checks that c lies inside it.
    const auto it =
        std::upper_bound(table.begin(), table.end(), c, [](char32_t value, const Range& r) { return value < r.first; });
    return it == table.begin() ? nullptr : &*(it - 1);
}

}  // namespace

GeneralCategory general_category(char32_t c) {
    if (c > 0x10FFFF) return GeneralCategory::unassigned;
    const CategoryRange* r = find_range(category_ranges, c);
    return r && c <= r->last ? r->category : GeneralCategory::graphic;
}

bool is_white_space(char32_t c) {
    const WhiteSpaceRange* r = find_range(white_space_ranges, c);
    return r && c <= r->last;
}

bool is_printable(char32_t c) {
    return c == U' ' || general_category(c) == GeneralCategory::graphic;
}

void append_lower_case(char32_t c, std::u32string& out) {
    const SpecialLower* special = find_range(special_lower, c);
    if (special && special->first == c) {
        for (char32_t m : special->mapping)
            if (m != 0) out += m;
        return;
    }
    const LowerRun* run = find_range(lower_runs, c);
    if (run) {
        const char32_t offset = c - run->first;
        if (offset % run->stride == 0 && offset / run->stride < run->count) {
            out += static_cast<char32_t>(static_cast<std::int32_t>(c) + run->delta);
            return;
        }
    }
    out += c;
}

const char* unicode_version() {
    return UNICODE_VERSION;
}

}  // namespace mivora
"""


def generate(ucd):
    versions = {name: file_version(ucd / name) for name in ("PropList.txt", "SpecialCasing.txt")}
    if len(set(versions.values())) != 1:
        sys.exit(f"the UCD files disagree on their version: {versions}")
    version = next(iter(versions.values()))

    categories, simple_lower = read_unicode_data(ucd / "UnicodeData.txt")
    white_space = read_white_space(ucd / "PropList.txt")
    special = read_special_lower(ucd / "SpecialCasing.txt")

    # Only the special mappings that differ from the simple ones need their own table.
    special = {cp: m for cp, m in special.items() if m != simple_lower.get(cp, [cp])}
    if any(len(m) > 3 for m in special.values()):
        sys.exit("a special lower-case mapping is longer than three code points")
    runs = lower_runs(simple_lower)
    cat_ranges = category_ranges(categories)

    out = []
    out.append(
        f"// Generated by scripts/gen_unicode_tables.py from the Unicode Character Database {version}\n"
        "// (UnicodeData.txt, PropList.txt, SpecialCasing.txt). Do not edit: rerun the script instead.\n"
    )
    out.append('#include "text/unicode.h"\n')
    out.append("#include <algorithm>\n#include <array>\n#include <cstddef>\n#include <cstdint>\n")
    out.append("namespace mivora {\nnamespace {\n")
    out.append("// clang-format off")
    out.append(f'constexpr const char* UNICODE_VERSION = "{version}";\n')

    out.append("struct CategoryRange {\n    char32_t first;\n    char32_t last;\n    GeneralCategory category;\n};\n")
    out.append(
        "struct WhiteSpaceRange {\n    char32_t first;\n    char32_t last;\n};\n\n"
        "// Code points first, first + stride, ... (count of them) lower-case to themselves plus delta.\n"
        "struct LowerRun {\n    char32_t first;\n    std::uint16_t count;\n    std::uint8_t stride;\n"
        "    std::int32_t delta;\n};\n\n"
        "// Mappings to more than one code point; unused places are 0.\n"
        "struct SpecialLower {\n    char32_t first;\n    std::array<char32_t, 3> mapping;\n};\n"
    )

    out.append("// Every code point not covered here is graphic.")
    out.append(f"constexpr std::array<CategoryRange, {len(cat_ranges)}> category_ranges{{{{")
    out.append(
        wrap(f"{{{hex_cp(a)}, {hex_cp(b)}, GeneralCategory::{name}}}" for a, b, name in cat_ranges)
    )
    out.append("}};\n")

    out.append(f"constexpr std::array<WhiteSpaceRange, {len(white_space)}> white_space_ranges{{{{")
    out.append(wrap(f"{{{hex_cp(a)}, {hex_cp(b)}}}" for a, b in white_space))
    out.append("}};\n")

    out.append(f"constexpr std::array<LowerRun, {len(runs)}> lower_runs{{{{")
    out.append(wrap(f"{{{hex_cp(first)}, {count}, {stride}, {delta}}}" for first, count, stride, delta in runs))
    out.append("}};\n")

    out.append(f"constexpr std::array<SpecialLower, {len(special)}> special_lower{{{{")
    out.append(
        wrap(
            f"{{{hex_cp(cp)}, {{{', '.join(hex_cp(x) for x in (m + [0, 0, 0])[:3])}}}}}"
            for cp, m in sorted(special.items())
        )
    )
    out.append("}};")
    out.append("// clang-format on")
    out.append(LOOKUP_CODE.rstrip("\n"))
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--ucd", type=pathlib.Path, default=pathlib.Path("/usr/share/unicode"))
    parser.add_argument("--output", type=pathlib.Path, default=DEFAULT_OUTPUT)
    parser.add_argument("--check", action="store_true", help="compare with the output file instead of writing it")
    args = parser.parse_args()

    text = generate(args.ucd)
    if args.check:
        current = args.output.read_text(encoding="utf-8") if args.output.exists() else ""
        if current != text:
            print(f"{args.output} is out of date; run {pathlib.Path(__file__).name}", file=sys.stderr)
            return 1
        return 0
    args.output.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
