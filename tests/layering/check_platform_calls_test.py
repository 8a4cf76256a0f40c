#!/usr/bin/env python3
"""The check of the platform's calls on folders' libraries compiled for the test: each call of the
platform above os/ and kesh/ is named, and the C and C++ libraries' portable routines never are."""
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
}


class CheckPlatformCalls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="platform-calls-")
        cls.src = os.path.join(cls.root, "src")
        cls.build = os.path.join(cls.root, "build")
        os.makedirs(cls.src)
        with open(os.path.join(cls.src, "folders.txt"), "w") as f:
            f.write("os:\nkesh: os\nruntime: kesh\nbuild: runtime\n")
        for folder, text in SOURCES.items():
            out = os.path.join(cls.build, "src", folder)
            os.makedirs(out)
            source, obj = os.path.join(out, f"{folder}.cpp"), os.path.join(out, f"{folder}.cpp.o")
            with open(source, "w") as f:
                f.write(text)
            subprocess.run(["c++", "-std=c++20", "-O2", "-c", source, "-o", obj], check=True)
            subprocess.run(["ar", "qc", os.path.join(out, f"libide_{folder}.a"), obj], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root)

    def test_names_each_call_of_the_platform_above_os_and_kesh(self):
        outside = "outside kesh/ and os/"
        self.assertEqual(sorted(check_platform_calls.findings(self.build, self.src)), [
            f"build/ (build.cpp.o): calls the platform's fileno {outside}",
            f"build/ (build.cpp.o): calls the platform's setenv {outside}",
            f"build/ (build.cpp.o): calls the platform's std::filesystem {outside}",
            f"runtime/ (runtime.cpp.o): calls the platform's access {outside}",
            f"runtime/ (runtime.cpp.o): calls the platform's environ {outside}",
        ])

    def test_a_build_without_the_libraries_fails(self):
        with tempfile.TemporaryDirectory() as empty:
            self.assertEqual(check_platform_calls.main(["check_platform_calls.py", empty, self.src]), 1)
        self.assertEqual(check_platform_calls.main(["check_platform_calls.py", self.build, self.src]), 1)


if __name__ == "__main__":
    unittest.main()
