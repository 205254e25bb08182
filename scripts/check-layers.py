#!/usr/bin/env python3
"""Checks that every file of src/ includes only headers of its own layer and of the layers it
stands on (the table below, which README.md's Layout section draws). Prints each include that
breaks the rule, with its file and line, and exits 1 when there is one.

    python3 scripts/check-layers.py [REPOSITORY]
"""
import pathlib
import re
import sys

# The layers, each with the paths under src/ that belong to it (the longest matching path
# wins) and the layers whose headers its files may include besides its own.
LAYERS = {
    # The seam to the operating system; each platform sees only the seam and itself.
    "os": (["os/"], []),
    "os/sim": (["os/sim/"], ["os"]),
    "os/win32": (["os/win32/"], ["os"]),
    # The non-visual classes: strings and exceptions, streams, string lists, settings files.
    "base": (["ui/sysutils.", "ui/classes.", "ui/inifile.", "ui/filestream."], ["os"]),
    # The visual class library.
    "ui": (["ui/"], ["base", "os"]),
    "data": (["data/"], ["base", "os"]),
    "settings": (["settings/"], ["base", "os"]),
    "sqlview": (["sqlview/"], ["ui", "base", "os"]),
    "sqlite": (["sqlite/"], ["data", "base", "os"]),
    "grid": (["grid/"], ["data", "ui", "base", "os"]),
    "dialogs": (["dialogs/"], ["grid", "sqlview", "settings", "data", "ui", "base", "os"]),
    "viewer": (["viewer/"], ["dialogs", "grid", "sqlite", "sqlview", "settings", "data", "ui", "base", "os"]),
    "plugin": (["plugin/"], ["viewer", "dialogs", "grid", "sqlite", "sqlview", "settings", "data", "ui", "base",
                             "os"]),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The layer of a path relative to src/ ("" when no layer holds it)."""
    best, best_len = "", -1
    for name, (prefixes, _) in LAYERS.items():
        for prefix in prefixes:
            if path.startswith(prefix) and len(prefix) > best_len:
                best, best_len = name, len(prefix)
    return best


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    src = root / "src"
    broken = 0
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp", ".c"))
    for file in files:
        rel = file.relative_to(src).as_posix()
        own = layer_of(rel)
        if not own:
            print(f"src/{rel}: in no layer (scripts/check-layers.py lists the layers)")
            broken += 1
            continue
        allowed = {own, *LAYERS[own][1]}
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or not (src / m.group(1)).is_file():
                continue  # a system header, or one beside the file
            target = layer_of(m.group(1))
            if target not in allowed:
                print(f'src/{rel}:{number}: includes "{m.group(1)}" of the layer {target}, which is not below '
                      f"the layer {own} (it may include {', '.join(sorted(allowed))})")
                broken += 1
    if broken:
        print(f"{broken} include(s) against the layers")
        return 1
    print(f"layers: {len(files)} files of src/ include only their own layer and those below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
