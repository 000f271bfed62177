#!/usr/bin/env python3
"""Checks the layers of src/: which folder may include which, that the folders form no cycle, and
that the core includes nothing but the C++ standard library.

Every include is resolved the way the compiler resolves it: a quoted include is looked up beside
the including file first, so "x11/session.h" in platform/input.h finds platform/x11/session.h even
though no library publishes it there. The build already keeps a library from including the headers
of libraries it does not link; this check adds what the compiler cannot see: headers found beside
the including file, relative ("../") includes, system headers such as <X11/Xlib.h> or <windows.h>
that are on every include path, and the intended order itself. A quoted include must name a
library's public header by its folder ("engine/pacer.h").

    tests/layers/check_layers.py [SRC_DIR]
"""
import pathlib
import re
import sys

# Each folder and the folders it may include, lowest layers first.
ALLOWED = {
    "text": set(),
    "model": {"text"},
    "frontend": {"model"},
    "platform": {"model"},
    "platform/fake": {"frontend", "platform", "model"},
    "platform/session_bus": {"platform", "model"},
    "platform/wayland": {"platform", "model"},
    "platform/x11": {"platform/session_bus", "platform/wayland", "platform", "model", "text"},
    "platform/windows": {"platform", "model", "text"},
    "sequence": {"frontend", "platform", "model", "text"},
    "humanize": {"model"},
    "engine": {"frontend", "humanize", "platform", "model"},
    "cursor": {"engine", "humanize", "platform", "model"},
    "app": {"frontend", "engine", "cursor", "sequence", "humanize", "platform", "model", "text"},
    "ui/common": {"frontend", "platform", "model"},
    "ui/qt": {"app", "frontend", "ui/common", "engine", "sequence", "humanize", "platform", "model", "text"},
    "ui/win32": {"app", "frontend", "ui/common", "engine", "sequence", "humanize", "platform/windows", "platform", "model",
                 "text"},
}

# Folders with no toolkit and no operating system: the standard library only.
CORE = {"text", "model", "frontend", "platform", "platform/fake", "sequence", "humanize", "engine", "cursor", "app", "ui/common"}

STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes climits
clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint
cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected filesystem format forward_list
fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex scoped_allocator
semaphore set shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray
variant vector version
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path, src):
    rel = path.relative_to(src).parts
    for depth in (2, 1):
        name = "/".join(rel[:depth])
        if len(rel) > depth and name in ALLOWED:
            return name
    return None


def public_header(header, src):
    """The library folder whose public header `header` names ("engine/pacer.h"), or None.

    A library publishes the headers of its own folder under the folder's name, and nothing deeper
    (cmake/mivora_library.cmake); model/build_info.h is generated from build_info.h.in."""
    folder, _, name = header.rpartition("/")
    if folder not in ALLOWED or "/" in name:
        return None
    here = src / folder
    return folder if (here / name).is_file() or (here / (name + ".in")).is_file() else None


def resolve(path, kind, header, src):
    """What the compiler includes for `header` in `path`, as (library folder or None, problem or None).

    A quoted include is looked up in the including file's own folder first, then on the include
    path, which holds the include roots of the libraries linked and then the system's folders; an
    include in angle brackets skips the first step."""
    if ".." in pathlib.PurePosixPath(header).parts:
        return None, f'a relative include "{header}": name a library\'s header from its folder'
    if kind == '"':
        beside = path.parent / header
        if beside.is_file():
            folder = folder_of(beside.resolve(), src)
            named = public_header(header, src)
            if named is None or named != folder:
                return folder, f'"{header}" is found beside the including file ({beside.relative_to(src)}): ' \
                               "name it by its library's folder"
            return folder, None
        folder = public_header(header, src)
        if folder is None:
            return None, f'"{header}" names no library\'s public header; a system header is included with <...>'
        return folder, None
    return public_header(header, src), None


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "src")
    src = src.resolve()
    problems = []
    edges = {name: set() for name in ALLOWED}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".in") or not path.is_file():
            continue
        folder = folder_of(path, src)
        if folder is None:
            problems.append(f"{path.relative_to(src)}: not in a known layer folder")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            where = f"{path.relative_to(src)}:{number}"
            target, problem = resolve(path, kind, header, src)
            if problem:
                problems.append(f"{where}: {problem}")
            if target is not None and target != folder:
                edges[folder].add(target)
                if target not in ALLOWED[folder]:
                    problems.append(f"{where}: {folder}/ may not include {header} ({target}/)")
            if folder in CORE and kind == "<" and target is None and header not in STANDARD_HEADERS:
                problems.append(f"{where}: the core includes <{header}>, which is not the C++ standard library")

    # A cycle among the folders, found from the includes themselves.
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in sorted(edges[node]):
            if state.get(nxt) == "open":
                problems.append("the folders form a cycle: " + " -> ".join(trail + [node, nxt]))
            elif nxt not in state:
                visit(nxt, trail + [node])
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            visit(node, [])

    for problem in problems:
        print(problem)
    print(f"layers: {len(problems)} problem(s) in {src}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
