#!/usr/bin/env python3
"""The source folders stand in layers: a file includes only files of its own
folder and of the folders below it, so no folder includes one that includes it
back, and no file of the engine's layers includes the window's header. Files
do not include each other in a circle either.

Usage: check_layout.py SOURCE_DIR. Prints every offence; exit status 1 if any.
"""
import os
import re
import sys

# Lowest first. Folders on one line may not include each other.
LAYERS = [
    ["common"],
    ["settings", "zones", "session", "focus", "hotkeys"],
    ["capture", "device"],
    ["outputs"],
    ["engine"],
    ["homeauto"],
    ["views"],
    ["app"],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main(top):
    files = {}
    for folder in RANK:
        for root, _, names in os.walk(os.path.join(top, folder)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    path = os.path.relpath(os.path.join(root, name), top)
                    with open(os.path.join(top, path), encoding="utf-8") as f:
                        files[path] = INCLUDE.findall(f.read())

    offences = []
    for path, includes in sorted(files.items()):
        folder = path.split(os.sep)[0]
        for inc in includes:
            target = inc.split("/")[0]
            if target not in RANK or target == folder:
                continue
            if RANK[target] >= RANK[folder]:
                offences.append(f"{path} includes {inc}: {target}/ is not below {folder}/")

    # Circles of files: a depth-first search over the project's own includes.
    state = {}

    def visit(path, trail):
        state[path] = "open"
        for inc in files.get(path, []):
            if inc not in files:
                continue
            if state.get(inc) == "open":
                circle = trail[trail.index(inc):] + [inc]
                offences.append("circle of includes: " + " -> ".join(circle))
            elif inc not in state:
                visit(inc, trail + [inc])
        state[path] = "done"

    for path in sorted(files):
        if path not in state:
            visit(path, [path])

    for line in offences:
        print(line)
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
