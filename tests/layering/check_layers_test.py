#!/usr/bin/env python3
"""The layering checker on a small tree with one case of each broken rule and of each allowed include."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixture")


class CheckLayers(unittest.TestCase):
    def test_reports_each_include_that_breaks_a_rule_and_nothing_else(self):
        self.assertEqual(check_layers.violations(FIXTURE), [
            "app/main.cpp:3: includes the platform header <QString> outside kesh/ and os/",
            "app/main.cpp:4: includes the platform header <Qsci/qsciscintilla.h> outside kesh/ and os/",
            "app/main.cpp:5: includes the platform header <fcntl.h> outside kesh/ and os/",
            "extras/: a folder missing from the layers in check_layers.py",
            "loose.cpp:1: a source file outside the folders of src/",
            "runtime/up.cpp:3: includes app/main_block.h from app/, a folder above runtime/",
            "runtime/up.cpp:5: includes the platform header <sys/wait.h> outside kesh/ and os/",
        ])

    def test_exits_with_1_on_a_broken_rule(self):
        self.assertEqual(check_layers.main(["check_layers.py", FIXTURE]), 1)
        self.assertEqual(check_layers.main(["check_layers.py", os.path.join(FIXTURE, "missing")]), 2)


if __name__ == "__main__":
    unittest.main()
