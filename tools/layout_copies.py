#!/usr/bin/env python3
"""Finds layout text copied between the skin's layout files.

Family pages are meant to share sections through <Include file=... suffix=...>
rather than copies. This reads every layout under SKIN/XML with the family
words made one ("_Tarsel", "_Corvix_Driver", "{suffix}" all become "_Family"),
and counts the lines that stand in a run of at least --min-lines identical
lines (white space folded, comments and blank lines passed over) found in
another file too. With --max-run N it fails when two files share a run longer
than N lines: a page-sized copy. With --duplicates it also runs the
`duplicates` tool over the same normalised copies (as .html, which it reads).

  tools/layout_copies.py [--skin res/Skin] [--min-lines 6] [--max-run N] [--duplicates]
"""

import argparse
import itertools
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

FAMILY_WORDS = re.compile(r"\{suffix\}|_?(Corvix_Driver|CorvixDriver|Quoll|Tarsel|Vimbra|Corvix|Plenn)")
COMMENT = re.compile(r"<!--.*?-->", re.DOTALL)


def normalised(text):
    text = COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), text)
    return FAMILY_WORDS.sub(lambda m: "_Family" if m.group(0).startswith(("_", "{")) else "Family", text)


def significant_lines(text):
    """(line number, folded text) of the lines that carry layout."""
    lines = []
    for number, line in enumerate(normalised(text).splitlines(), start=1):
        folded = " ".join(line.split())
        if folded and not folded.startswith("<?xml"):
            lines.append((number, folded))
    return lines


def longest_common_run(a, b):
    """Length and start lines of the longest run of identical lines in both."""
    where = {}
    for j, (_, text) in enumerate(b):
        where.setdefault(text, []).append(j)
    best = (0, 0, 0)
    previous = {}
    for i, (_, text) in enumerate(a):
        current = {}
        for j in where.get(text, ()):
            run = previous.get(j - 1, 0) + 1
            current[j] = run
            if run > best[0]:
                best = (run, a[i - run + 1][0], b[j - run + 1][0])
        previous = current
    return best


def copied_lines(files, min_lines):
    """Lines of each file inside a run of min_lines lines that another file holds too."""
    holders = {}
    for name, lines in files.items():
        for i in range(len(lines) - min_lines + 1):
            window = tuple(text for _, text in lines[i : i + min_lines])
            holders.setdefault(window, set()).add(name)
    copied = 0
    for name, lines in files.items():
        covered = set()
        for i in range(len(lines) - min_lines + 1):
            window = tuple(text for _, text in lines[i : i + min_lines])
            if len(holders[window]) > 1:
                covered.update(range(i, i + min_lines))
        copied += len(covered)
    return copied


def run_duplicates(files_text):
    tool = shutil.which("duplicates")
    if not tool:
        print("duplicates: not on PATH, skipped")
        return
    with tempfile.TemporaryDirectory() as folder:
        for name, text in files_text.items():
            target = pathlib.Path(folder, name.replace("/", "__")).with_suffix(".html")
            target.write_text(normalised(text), encoding="utf-8")
        result = subprocess.run([tool, "--repo", folder, "--most", "40"], capture_output=True, text=True)
        print(result.stdout, end="")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--skin", default=str(pathlib.Path(__file__).resolve().parent.parent / "res" / "Skin"))
    parser.add_argument("--min-lines", type=int, default=6)
    parser.add_argument("--max-run", type=int)
    parser.add_argument("--duplicates", action="store_true")
    args = parser.parse_args()

    layouts = pathlib.Path(args.skin, "XML")
    files_text = {
        str(path.relative_to(layouts)): path.read_text(encoding="utf-8") for path in sorted(layouts.rglob("*.xml"))
    }
    if not files_text:
        print(f"no layouts under {layouts}", file=sys.stderr)
        return 2
    files = {name: significant_lines(text) for name, text in files_text.items()}

    total = sum(len(lines) for lines in files.values())
    copied = copied_lines(files, args.min_lines)
    print(f"{len(files)} layouts, {total} lines; {copied} of them in runs of {args.min_lines} or more "
          f"identical lines that another layout holds too (family words made one)")
    pairs = []
    for a, b in itertools.combinations(files, 2):
        run, line_a, line_b = longest_common_run(files[a], files[b])
        if run >= args.min_lines:
            pairs.append((run, f"{a}:{line_a} ~ {b}:{line_b}"))
    for run, where in sorted(pairs, reverse=True)[:10]:
        print(f"  {run:4d} lines  {where}")
    if args.duplicates:
        run_duplicates(files_text)
    too_long = [where for run, where in pairs if args.max_run is not None and run > args.max_run]
    for where in too_long:
        print(f"a run of more than {args.max_run} lines is copied: {where}", file=sys.stderr)
    return 1 if too_long else 0


if __name__ == "__main__":
    sys.exit(main())
