#!/usr/bin/env python3
"""Feeds the layer check includes that break the layers in ways a folder-prefix check misses, each
on its own copy of src/, and expects each one refused; the untouched copy must pass.

    tests/layers/check_layers_test.py [SRC_DIR]
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE / "check_layers.py"

# (file of src/, the line added to it, a part of the refusal expected)
CASES = [
    # Compiles: a quoted include is looked up beside the including file first.
    ("platform/input.h", '#include "x11/session.h"', "found beside the including file"),
    ("model/settings.cpp", '#include "../engine/pacer.h"', "a relative include"),
    ("engine/pacer.cpp", '#include "X11/Xlib.h"', "names no library's public header"),
    # The order itself, and the core's own rule, still hold.
    ("model/settings.cpp", '#include "engine/pacer.h"', "model/ may not include engine/pacer.h"),
    ("engine/pacer.cpp", "#include <X11/Xlib.h>", "not the C++ standard library"),
]


def run_check(src):
    return subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else HERE.parents[1] / "src")
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        clean = pathlib.Path(scratch) / "clean"
        shutil.copytree(src, clean)
        result = run_check(clean)
        if result.returncode != 0:
            failures.append("the untouched copy of src/ is refused:\n" + result.stdout)
        for number, (file, line, expected) in enumerate(CASES):
            copy = pathlib.Path(scratch) / f"case{number}"
            shutil.copytree(src, copy)
            target = copy / file
            target.write_text(line + "\n" + target.read_text(encoding="utf-8"), encoding="utf-8")
            result = run_check(copy)
            refused = result.returncode != 0 and any(
                expected in out and out.startswith(file + ":1:") for out in result.stdout.splitlines())
            if not refused:
                failures.append(f"{line} in {file} was not refused with \"{expected}\":\n{result.stdout}")
    for failure in failures:
        print(failure)
    print(f"layer check: {len(CASES)} broken copies, {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
