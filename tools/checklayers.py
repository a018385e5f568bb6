#!/usr/bin/env python3
"""Fails when an #include of ours points up or across the layers of the tree.

The layers, bottom first; a folder may include its own files and those of the
layers below it, never a folder of its own layer or of one above:

  0  platform/platform.h     the seam to the operating system
  1  base/                   GL entry points, log, quad, settings record, constants
  2  shaders/  midi/         shader tables and compiling; the MIDI controllers
  3  music/                  the song's renderer, audio output and the clock
  4  timeline/               the scene table and the frame's pass chain
  5  launcher/               start-up: entry, windows, loading sequence, main loop

Generated headers stand with the layer that owns them. A backend (platform/NAME/)
includes the seam and its own files, its process entry (main.cpp) too: the seam
declares the program's entry, which the start-up defines. The offline program, the
benchmarks and the tests stand above everything and are not checked.
Usage: tools/checklayers.py [SOURCE_DIR]
"""
import os
import re
import sys

LAYERS = {"platform": 0, "base": 1, "shaders": 2, "midi": 2, "music": 3, "timeline": 4, "launcher": 5}
GENERATED = {"glsl_sources.h": "shaders", "score_format.h": "music", "tempo_map.h": "music"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def owner(include):
    """The folder an included path belongs to, or None for one that is not ours."""
    if include in GENERATED:
        return GENERATED[include]
    folder = include.split("/")[0]
    return folder if folder in LAYERS else None


def check_file(root, path, problems):
    parts = path.split("/")
    folder = parts[0]
    backend = folder == "platform" and len(parts) == 3  # every folder under platform/
    with open(os.path.join(root, path), encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            include = match.group(1)
            where = f"{path}:{number}: includes {include}"
            if backend:
                own = include.startswith(f"platform/{parts[1]}/")
                allowed = own or include == "platform/platform.h"
                if not allowed and owner(include) is not None:
                    problems.append(f"{where}: a backend includes only the seam and its own files")
                continue
            target = owner(include)
            if target is None:
                continue
            if target == "platform" and include != "platform/platform.h":
                problems.append(f"{where}: only the seam, platform/platform.h, is shared")
            elif target != folder and LAYERS[target] >= LAYERS[folder]:
                direction = "across" if LAYERS[target] == LAYERS[folder] else "up"
                problems.append(f"{where}: {target}/ (layer {LAYERS[target]}) is {direction} "
                                f"from {folder}/ (layer {LAYERS[folder]})")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = []
    for folder in LAYERS:
        for directory, _, files in sorted(os.walk(os.path.join(root, folder))):
            for name in sorted(files):
                if name.endswith((".cpp", ".h", ".c")):
                    path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                    check_file(root, path, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} includes break the layers (tools/checklayers.py lists them)")
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
