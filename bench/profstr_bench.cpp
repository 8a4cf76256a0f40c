// Settings files: 10,000 gets and 1,000 puts of PROFSTR on files of 100 and 1,000 keys, beside
// Python's configparser doing the same work in a child process.
//
// Both sides read the whole file for every operation, and a put writes the whole file to a
// temporary file, syncs it and renames it over the old one, as PROFSTR's save does (the sync makes
// a put cost milliseconds, hence fewer of them). The peer times its own loop (the interpreter's
// start is not counted); each side's time is the time of its batch of operations. The peer runs
// a tenth of the batch and its time is taken ten times: every one of its operations parses the
// whole file anew, so each costs the same, and the whole batch would take minutes a run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/profstr.h"
#include "os/process.h"
#include "sized_files.h"

namespace {

constexpr int GET_OPS = 10000;
constexpr int PUT_OPS = 1000;
constexpr int KEYS_PER_SECTION = 20;
// The part of the batch the peer runs.
constexpr int PEER_SHARE = 10;

// The peer: mode ("get" or "put"), file, sections, operations, file for the elapsed seconds.
constexpr const char* PEER_SCRIPT = R"(import configparser, os, sys, time
mode, path, sections, count, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
start = time.perf_counter()
for i in range(count):
    section = "Section%d" % ((i * 7) % sections)
    key = "Key%d" % ((i * 13) % 20)
    c = configparser.RawConfigParser()
    with open(path, encoding="latin-1") as f:
        c.read_file(f)
    if mode == "get":
        value = c.get(section, key)
    else:
        c.set(section, key, "value %d" % i)
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="latin-1", newline="\r\n") as f:
            c.write(f, space_around_delimiters=False)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, path)
with open(out, "w") as f:
    f.write(repr(time.perf_counter() - start))
)";

// The temporary folder, with the peer's script in it.
struct Folder {
  bench::BenchFolder dir;
  Folder() { std::ofstream(dir / "peer.py") << PEER_SCRIPT; }
};

const bench::BenchFolder& folder() {
  static const Folder f;
  return f.dir;
}

// A settings file of `keys` keys, twenty to a section, written anew.
std::string settings_file(int64_t keys, const std::string& name) {
  const std::string file = folder() / name;
  std::ofstream out(file, std::ios::binary);
  for (int64_t s = 0; s < keys / KEYS_PER_SECTION; ++s) {
    out << "[Section" << s << "]\r\n";
    for (int k = 0; k < KEYS_PER_SECTION; ++k) out << "Key" << k << "=value " << k << "\r\n";
    out << "\r\n";
  }
  return file;
}

std::string section_of(int i, int64_t keys) { return "Section" + std::to_string((i * 7) % (keys / KEYS_PER_SECTION)); }
std::string key_of(int i) { return "Key" + std::to_string((i * 13) % KEYS_PER_SECTION); }

int ops_of(bool put) { return put ? PUT_OPS : GET_OPS; }

void run_profstr(benchmark::State& state, bool put) {
  PROFSTR::PROFSTR_UNITINIT();
  const int64_t keys = state.range(0);
  const int ops = ops_of(put);
  const std::string file = settings_file(keys, "profstr.ini");
  for (auto _ : state) {
    for (int i = 0; i < ops; ++i) {
      if (put) {
        PROFSTR::PROFILESTRPUT(file, section_of(i, keys), key_of(i), "value " + std::to_string(i));
      } else {
        std::string value = PROFSTR::PROFILESTRGET(file, section_of(i, keys), key_of(i));
        benchmark::DoNotOptimize(value);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * ops);
}

// The peer's time is the one its script measures around its loop.
void run_peer(benchmark::State& state, bool put) {
  const std::string python = os::find_program("python3", {});
  if (!std::filesystem::exists(python)) {
    state.SkipWithError("python3 not found");
    return;
  }
  const int64_t keys = state.range(0);
  const std::string timing = folder() / "elapsed.txt";
  for (auto _ : state) {
    const std::string file = settings_file(keys, "peer.ini");
    os::Child child;
    const std::vector<std::string> argv{"python3", folder() / "peer.py", put ? "put" : "get", file,
                                        std::to_string(keys / KEYS_PER_SECTION), std::to_string(ops_of(put) / PEER_SHARE), timing};
    if (child.start(python, argv) != 0 || child.wait(-1) != os::Child::Wait::Ended || child.exit_code() != 0) {
      state.SkipWithError("the peer failed");
      return;
    }
    std::ifstream in(timing);
    double seconds = 0;
    in >> seconds;
    state.SetIterationTime(seconds * PEER_SHARE);
  }
  state.SetItemsProcessed(state.iterations() * ops_of(put));
}

void BM_ProfstrGet(benchmark::State& state) { run_profstr(state, false); }
void BM_ProfstrPut(benchmark::State& state) { run_profstr(state, true); }
void BM_ConfigParserGet_Peer(benchmark::State& state) { run_peer(state, false); }
void BM_ConfigParserPut_Peer(benchmark::State& state) { run_peer(state, true); }

BENCHMARK(BM_ProfstrGet)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfstrPut)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfigParserGet_Peer)->Arg(100)->Arg(1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfigParserPut_Peer)->Arg(100)->Arg(1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
