// A long-running check of the index engine on index files, run by hand: it is built beside the
// benchmarks (bench/index_stress in the build folder) and never run by the test step, since a
// run that reaches large trees takes minutes (a million (Integer, String[30]) keys in a file:
// --shape pair --max 1000000 --seconds 900).
//
// Rounds of random insertions and deletions in random orders, on an Integer key and on an
// (Integer, String[30]) key whose texts hold capitals, spaces, zero bytes and bytes above 127.
// Each round grows the tree to a size, churns it, and shrinks it again; after every batch the
// index is compared with a std::map of what it should hold:
//   - INDEXCHECK finds every balance right and INDEXNODECOUNT the size;
//   - a walk of the whole tree in one open meets the keys in order, each with its record number;
//   - EQ finds sampled present keys and misses sampled absent ones; GE, GT, LE, LT, FIRST and
//     LAST find what the map finds; a stretch of NEXT steps follows the map;
//   - the file itself: its size a whole number of nodes, its last node not free, the free chain
//     doubly linked without loops, every node either in the tree or in the chain, never both;
//   - with --mirror, the same operations on an in-memory tree give the same shape.
//
//   index_stress [--seconds S] [--max N] [--seed X] [--shape int|pair|both] [--mirror]
//
// It stops at the first difference with a description and exit status 1; the seed it prints
// repeats the run.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "os/bytes.h"
#include "datafiles/index_engine.h"
#include "key_index.h"
#include "runtime/errors.h"

namespace {

// A key: the Integer, and for the pair shape the text. std::string orders its characters as
// unsigned bytes with a shorter text first on a common start, as the engine orders Strings.
struct Key {
  int32_t number = 0;
  std::string text;
  friend auto operator<=>(const Key&, const Key&) = default;
};

std::string describe(const Key& k, bool pair) {
  std::string out = std::to_string(k.number);
  if (!pair) return out;
  out += ", \"";
  for (unsigned char c : k.text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out + "\"";
}

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "FAULT: %s\n", what.c_str());
  std::fflush(stderr);
  std::exit(1);
}

// One key of a table, its tree in an index file, and optionally the same tree in memory.
class Index {
 public:
  Index(bool pair, bool in_file) : keys_(pair, in_file) {
    if (rt::pending() != 0) fault("cannot make the index, error " + std::to_string(rt::pending()));
  }

  rt::KEYNODE probe(const Key& k) {
    rt::KEYNODE p;
    if (keys_.make_probe(k.number, k.text, p) != 0) fault("no probe for " + describe(k, pair()));
    return p;
  }
  Key key_of(const unsigned char* bytes) const {
    Key k;
    k.number = os::bytes::get_be32(bytes);
    if (pair()) {
      const int32_t length = os::bytes::get_be32(bytes + 4);
      if (length < 0 || length > 30) fault("a stored text length of " + std::to_string(length));
      k.text.assign(reinterpret_cast<const char*>(bytes) + 8, static_cast<std::size_t>(length));
    }
    return k;
  }

  int32_t insert(const Key& k, int32_t record) {
    rt::KEYNODE p = probe(k);
    return rt::index_insert(root(), handle(), p, record);
  }
  int32_t erase(const Key& k) { return rt::index_delete(root(), handle(), probe(k)); }
  // The record number found (0 for none) and the key found.
  int32_t search(rt::SearchOp op, const Key& k, Key& found) {
    rt::KEYNODE p = probe(k);
    int32_t record = 0;
    if (int32_t err = rt::index_search(op, root(), handle(), p, record); err != 0)
      fault("search error " + std::to_string(err) + " for " + describe(k, pair()));
    found = key_of(reinterpret_cast<const unsigned char*>(p.key.data()));
    return record;
  }
  int32_t check() { return rt::INDEXCHECK(root(), handle(), blank()); }
  int32_t count() { return rt::INDEXNODECOUNT(root(), handle(), blank()); }

  // Every entry in key order, and the node numbers the tree uses.
  struct Entry {
    Key key;
    int32_t record = 0;
    int32_t balance = 0;
    int32_t depth = 0;  // for comparing shapes: pre-order position is kept by the walk order
  };
  void walk(std::vector<Entry>& in_order, std::vector<Entry>& pre_order, std::vector<int32_t>& nodes) {
    in_order.clear();
    pre_order.clear();
    nodes.clear();
    if (int32_t err = rt::index_open(root(), handle(), &blank(), false); err != 0) fault("walk: open error " + std::to_string(err));
    const int32_t slots = rt::index_node_slots();
    walk_from(rt::INDEXREADROOT(), 0, slots, in_order, pre_order, nodes);
    if (int32_t err = rt::index_close(); err != 0) fault("walk: close error " + std::to_string(err));
  }

  const std::string& file() const { return handle().file_name; }
  int32_t node_size() const { return handle().node_size; }
  bool pair() const { return keys_.pair(); }

 private:
  void walk_from(int32_t n, int32_t depth, int32_t slots, std::vector<Entry>& in_order, std::vector<Entry>& pre_order,
                 std::vector<int32_t>& nodes) {
    if (n == 0) return;
    if (depth > 64 || n < 0 || n > slots) fault("walk: node " + std::to_string(n) + " at depth " + std::to_string(depth));
    const rt::NodeWords w = rt::INDEXREADNODE(n);
    Entry e{key_of(rt::index_node_key(n)), w.record, w.balance, depth};
    nodes.push_back(n);
    pre_order.push_back(e);
    walk_from(w.left, depth + 1, slots, in_order, pre_order, nodes);
    in_order.push_back(e);
    walk_from(w.right, depth + 1, slots, in_order, pre_order, nodes);
  }
  rt::KeyTree* root() { return keys_.root(); }
  const rt::INDEXHANDLE& handle() const { return keys_.handle(); }
  const rt::KEYNODE& blank() const { return keys_.blank(); }

  bench::KeyIndex keys_;
};

// The file's own invariants: size, last node, free chain, and that the tree's nodes and the free
// nodes together are every node once.
void check_file(const Index& index, const std::vector<int32_t>& tree_nodes) {
  std::ifstream in(index.file(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int64_t node = index.node_size();
  const int64_t size = static_cast<int64_t>(bytes.size());
  if (size < rt::INDEX_HEADER || (size - rt::INDEX_HEADER) % node != 0) fault("file size " + std::to_string(size));
  const int32_t slots = static_cast<int32_t>((size - rt::INDEX_HEADER) / node);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  auto word = [&](int32_t n, int32_t i) { return os::bytes::get_be32(p + rt::INDEX_HEADER + (n - 1) * node + 4 * i); };
  const int32_t root = os::bytes::get_be32(p + 1080 + 8);
  const int32_t head = os::bytes::get_be32(p + 1080 + 12);
  if ((root == 0) != tree_nodes.empty()) fault("root word " + std::to_string(root));
  std::vector<char> seen(static_cast<std::size_t>(slots) + 1, 0);
  for (int32_t n : tree_nodes) {
    if (seen[static_cast<std::size_t>(n)]) fault("node " + std::to_string(n) + " twice in the tree");
    seen[static_cast<std::size_t>(n)] = 1;
    if (word(n, 1) == rt::FREE_BALANCE) fault("free node " + std::to_string(n) + " in the tree");
    if (word(n, 2) != 0 || word(n, 3) != 0) fault("print words left in node " + std::to_string(n));
  }
  int32_t prev = 0;
  int32_t free_count = 0;
  for (int32_t n = head; n != 0; n = word(n, 5)) {
    if (n < 1 || n > slots) fault("free chain leaves the file at " + std::to_string(n));
    if (seen[static_cast<std::size_t>(n)]) fault("node " + std::to_string(n) + " in the free chain and elsewhere");
    seen[static_cast<std::size_t>(n)] = 2;
    if (word(n, 1) != rt::FREE_BALANCE) fault("chain node " + std::to_string(n) + " not marked free");
    if (word(n, 4) != prev) fault("free node " + std::to_string(n) + " points back to " + std::to_string(word(n, 4)));
    prev = n;
    ++free_count;
  }
  if (slots > 0 && seen[static_cast<std::size_t>(slots)] != 1) fault("the last node is not live");
  if (static_cast<int64_t>(tree_nodes.size()) + free_count != slots)
    fault("nodes lost: " + std::to_string(tree_nodes.size()) + " live, " + std::to_string(free_count) + " free, " +
          std::to_string(slots) + " in the file");
}

// Keys of one shape.
class KeyMaker {
 public:
  KeyMaker(bool pair, std::mt19937_64& random) : pair_(pair), random_(random) {}
  Key make() {
    Key k;
    const uint64_t kind = random_() % 8;
    if (!pair_) {
      // A dense range (many repeats), the whole range, or an extreme.
      if (kind < 5) k.number = static_cast<int32_t>(random_() % 4000000) - 2000000;
      else if (kind < 7) k.number = static_cast<int32_t>(static_cast<uint32_t>(random_()));
      else k.number = (random_() & 1) ? INT32_MAX - static_cast<int32_t>(random_() % 4) : INT32_MIN + static_cast<int32_t>(random_() % 4);
      return k;
    }
    k.number = static_cast<int32_t>(random_() % 5) - 2;
    if (kind < 4) {
      // Short texts of a few awkward characters: many share a start, differ by case, by a
      // trailing space or zero byte, or by a byte above 127.
      static const char alphabet[] = {'a', 'A', 'b', ' ', '\0', '\x7f', '\x80', '\xff'};
      const std::size_t length = random_() % 7;
      for (std::size_t i = 0; i < length; ++i) k.text += alphabet[random_() % sizeof alphabet];
    } else if (kind < 7) {
      // Texts like the benchmark's, up to the full 30 characters.
      k.text = "part-" + std::to_string(random_() % 3000000) + "-standard";
      k.text.resize(std::min<std::size_t>(k.text.size() + random_() % 3, 30), 'x');
    } else {
      const std::size_t length = random_() % 31;
      for (std::size_t i = 0; i < length; ++i) k.text += static_cast<char>(random_() & 0xFF);
    }
    return k;
  }

 private:
  bool pair_;
  std::mt19937_64& random_;
};

struct Options {
  double seconds = 60;
  int64_t max = 1000000;
  uint64_t seed = 0;
  int shapes = 3;  // 1 int, 2 pair, 3 both
  bool mirror = false;
};

class Run {
 public:
  Run(bool pair, const Options& o, uint64_t seed)
      : o_(o), random_(seed), maker_(pair, random_), file_(pair, true) {
    if (o.mirror) memory_ = std::make_unique<Index>(pair, false);
  }

  // One round: grow to `target`, churn, shrink towards `floor`.
  void round(int64_t target, int64_t floor, const std::chrono::steady_clock::time_point& end) {
    const int64_t batch = std::max<int64_t>(64, target / 8);
    while (static_cast<int64_t>(model_.size()) < target && std::chrono::steady_clock::now() < end) do_batch(batch, 85);
    for (int i = 0; i < 3 && std::chrono::steady_clock::now() < end; ++i) do_batch(batch, 50);
    while (static_cast<int64_t>(model_.size()) > floor && std::chrono::steady_clock::now() < end) do_batch(batch, 15);
  }

  int64_t operations() const { return operations_; }
  int64_t checks() const { return checks_; }
  std::size_t size() const { return model_.size(); }

 private:
  // `batch` operations, `insert_percent` of them insertions; then the whole check.
  void do_batch(int64_t batch, int insert_percent) {
    for (int64_t i = 0; i < batch; ++i) {
      const bool insert = model_.empty() || static_cast<int>(random_() % 100) < insert_percent;
      if (insert) {
        // Mostly new keys; now and then one that is present, which must be refused.
        if (!present_.empty() && random_() % 50 == 0) insert_key(present_[random_() % present_.size()]);
        else insert_key(maker_.make());
      } else {
        // Mostly present keys; now and then one that is absent, which must be reported.
        if (random_() % 50 == 0) erase_key(maker_.make());
        else erase_key(present_[random_() % present_.size()]);
      }
      ++operations_;
    }
    check_all();
  }

  void insert_key(const Key& k) {
    const bool there = model_.count(k) != 0;
    const int32_t record = ++records_;
    // As a table inserts: the duplicate search first.
    Key found;
    const int32_t before = file_.search(rt::SearchOp::Equal, k, found);
    if ((before != 0) != there) fault("duplicate search " + std::string(there ? "missed" : "found") + " " + describe(k, file_.pair()));
    const int32_t err = file_.insert(k, record);
    if (err != (there ? rt::ERR_DUPLICATE : 0)) fault("insert error " + std::to_string(err) + " for " + describe(k, file_.pair()));
    if (memory_ && memory_->insert(k, record) != err) fault("memory insert differs for " + describe(k, file_.pair()));
    if (there) return;
    model_.emplace(k, record);
    where_.emplace(k, present_.size());
    present_.push_back(k);
  }

  void erase_key(Key k) {
    const bool there = model_.count(k) != 0;
    const int32_t err = file_.erase(k);
    if (err != (there ? 0 : rt::ERR_TABLE_NOT_FOUND)) fault("delete error " + std::to_string(err) + " for " + describe(k, file_.pair()));
    if (memory_ && memory_->erase(k) != err) fault("memory delete differs for " + describe(k, file_.pair()));
    if (!there) return;
    model_.erase(k);
    const std::size_t at = where_[k];
    where_.erase(k);
    if (at + 1 != present_.size()) {
      present_[at] = std::move(present_.back());
      where_[present_[at]] = at;
    }
    present_.pop_back();
  }

  void check_all() {
    ++checks_;
    const bool pair = file_.pair();
    if (int32_t bad = file_.check(); bad != 0) fault("INDEXCHECK gives " + std::to_string(bad));
    if (file_.count() != static_cast<int32_t>(model_.size()))
      fault("count " + std::to_string(file_.count()) + ", expected " + std::to_string(model_.size()));
    file_.walk(in_order_, pre_order_, nodes_);
    if (in_order_.size() != model_.size()) fault("walk meets " + std::to_string(in_order_.size()) + " keys, expected " + std::to_string(model_.size()));
    auto it = model_.begin();
    for (const Index::Entry& e : in_order_) {
      if (e.key != it->first) fault("walk meets " + describe(e.key, pair) + " where " + describe(it->first, pair) + " belongs");
      if (e.record != it->second) fault("record number of " + describe(e.key, pair) + " is " + std::to_string(e.record));
      ++it;
    }
    check_file(file_, nodes_);
    if (memory_) {
      memory_->walk(mem_in_order_, mem_pre_order_, mem_nodes_);
      if (mem_pre_order_.size() != pre_order_.size()) fault("memory tree has another size");
      for (std::size_t i = 0; i < pre_order_.size(); ++i) {
        const Index::Entry& a = pre_order_[i];
        const Index::Entry& b = mem_pre_order_[i];
        if (a.key != b.key || a.balance != b.balance || a.depth != b.depth || a.record != b.record)
          fault("memory and file trees differ at pre-order position " + std::to_string(i));
      }
    }
    check_searches();
  }

  // Searches against the map: sampled present and absent keys, the neighbour searches, and a
  // stretch of NEXT steps.
  void check_searches() {
    const bool pair = file_.pair();
    Key found;
    for (int i = 0; i < 200 && !present_.empty(); ++i) {
      const Key& k = present_[random_() % present_.size()];
      const int32_t record = file_.search(rt::SearchOp::Equal, k, found);
      if (record != model_.at(k)) fault("EQ misses " + describe(k, pair) + ": " + std::to_string(record));
    }
    for (int i = 0; i < 200; ++i) {
      const Key k = maker_.make();
      auto ge = model_.lower_bound(k);
      auto gt = model_.upper_bound(k);
      auto expect = [&](rt::SearchOp op, const char* name, std::map<Key, int32_t>::iterator want) {
        const int32_t record = file_.search(op, k, found);
        const int32_t expected = want != model_.end() ? want->second : 0;
        if (record != expected || (record != 0 && found != want->first))
          fault(std::string(name) + " of " + describe(k, pair) + " finds " + std::to_string(record) + " " + describe(found, pair) +
                ", expected " + std::to_string(expected));
      };
      expect(rt::SearchOp::Equal, "EQ", ge != model_.end() && ge->first == k ? ge : model_.end());
      expect(rt::SearchOp::GreaterEqual, "GE", ge);
      expect(rt::SearchOp::Greater, "GT", gt);
      expect(rt::SearchOp::LessEqual, "LE", gt == model_.begin() ? model_.end() : std::prev(gt));
      expect(rt::SearchOp::Less, "LT", ge == model_.begin() ? model_.end() : std::prev(ge));
    }
    expect_end(rt::SearchOp::First, model_.empty() ? model_.end() : model_.begin());
    expect_end(rt::SearchOp::Last, model_.empty() ? model_.end() : std::prev(model_.end()));
    if (model_.empty()) return;
    auto it = model_.lower_bound(maker_.make());
    if (it == model_.end()) it = model_.begin();
    Key at = it->first;
    for (int i = 0; i < 500; ++i) {
      const int32_t record = file_.search(rt::SearchOp::Greater, at, found);
      ++it;
      if (it == model_.end()) {
        if (record != 0) fault("NEXT after the last key finds " + describe(found, pair));
        break;
      }
      if (record != it->second || found != it->first) fault("NEXT after " + describe(at, pair) + " finds " + describe(found, pair));
      at = found;
    }
  }

  void expect_end(rt::SearchOp op, std::map<Key, int32_t>::iterator want) {
    Key found;
    const int32_t record = file_.search(op, Key{}, found);
    if (record != (want != model_.end() ? want->second : 0) || (record != 0 && found != want->first))
      fault(std::string(op == rt::SearchOp::First ? "FIRST" : "LAST") + " finds " + describe(found, file_.pair()));
  }

  const Options& o_;
  std::mt19937_64 random_;
  KeyMaker maker_;
  Index file_;
  std::unique_ptr<Index> memory_;
  std::map<Key, int32_t> model_;
  std::map<Key, std::size_t> where_;
  std::vector<Key> present_;
  int32_t records_ = 0;
  int64_t operations_ = 0;
  int64_t checks_ = 0;
  std::vector<Index::Entry> in_order_, pre_order_, mem_in_order_, mem_pre_order_;
  std::vector<int32_t> nodes_, mem_nodes_;
};

Options parse(int argc, char** argv) {
  Options o;
  o.seed = std::random_device{}();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) fault("missing value after " + a);
      return argv[++i];
    };
    if (a == "--seconds") o.seconds = std::stod(next());
    else if (a == "--max") o.max = std::stoll(next());
    else if (a == "--seed") o.seed = std::stoull(next());
    else if (a == "--shape") {
      const std::string s = next();
      o.shapes = s == "int" ? 1 : s == "pair" ? 2 : 3;
    } else if (a == "--mirror") o.mirror = true;
    else fault("unknown argument " + a);
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  std::printf("index_stress --seed %" PRIu64 " --max %" PRId64 " --seconds %g%s\n", o.seed, o.max, o.seconds,
              o.mirror ? " --mirror" : "");
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(o.seconds));
  std::vector<bool> shapes;
  if (o.shapes & 1) shapes.push_back(false);
  if (o.shapes & 2) shapes.push_back(true);
  // Sizes grow by ten up to the largest, then start again; each shape gets its share of the time.
  std::vector<int64_t> targets;
  for (int64_t t = 1000; t < o.max; t *= 10) targets.push_back(t);
  targets.push_back(o.max);
  const auto share = (end - start) / static_cast<int>(shapes.size());
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    const bool pair = shapes[s];
    const auto shape_end = start + share * static_cast<int>(s + 1);
    Run run(pair, o, o.seed + s);
    for (std::size_t r = 0; std::chrono::steady_clock::now() < shape_end; ++r) {
      const int64_t target = targets[r % targets.size()];
      run.round(target, r % 2 == 0 ? 0 : target / 10, shape_end);
      std::printf("%s round %zu: target %" PRId64 ", now %zu keys, %" PRId64 " operations, %" PRId64 " checks\n",
                  pair ? "pair" : "int", r, target, run.size(), run.operations(), run.checks());
      std::fflush(stdout);
    }
  }
  std::printf("no fault found\n");
  return 0;
}
