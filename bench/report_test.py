#!/usr/bin/env python3
"""The benchmark table's verdict on results written as the benchmark programs write them: a run of
some programs is judged on the rows of those programs, and a row of theirs that did not run or
failed fails the report."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

REPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "report.py")

XBASE = ["BM_LoadXbaseTable", "BM_LoadXbaseList", "BM_ShapelibRead_Peer"]


def run_entry(name, ms, error=None):
    entry = {"name": name, "run_name": name, "run_type": "iteration", "real_time": ms, "time_unit": "ms"}
    if error:
        entry.update(error_occurred=True, error_message=error)
    return entry


def xbase_results(benchmarks=XBASE, error_in=None):
    """Three runs at two sizes of each benchmark, ours within every target of the program."""
    entries = []
    for name in benchmarks:
        for size in (1000, 10000):
            for _ in range(3):
                ms = size / 1000 * (1.0 if name.endswith("_Peer") else 1.1)
                entries.append(run_entry(f"{name}/{size}", ms, "cannot open" if name == error_in else None))
    return {"xbase_bench": {"benchmarks": entries}}


class Report(unittest.TestCase):
    def report(self, results, programs):
        with tempfile.TemporaryDirectory() as folder:
            for program, data in results.items():
                with open(os.path.join(folder, f"{program}.json"), "w") as f:
                    json.dump(data, f)
            return subprocess.run([sys.executable, REPORT, folder, *programs], capture_output=True, text=True)

    def test_verdict(self):
        # results, programs asked for, exit status, text the report holds, text it must not hold
        cases = [
            ("one program asked for, all its rows run", xbase_results(), ["xbase_bench"], 0,
             "Xbase file into a list / shapelib DBF reader", "not run"),
            ("every program asked for, one run", xbase_results(), [], 1,
             "not run: STRSEARCH, case matched / memmem (strings_bench)", None),
            ("a row of the program asked for not run", xbase_results(XBASE[1:]), ["xbase_bench"], 1,
             "not run: Xbase file into a table / shapelib DBF reader (xbase_bench)", "strings_bench"),
            ("a row of the program asked for failed", xbase_results(error_in="BM_LoadXbaseList"), ["xbase_bench"], 1,
             "cannot open", "not run"),
            ("the program asked for not run at all", {}, ["xbase_bench"], 1,
             "not run: Xbase file into a table / shapelib DBF reader (xbase_bench), Xbase file into a list", None),
        ]
        for what, results, programs, status, holds, lacks in cases:
            with self.subTest(what):
                run = self.report(results, programs)
                self.assertEqual(status, run.returncode, run.stdout + run.stderr)
                self.assertIn(holds, run.stdout)
                if lacks:
                    self.assertNotIn(lacks, run.stdout)


if __name__ == "__main__":
    unittest.main()
