#!/usr/bin/env python3
"""The layering checker on a small tree (fixture/src, with stand-ins for the toolkit's headers in
fixture/include) holding one case of each broken rule and of each allowed include, in both of its
views: the sources' and the compiler's (the fixture built with Ninja and the compiler's depfiles)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixture")
SRC = os.path.join(FIXTURE, "src")
OUTSIDE = "outside kesh/ and os/"

# Both views see these.
BOTH = [
    f"app/main.cpp:3: includes the platform header <QString> {OUTSIDE}",
    f"app/main.cpp:4: includes the platform header <Qsci/qsciscintilla.h> {OUTSIDE}",
    f"app/main.cpp:5: includes the platform header <fcntl.h> {OUTSIDE}",
    "dlgedit/editor.cpp:3: includes build/runmenu.h from build/, a folder dlgedit/ does not stand on",
    "runtime/escape.cpp:2: includes ../app/ide.h from app/, a folder runtime/ does not stand on",
    f"runtime/escape.cpp:3: includes the platform header \"unistd.h\" {OUTSIDE}",
    f"runtime/escape.cpp:4: includes the platform header <regex.h> {OUTSIDE}",
    f"runtime/escape.cpp:5: includes the platform header <strings.h> {OUTSIDE}",
    f"runtime/escape.cpp:6: includes the platform header <execinfo.h> {OUTSIDE}",
    f"runtime/escape.cpp:7: includes the platform header <ucontext.h> {OUTSIDE}",
    f"runtime/escape.cpp:8: includes the platform header <malloc.h> {OUTSIDE}",
    "runtime/up.cpp:3: includes app/main_block.h from app/, a folder runtime/ does not stand on",
    f"runtime/up.cpp:5: includes the platform header <sys/wait.h> {OUTSIDE}",
    # Spellings the compiler takes as an #include too.
    f"runtime/after_comment.cpp:2: includes the platform header <unistd.h> {OUTSIDE}",
    f"runtime/continued.cpp:2: includes the platform header <unistd.h> {OUTSIDE}",
    f"runtime/imported.cpp:2: includes the platform header <unistd.h> {OUTSIDE}",
    f"runtime/next.h:3: includes the platform header <unistd.h> {OUTSIDE}",
]
# Only the sources' view: what no build compiles.
SOURCES_ONLY = [
    "extras/: a folder missing from folders.txt",
    "loose.cpp:1: a source file outside the folders of src/",
]
# Only the compiler's view: a header on no list of names, and headers named by a macro.
COMPILER_ONLY = [
    f"runtime/escape.cpp:9: includes the platform header <argp.h> {OUTSIDE}",
    "runtime/escape.cpp: opens app/main_block.h from app/, a folder runtime/ does not stand on",
    f"runtime/by_macro.cpp: opens the platform header <unistd.h> {OUTSIDE}",
]
# What the compiler's view names from the depfiles alone, with no directive read: every platform
# header a unit above kesh/ and os/ opened that no header allowed there opened, whatever opened it.
DEPFILES_ALONE = sorted(
    [f"app/main.cpp: opens the platform header <{h}> {OUTSIDE}" for h in ("QString", "Qsci/qsciscintilla.h", "fcntl.h")]
    + [f"runtime/{unit}.cpp: opens the platform header <unistd.h> {OUTSIDE}"
       for unit in ("after_comment", "by_macro", "continued", "imported", "through_next")]
    + [f"runtime/escape.cpp: opens the platform header <{h}> {OUTSIDE}"
       for h in ("unistd.h", "regex.h", "strings.h", "execinfo.h", "ucontext.h", "malloc.h", "argp.h")]
    + [f"runtime/up.cpp: opens the platform header <sys/wait.h> {OUTSIDE}"])


def build_fixture(folder):
    """Builds every source file of the fixture with Ninja, as the project's build does: each
    compile writes a depfile that Ninja keeps; compile_commands.json names the commands."""
    units = []
    for where, _, files in os.walk(SRC):
        units += [os.path.join(where, f) for f in sorted(files) if f.endswith(".cpp")]
    flags = f"-std=c++20 -I{SRC} -isystem {os.path.join(FIXTURE, 'include')} -fsyntax-only"
    lines = ["rule cxx", f"  command = c++ {flags} -MD -MF $out.d $in && touch $out", "  deps = gcc",
             "  depfile = $out.d"]
    commands = []
    for unit in units:
        obj = "obj/" + os.path.relpath(unit, SRC).replace(os.sep, "_") + ".o"
        lines.append(f"build {obj}: cxx {unit}")
        commands.append({"directory": folder, "command": f"c++ {flags} -o {obj} -c {unit}", "file": unit})
    with open(os.path.join(folder, "build.ninja"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(folder, "compile_commands.json"), "w") as f:
        json.dump(commands, f)
    subprocess.run(["ninja", "-C", folder], check=True, capture_output=True)


class CheckLayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.build = tempfile.mkdtemp(prefix="layering-")
        build_fixture(cls.build)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.build)

    def test_the_sources_view_reports_each_include_that_breaks_a_rule_and_nothing_else(self):
        self.assertEqual(check_layers.violations(SRC), sorted(BOTH + SOURCES_ONLY))

    def test_the_compilers_view_reports_what_each_unit_opened_under_any_spelling(self):
        order, below, _ = check_layers.read_folders(os.path.join(SRC, "folders.txt"))
        found = check_layers.compiler_violations(SRC, self.build, check_layers.standing(order, below))
        self.assertEqual(sorted(found), sorted(BOTH + COMPILER_ONLY))
        self.assertEqual(check_layers.violations(SRC, self.build), sorted(BOTH + SOURCES_ONLY + COMPILER_ONLY))

    def test_the_compilers_view_judges_every_header_opened_from_the_depfiles_alone(self):
        order, below, _ = check_layers.read_folders(os.path.join(SRC, "folders.txt"))
        with mock.patch.object(check_layers, "includes_of", lambda path: ()):
            found = check_layers.compiler_violations(SRC, self.build, check_layers.standing(order, below))
        self.assertEqual(sorted(v for v in found if "platform header" in v), DEPFILES_ALONE)

    def test_exits_with_1_on_a_broken_rule_and_2_without_what_it_checks(self):
        self.assertEqual(check_layers.main(["check_layers.py", SRC]), 1)
        self.assertEqual(check_layers.main(["check_layers.py", "--build", self.build, SRC]), 1)
        self.assertEqual(check_layers.main(["check_layers.py", os.path.join(SRC, "missing")]), 2)
        # A build folder holding no depfile of the folder's sources checks nothing: that fails.
        with tempfile.TemporaryDirectory() as empty:
            self.assertEqual(check_layers.main(["check_layers.py", "--build", empty, SRC]), 2)


class Directives(unittest.TestCase):
    def test_reads_each_directive_as_the_compiler_does(self):
        cases = [
            ("#include <a.h>", [(1, "include", "<", "a.h")]),
            ('  #  include "a.h"', [(1, "include", '"', "a.h")]),
            ("#include_next <a.h>", [(1, "include_next", "<", "a.h")]),
            ("#import <a.h>", [(1, "import", "<", "a.h")]),
            ("#include \\\n<a.h>\n#include <b.h>", [(1, "include", "<", "a.h"), (3, "include", "<", "b.h")]),
            ("/**/ #include <a.h>", [(1, "include", "<", "a.h")]),
            ("/* one\ntwo */ #include <a.h>", [(2, "include", "<", "a.h")]),
            ("# /* between */ include <a.h>", [(1, "include", "<", "a.h")]),
            # Not a directive: in a comment, in a literal, or a header named by a macro.
            ("// #include <a.h>\n/*\n#include <b.h>\n*/", []),
            ('const char* s = "/*";\n#include <a.h>', [(2, "include", "<", "a.h")]),
            ("char c = '\"';\n#include <a.h>", [(2, "include", "<", "a.h")]),
            ('auto r = R"x(/* )x";\n#include <a.h>', [(2, "include", "<", "a.h")]),
            ("#define H <a.h>\n#include H", []),
        ]
        for text, expected in cases:
            self.assertEqual(check_layers.directives(text), expected, text)


class ReadFolders(unittest.TestCase):
    def test_each_folder_stands_on_folders_listed_before_it(self):
        cases = [
            ("os:\nkesh: os\n", [], {"os": {"os"}, "kesh": {"kesh", "os"}}),
            ("# a comment\n\nos:\na: os\nb: os\nc: a b\n", [],
             {"os": {"os"}, "a": {"a", "os"}, "b": {"b", "os"}, "c": {"a", "b", "c", "os"}}),
            ("kesh: os\nos:\n", ["folders.txt:1: kesh stands on os, which is not listed before it"],
             {"kesh": {"kesh"}, "os": {"os"}}),
            ("os:\nos:\n", ["folders.txt:2: os is listed twice"], {"os": {"os"}}),
            ("os\n", ['folders.txt:1: not a line "folder: below..."'], {}),
        ]
        for text, problems, allowed in cases:
            with tempfile.TemporaryDirectory() as d:
                path = os.path.join(d, "folders.txt")
                with open(path, "w") as f:
                    f.write(text)
                order, below, found = check_layers.read_folders(path)
                self.assertEqual(found, problems, text)
                self.assertEqual(check_layers.standing(order, below), allowed, text)


if __name__ == "__main__":
    unittest.main()
