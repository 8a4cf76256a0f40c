#!/usr/bin/env python3
"""The check of the platform's calls on a small build made for the test, laid out as the project's
build lays it out: each call of the platform above os/ and kesh/ is named, wherever the object that
makes it goes (a folder's library or a program of its own), and the C and C++ libraries' portable
routines never are; a source file the build does not compile, or whose object is not made, fails."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_platform_calls  # noqa: E402

SOURCES = {
    # The platform's own folder may call anything.
    "os": '#include <unistd.h>\nint os_access(const char* p) { return ::access(p, X_OK); }\n',
    "runtime": """
        #include <unistd.h>
        #include <cmath>
        #include <cstdio>
        #include <cstdlib>
        #include <cstring>
        #include <string>
        extern char** environ;
        std::string name(const char* p) { return std::string(p, ::strnlen(p, 8)); }
        int runnable(const char* p) { return ::access(p, X_OK) == 0 && environ != nullptr; }
        double portable(const char* p, char* out) {
          std::snprintf(out, 8, "%s", std::getenv(p));
          return std::strlen(out) + std::sqrt(std::strtod(p, nullptr));
        }
    """,
    "build": """
        #include <cstdio>
        #include <cstdlib>
        #include <filesystem>
        int descriptor(std::FILE* f) { return ::fileno(f); }
        int set(const char* v) { return ::setenv("X", v, 1); }
        bool there(const char* name) { std::error_code ec; return std::filesystem::exists(name, ec); }
    """,
    # The program's entry, built into the program alone and into no folder's library.
    "app/main": """
        #include <cstdlib>
        int main() { return ::setenv("KESH_BACKEND", "headless", 1) + (std::getenv("HOME") != nullptr); }
    """,
}
# Each source's target, as CMake names the folder of its objects (src/<folder>/CMakeFiles/<target>.dir).
TARGETS = {"os": "ide_os", "runtime": "ide_runtime", "build": "ide_build", "app/main": "ide"}


def compile_command(root, source, obj):
    return {"directory": os.path.join(root, "build"), "file": source,
            "command": f"c++ -std=c++20 -O2 -o {os.path.relpath(obj, os.path.join(root, 'build'))} -c {source}"}


class CheckPlatformCalls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="platform-calls-")
        cls.src = os.path.join(cls.root, "src")
        cls.build = os.path.join(cls.root, "build")
        os.makedirs(cls.src)
        with open(os.path.join(cls.src, "folders.txt"), "w") as f:
            f.write("os:\nkesh: os\nruntime: kesh\nbuild: runtime\napp: build\n")
        commands = []
        for name, text in SOURCES.items():
            folder, _, unit = name.partition("/")
            source = os.path.join(cls.src, folder, f"{unit or folder}.cpp")
            obj = os.path.join(cls.build, "src", folder, "CMakeFiles", f"{TARGETS[name]}.dir",
                               os.path.basename(source) + ".o")
            os.makedirs(os.path.dirname(source), exist_ok=True)
            os.makedirs(os.path.dirname(obj), exist_ok=True)
            with open(source, "w") as f:
                f.write(text)
            subprocess.run(["c++", "-std=c++20", "-O2", "-c", source, "-o", obj], check=True)
            if TARGETS[name].startswith("ide_"):
                library = os.path.join(cls.build, "src", folder, f"lib{TARGETS[name]}.a")
                subprocess.run(["ar", "qc", library, obj], check=True)
            commands.append(compile_command(cls.root, source, obj))
        with open(os.path.join(cls.build, "compile_commands.json"), "w") as f:
            json.dump(commands, f)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root)

    def test_names_each_call_of_the_platform_above_os_and_kesh(self):
        outside = "outside kesh/ and os/"
        self.assertEqual(sorted(check_platform_calls.findings(self.build, self.src)), [
            f"app/ (main.cpp.o): calls the platform's setenv {outside}",
            f"build/ (build.cpp.o): calls the platform's fileno {outside}",
            f"build/ (build.cpp.o): calls the platform's setenv {outside}",
            f"build/ (build.cpp.o): calls the platform's std::filesystem {outside}",
            f"runtime/ (runtime.cpp.o): calls the platform's access {outside}",
            f"runtime/ (runtime.cpp.o): calls the platform's environ {outside}",
        ])

    def test_a_source_file_the_build_does_not_compile_or_did_not_make_fails(self):
        with tempfile.TemporaryDirectory() as root:
            shutil.copytree(self.src, os.path.join(root, "src"))
            shutil.copytree(self.build, os.path.join(root, "build"))
            src, build = os.path.join(root, "src"), os.path.join(root, "build")
            # A tool of its own beside the program, made on request only, and a file no target names.
            with open(os.path.join(build, "compile_commands.json")) as f:
                commands = json.load(f)
            tool = os.path.join(src, "app", "render_windows.cpp")
            obj = os.path.join(build, "src", "app", "CMakeFiles", "render_windows.dir", "render_windows.cpp.o")
            commands.append(compile_command(root, tool, obj))
            with open(os.path.join(build, "compile_commands.json"), "w") as f:
                json.dump(commands, f)
            for name in (tool, os.path.join(src, "build", "forgotten.cpp")):
                with open(name, "w") as f:
                    f.write("int unused() { return 0; }\n")
            found = check_platform_calls.findings(build, src)
            self.assertIn("src/app/CMakeFiles/render_windows.dir/render_windows.cpp.o: not built "
                          "(from app/render_windows.cpp)", found)
            self.assertIn("build/forgotten.cpp: compiled by nothing the build makes, so its calls go unjudged", found)

    def test_a_build_without_the_libraries_fails(self):
        with tempfile.TemporaryDirectory() as empty:
            self.assertEqual(check_platform_calls.main(["check_platform_calls.py", empty, self.src]), 1)
        self.assertEqual(check_platform_calls.main(["check_platform_calls.py", self.build, self.src]), 1)


if __name__ == "__main__":
    unittest.main()
