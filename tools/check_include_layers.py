#!/usr/bin/env python3
"""Fails when an #include points up the house.

The program's folders stand in layers; a file may include its own folder
and any folder of a lower layer, never one of a higher layer or a sibling
of its own layer:

  7  app/
  6  quoll_page/  families/        (pages: neither includes the other)
  5  key_macro/                    (key and macro dialogs every mouse page opens)
  4  mouse/  app_profiles/         (mouse model, sync and shared panels; the
                                    rules of per-application profiles)
  3  shell/
  2  kit/  platform/               (kit may use platform; platform never kit)
  1  device_library/               (from above only its public include/ folder
                                    and the image checks it shares with the
                                    pages, listed in SHARED_LIBRARY_HEADERS)

sim/, tools/ and tests/ stand beside the house and may include what they
use or test, except that sim/ (the simulated devices) never includes shell/.

Usage: check_include_layers.py [source root]; prints every upward include
and exits 1 when there is one.
"""
import os
import re
import sys

RANK = {
    "app": 7,
    "quoll_page": 6,
    "families": 6,
    "key_macro": 5,
    "mouse": 4,
    "app_profiles": 4,
    "shell": 3,
    "kit": 2,
    "platform": 2,
    "device_library": 1,
}
# Folders of one rank that may still include one another, one way only.
SAME_RANK_ALLOWED = {("kit", "platform")}
BESIDE = {"sim", "tools", "tests"}
FORBIDDEN_BESIDE = {("sim", "shell")}
# The device libraries' own image checks, which the pages also run on a
# configuration file before it goes to a device (static libraries of their own).
SHARED_LIBRARY_HEADERS = {
    "device_library/image/block_checksum.h",
    "device_library/image/image_write_check.h",
    "device_library/corvix/memory_map.h",
}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".def", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Where the build's include paths point besides the including file's folder.
SEARCH_DIRS = ["", "device_library", "device_library/include", "tests"]


def source_files(root):
    for top in sorted(set(RANK) | BESIDE):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, including, target, by_name):
    candidates = [os.path.join(os.path.dirname(including), target)]
    candidates += [os.path.join(d, target) for d in SEARCH_DIRS]
    for c in candidates:
        c = os.path.normpath(c)
        if os.path.isfile(os.path.join(root, c)):
            return c
    # A bare name found through a target's own include path: unique by name.
    found = by_name.get(os.path.basename(target), [])
    matching = [f for f in found if f.endswith("/" + target)]
    return matching[0] if len(matching) == 1 else None


def fault(source, header):
    src_top = source.split("/", 1)[0]
    dst_top = header.split("/", 1)[0]
    if src_top == dst_top:
        return None
    if src_top in BESIDE:
        if (src_top, dst_top) in FORBIDDEN_BESIDE:
            return f"{src_top}/ never includes {dst_top}/"
        return None
    if dst_top in BESIDE:
        return f"{src_top}/ includes {dst_top}/, which stands beside the house"
    if RANK[dst_top] > RANK[src_top]:
        return f"{src_top}/ (layer {RANK[src_top]}) includes {dst_top}/ (layer {RANK[dst_top]})"
    if RANK[dst_top] == RANK[src_top] and (src_top, dst_top) not in SAME_RANK_ALLOWED:
        return f"{src_top}/ includes {dst_top}/ of its own layer"
    if (dst_top == "device_library" and not header.startswith("device_library/include/")
            and header not in SHARED_LIBRARY_HEADERS):
        return f"{src_top}/ includes the device libraries' inside, not their include/ folder"
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    files = list(source_files(root))
    by_name = {}
    for f in files:
        by_name.setdefault(os.path.basename(f), []).append(f)
    faults = []
    for source in files:
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
            content = text.read()
        for match in INCLUDE.finditer(content):
            header = resolve(root, source, match.group(1), by_name)
            if header is None:
                continue
            why = fault(source, header)
            if why:
                line = content.count("\n", 0, match.start()) + 1
                faults.append(f"{source}:{line}: #include \"{match.group(1)}\": {why}")
    for f in faults:
        print(f)
    print(f"{len(files)} files checked, {len(faults)} upward includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
