#!/usr/bin/env bash
# Builds the XML reader's fuzz target with clang in build-fuzz/ and runs it for a bounded time.
#   tests/fuzz/run.sh [seconds, default 60] [extra libFuzzer options...]
# Findings (crash-*, timeout-*, leak-*) are written to build-fuzz/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
shift || true
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DIDE_FUZZ=ON -DIDE_BUILD_TESTS=OFF -DIDE_BUILD_BENCH=OFF
fi
cmake --build build-fuzz --target xml_reader_fuzz -j4
corpus=build-fuzz/fuzz/corpus
findings=build-fuzz/fuzz/findings
mkdir -p "$corpus" "$findings"
# A few seeds so that the fuzzer starts from XML rather than from nothing.
printf '<?xml version="1.0"?>\n<data>\n  <c index="1">12</c>\n</data>\n' > "$corpus/seed-list"
printf '<!DOCTYPE r [\n<!ENTITY e "v&amp;">\n%%p;\n<!ELEMENT r ANY>\n]>\n<r a="&e;" b=\x27x\x27><![CDATA[<&>]]><!-- c --><?pi x?>&#65;&#x41;<s/></r>\n' > "$corpus/seed-doctype"
printf '<r><a>1</a><a>x</a><b t="1" u="2.5"/></r>\n' > "$corpus/seed-describe"
# Deeper than the reader's nesting bound, so that stepping over deep elements is explored too.
for i in $(seq 300); do printf '<e a="%d">\n' "$i"; done > "$corpus/seed-deep"
exec build-fuzz/fuzz/xml_reader_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -artifact_prefix="$findings/" "$@" "$corpus"
