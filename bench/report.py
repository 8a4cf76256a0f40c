#!/usr/bin/env python3
"""Prints one table of every benchmark pair: our code beside a well-known peer doing the same work.

Reads the JSON results that scripts/bench writes, one file per benchmark program, and pairs each
of our benchmarks with its peer's run of the same arguments. Names of programs after the folder
limit the table to their pairs (scripts/bench passes the programs it was asked to run); the
report fails when a pair it shows failed or did not run. The first argument is the size; the
rest, if any, name a variant of the work. Time is wall-clock time per iteration.

Each benchmark runs several times, ours and the peer's interleaved in a random order, so that a
busy spell of a shared machine falls on both sides alike. A row shows the median time of each
side, and the ratio as the median of every ratio of one of our runs to one of the peer's, with
its spread: the middle half of those ratios (25th to 75th percentile). A row is within its
target when that whole spread is, over it when the whole spread is over, and unsure when the
spread holds the target (run again on a quieter machine, or with more repetitions). "growth" is
the median time at the larger size over the one at the size ten times smaller: about 10 is linear.
"""

import json
import os
import sys

# program, work, our benchmark, the peer's benchmark, size unit, names of variant arguments
PAIRS = [
    ("strings_bench", "STRSEARCH, case matched / memmem", "BM_StrSearch", "BM_Memmem_Peer", "chars"),
    ("strings_bench", "STRSEARCH, case ignored / memmem", "BM_StrSearchIgnoreCase", "BM_Memmem_Peer", "chars"),
    ("strings_bench", "MEMREPLACE every hit / memmem builder", "BM_MemReplaceAll", "BM_MemmemReplaceAll_Peer", "chars"),
    ("codec_bench", "STRCRC32 / zlib crc32", "BM_Crc32_Strcrc32", "BM_Crc32_Zlib", "MB"),
    ("codec_bench", "Base64 / plain table encoder", "BM_Base64_StringCodec", "BM_Base64_PlainTable", "MB"),
    ("datetime_bench", "DATETIMETOTEXT / gmtime+strftime", "BM_DateTimeToText", "BM_GmtimeStrftime_Peer", "values"),
    ("datetime_bench", "PARSEDATETIME / strptime+timegm", "BM_ParseDateTime", "BM_Strptime_Peer", "texts"),
    ("files_bench", "FILELIST / directory_iterator", "BM_FileList", "BM_DirectoryIterator_Peer", "files"),
    ("files_bench", "FILELIST sorted / directory_iterator", "BM_FileListSorted", "BM_DirectoryIterator_Peer", "files"),
    ("values_bench", "list copy / std::vector copy", "BM_ListCopy", "BM_VectorCopy_Peer", "items"),
    ("values_bench", "list copy / std::vector of values", "BM_ListCopy", "BM_ValueVectorCopy_Peer", "items"),
    ("list_bench", "list append / std::vector push_back", "BM_ListAppend", "BM_VectorPushBack_Peer", "items"),
    ("list_bench", "list append / vector of values", "BM_ListAppend", "BM_ValueVectorPushBack_Peer", "items"),
    ("rc_bench", "resource script read / getline split", "BM_ParseScript", "BM_SplitLines_Peer", "dialogs"),
    ("kesh_bench", "dialog load+unload, file / property maps", "BM_LoadUnloadFromFile", "BM_PropertyMaps_Peer", "controls"),
    ("kesh_bench", "dialog load+unload, file / maps of the lists read", "BM_LoadUnloadFromFile", "BM_PropertyMapsFromFile_Peer", "controls"),
    ("kesh_bench", "dialog load+unload / property maps", "BM_LoadUnloadFromSpec", "BM_PropertyMaps_Peer", "controls"),
    ("kesh_bench", "dialog in real windows / plain widgets", "BM_OpenDialogQt", "BM_PlainWidgets_Peer", "controls"),
    ("lexer_bench", "lexer / hand-written scanner", "BM_Lexer", "BM_HandWrittenScanner_Peer", "MB"),
    ("lexer_bench", "lexer / hand-written scanner of the same symbols", "BM_Lexer", "BM_HandWrittenLexer_Peer", "MB"),
    ("xml_bench", "XML reader / expat", "BM_XmlReader", "BM_Expat_Peer", "MB"),
    ("xml_bench", "XML data file into a list / expat into structs", "BM_LoadXmlDataFile", "BM_ExpatDataFile_Peer", "records"),
    ("textfiles_bench", "text file as a String / getline", "BM_LoadString", "BM_ReadString_Peer", "MB"),
    ("textfiles_bench", "text file as lines / getline", "BM_LoadLines", "BM_GetlineLines_Peer", "MB"),
    ("textfiles_bench", "delimited file / getline+from_chars", "BM_LoadDelimited", "BM_GetlineDelimited_Peer", "rows"),
    ("profstr_bench", "PROFILESTRGET / configparser", "BM_ProfstrGet", "BM_ConfigParserGet_Peer", "keys"),
    ("profstr_bench", "PROFILESTRPUT / configparser", "BM_ProfstrPut", "BM_ConfigParserPut_Peer", "keys"),
    ("xbase_bench", "Xbase file into a table / shapelib DBF reader", "BM_LoadXbaseTable", "BM_ShapelibRead_Peer", "records"),
    ("xbase_bench", "Xbase file into a list / shapelib DBF reader", "BM_LoadXbaseList", "BM_ShapelibRead_Peer", "records"),
    ("symbols_bench", "class outline / string_view header scan", "BM_Outline", "BM_SplitHeaders_Peer", "lines"),
    ("symbols_bench", ".sym files of 3,000 symbols / plain CSV reader", "BM_SymLoad", "BM_PlainCsv_Peer", "classes"),
    ("tables_bench", "index insert / SQLite", "BM_Insert<EngineIndex>", "BM_Insert<SqliteIndex>", "keys"),
    ("tables_bench", "index insert / SQLite, a transaction each", "BM_Insert<EngineIndex>", "BM_Insert<SqliteEachIndex>", "keys"),
    ("tables_bench", "index insert / std::map", "BM_Insert<EngineIndex>", "BM_Insert<MapIndex>", "keys"),
    ("tables_bench", "index lookup / SQLite", "BM_Lookup<EngineIndex>", "BM_Lookup<SqliteIndex>", "keys"),
    ("tables_bench", "index lookup / std::map", "BM_Lookup<EngineIndex>", "BM_Lookup<MapIndex>", "keys"),
    ("startup_bench", "ide started, main window idle / bare Qt window", "BM_StartIde", "BM_BareQtWindow_Peer", "run"),
    ("progwin_bench", "Program window refresh / script into rows", "BM_RefreshProgramWindow", "BM_ScriptRows_Peer", "items"),
    ("progwin_bench", "Program window opened, real window / class rows read", "BM_OpenProgramWindowQt", "BM_ClassRows_Peer",
     "classes"),
    ("codewin_bench", "class opened in the Code window / read+split lines", "BM_OpenClass", "BM_ReadSplitLines_Peer", "lines"),
    ("dlgpaint_bench", "dialog editor repaint / QPainter directly", "BM_RepaintDialogQt", "BM_QPainter_Peer", "controls"),
    ("wizard_bench", "data-source wizard field list / describer alone", "BM_WizardFieldList", "BM_DescribeFile_Peer", "fields"),
]

# The ratio each work should stay at or below, at every size: (work, variant label or None for
# every variant, target).
TARGETS = [
    ("STRSEARCH, case matched / memmem", None, 1.3),
    ("STRSEARCH, case ignored / memmem", None, 2.0),
    ("index insert / SQLite, a transaction each", "file", 1.0),
    ("Xbase file into a table / shapelib DBF reader", None, 1.8),
    ("Xbase file into a list / shapelib DBF reader", None, 1.2),
    ("delimited file / getline+from_chars", None, 1.5),
    ("resource script read / getline split", None, 1.5),
    ("class outline / string_view header scan", None, 2.0),
    (".sym files of 3,000 symbols / plain CSV reader", None, 1.2),
    ("XML data file into a list / expat into structs", None, 1.3),
    ("lexer / hand-written scanner of the same symbols", None, 1.2),
    ("dialog load+unload, file / property maps", None, 1.5),
    ("dialog load+unload / property maps", None, 2.5),
    ("list copy / std::vector of values", None, 1.5),
    ("ide started, main window idle / bare Qt window", None, 1.3),
    ("Program window refresh / script into rows", None, 2.0),
    ("class opened in the Code window / read+split lines", None, 3.0),
    ("dialog editor repaint / QPainter directly", None, 2.0),
    ("data-source wizard field list / describer alone", None, 2.0),
]

# The growth (time at a size over the time at the size ten times smaller) our side should stay
# at or below, by work: about 10 is linear.
GROWTH_TARGETS = {
    "Xbase file into a table / shapelib DBF reader": 11,
    "Program window opened, real window / class rows read": 11,
}

# The time (ms) our side should stay within at a size, for work a person waits for: (work, size).
TIME_TARGETS = {
    ("Program window opened, real window / class rows read", 5000): 100,
}


# Pairs shown for comparison only, without a target: the peer does less than we do (a scanner
# that knows no keywords, strings or comments; SQLite committing all insertions at once), or
# more (maps of every property line the reader gives, where the target's peer splits the lines
# the script writes).
REFERENCES = {
    "lexer / hand-written scanner",
    "index insert / SQLite",
    "dialog load+unload, file / maps of the lists read",
}


def target_of(work, variant_labels):
    for name, variant, target in TARGETS:
        if name == work and (variant is None or variant in variant_labels):
            return target
    return None


# How the tables benchmark's variant arguments read in the table.
VARIANTS = {
    "pair:0": "Integer key",
    "pair:1": "(Integer, String) key",
    "file:0": "memory",
    "file:1": "file",
}

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


# How a run was measured, not what it did: left out of the arguments, so that a peer timed by hand
# or run once pairs with ours all the same.
RUN_MODIFIERS = ("manual_time", "real_time", "process_time", "iterations:", "min_time:", "repeats:")


def split_name(name):
    """'BM_X<T>/n:100/pair:1/iterations:1' -> ('BM_X<T>', ['n:100', 'pair:1'])."""
    parts = name.split("/")
    return parts[0], [p for p in parts[1:] if not p.startswith(RUN_MODIFIERS)]


def arg_value(arg):
    return int(arg.split(":")[-1])


def load(folder):
    """{program: {benchmark base name: {args tuple: ([ms of each run], error text)}}}; the list is
    empty when the benchmark failed."""
    results = {}
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".json"):
            continue
        # "name.json", and "name.more.json" for a second pass over some of its benchmarks.
        program = file[: -len(".json")].split(".")[0]
        try:
            with open(os.path.join(folder, file)) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            print(f"{program}: no results ({e})", file=sys.stderr)
            continue
        runs = results.setdefault(program, {})
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration":
                continue
            base, args = split_name(b["run_name"] if "run_name" in b else b["name"])
            times, _ = runs.setdefault(base, {}).setdefault(tuple(args), ([], ""))
            if b.get("error_occurred"):
                runs[base][tuple(args)] = (times, b.get("error_message", "error"))
            else:
                times.append(b["real_time"] * UNIT_MS[b.get("time_unit", "ns")])
    return results


def fmt_ms(ms):
    if ms is None:
        return "failed"
    if ms >= 100:
        return f"{ms:.0f} ms"
    if ms >= 1:
        return f"{ms:.2f} ms"
    return f"{ms * 1000:.1f} us"


def quantile(values, q):
    """The q-quantile of the values (0 <= q <= 1), between the two nearest when it falls between."""
    v = sorted(values)
    at = (len(v) - 1) * q
    low = int(at)
    high = min(low + 1, len(v) - 1)
    return v[low] + (v[high] - v[low]) * (at - low)


def median(values):
    return quantile(values, 0.5) if values else None


def ratio_spread(ours, peer):
    """(median, 25th percentile, 75th percentile) of the ratios of each of our runs to each of the
    peer's; None when a side has no run."""
    ratios = [a / b for a in ours for b in peer if b > 0]
    if not ours or not ratios:
        return None
    return median(ratios), quantile(ratios, 0.25), quantile(ratios, 0.75)


def verdict(spread, target):
    """How a row stands against its target: "" within, " (over)", or " (unsure)"."""
    if spread is None:
        return " (over)"
    _, low, high = spread
    if high <= target:
        return ""
    return " (over)" if low > target else " (unsure)"


def wide(spread, target, longest_ms):
    """Whether a row's ratios need more runs: its middle half holds its target, or is wider than
    WIDE of its median while each run is short (a run of a second or more is already an average
    over a long time, and more of them would take minutes)."""
    if spread is None:
        return False
    middle, low, high = spread
    if target is not None and low <= target < high:
        return True
    return high - low > WIDE * middle and longest_ms < LONG_RUN_MS


# A middle half of ratios wider than this part of their median asks for more runs.
WIDE = 0.2
# Runs of this many milliseconds or more get no more runs for a wide middle half alone.
LONG_RUN_MS = 1000


def rows(results, more=None, programs=None):
    """The table's rows, and the pairs not run. With `more` (a dict), each program whose rows need
    more runs gets the names of those rows' benchmarks there. With `programs`, only the pairs of
    those programs count: a run of some programs is judged on their rows alone."""
    out = []
    missing = []
    for program, work, ours, peer, unit in PAIRS:
        if programs and program not in programs:
            continue
        runs = results.get(program, {})
        if ours not in runs or peer not in runs:
            missing.append(f"{work} ({program})")
            continue
        # Our runs that the peer also ran, grouped by variant, sizes ascending.
        variants = {}
        for args in runs[ours]:
            if args in runs[peer] and args:
                variants.setdefault(args[1:], []).append(args)
        for variant, sizes in sorted(variants.items()):
            sizes.sort(key=lambda a: arg_value(a[0]))
            label = work
            labels = [VARIANTS.get(v, v) for v in variant]
            if variant:
                label += ", " + ", ".join(labels)
            target = target_of(work, labels)
            previous = None
            for args in sizes:
                (r_ours, e_ours), (r_peer, e_peer) = runs[ours][args], runs[peer][args]
                t_ours, t_peer = median(r_ours), median(r_peer)
                spread = ratio_spread(r_ours, r_peer)
                ratio = f"{spread[0]:.2f}" if spread else "-"
                middle = f"{spread[1]:.2f}-{spread[2]:.2f}" if spread else ""
                growth = ("", "")
                if previous is not None:
                    p_ours, p_peer = median(runs[ours][previous][0]), median(runs[peer][previous][0])
                    growth = tuple(f"{a / b:.1f}" if a and b else "-" for a, b in ((t_ours, p_ours), (t_peer, p_peer)))
                    limit = GROWTH_TARGETS.get(work)
                    if limit is not None and t_ours and p_ours and t_ours / p_ours > limit:
                        growth = (f"{growth[0]} (over {limit:g})", growth[1])
                errors = "; ".join(e for e in (e_ours, e_peer) if e)
                aim = "(reference)" if work in REFERENCES else ""
                if target is not None:
                    aim = f"<= {target:g}" + verdict(spread, target)
                time_limit = TIME_TARGETS.get((work, arg_value(args[0])))
                if time_limit is not None:
                    aim = (aim + ", " if aim else "") + f"ours <= {time_limit:g} ms"
                    aim += "" if t_ours is not None and t_ours <= time_limit else " (over)"
                if more is not None and wide(spread, target, max(t_ours or 0, t_peer or 0)):
                    more.setdefault(program, set()).update("/".join((name,) + args) for name in (ours, peer))
                runs_count = f"{len(r_ours)}/{len(r_peer)}"
                out.append([label, f"{arg_value(args[0]):,} {unit}", fmt_ms(t_ours), fmt_ms(t_peer), ratio, middle,
                            aim, runs_count, *growth, errors])
                previous = args
                label = ""
    return out, missing


def benchmark_filter(names):
    """A --benchmark_filter that matches the benchmarks of these names and their run modifiers."""
    special = set("\\^$.|?*+()[]{}")
    escaped = ("".join("\\" + c if c in special else c for c in name) for name in sorted(names))
    return "^(" + "|".join(escaped) + ")(/|$)"


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--more":
        # For a second pass: a line per program whose rows need more runs, its name and a filter
        # of their benchmarks.
        more = {}
        rows(load(sys.argv[2]), more)
        for program, names in sorted(more.items()):
            print(program, benchmark_filter(names))
        return 0
    if len(sys.argv) == 2 and sys.argv[1] == "--paired":
        # The programs that have rows in the table, one a line.
        for program in sorted({pair[0] for pair in PAIRS}):
            print(program)
        return 0
    if len(sys.argv) < 2 or sys.argv[1].startswith("--"):
        sys.exit("usage: report.py RESULTS_FOLDER [PROGRAM ...] | report.py --more RESULTS_FOLDER | report.py --paired")
    # The programs the run was asked for, when it was asked for some: the pairs of the others were
    # not meant to run.
    results = load(sys.argv[1])
    table, missing = rows(results, programs=set(sys.argv[2:]))
    head = ["work (ours / peer)", "size", "ours", "peer", "ratio", "middle half", "target", "runs", "growth ours",
            "growth peer", "note"]
    widths = [max(len(str(r[i])) for r in table + [head]) for i in range(len(head))]
    align = ["<", ">", ">", ">", ">", ">", "<", ">", ">", ">", "<"]
    line = lambda r: "  ".join(f"{str(c):{a}{w}}" for c, a, w in zip(r, align, widths)).rstrip()
    print(line(head))
    print(line(["-" * w for w in widths]))
    for r in table:
        print(line(r))
    print()
    print("time: wall clock per iteration, the median of the runs (runs: ours/peer's, interleaved);")
    print("ratio: ours / peer, the median of every pair of runs; middle half: the 25th to 75th")
    print("percentile of those ratios; target: the ratio to stay at or below, (over) when the whole")
    print("middle half is over it, (unsure) when the middle half holds it; growth: time at a size")
    print("over the time at the size ten times smaller (10 is linear), (over N) when a row's own")
    print("limit N is passed; (reference): shown for comparison, without a target")
    if missing:
        print("not run: " + ", ".join(missing))
    return 1 if missing or any(r[-1] for r in table) else 0


if __name__ == "__main__":
    sys.exit(main())
