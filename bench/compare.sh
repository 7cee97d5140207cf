#!/usr/bin/env bash
# Before and after, side by side in one run: builds the Release benchmarks of a git revision (in a
# temporary worktree, removed at the end) and of the working tree as it is, then runs them round by
# round, the two trees one after the other with the order alternated each round, and prints each
# benchmark's ratio to its bare baseline for both trees. Both trees are measured by the working
# tree's benchmarks (its bench folder is copied over the revision's), so the two figures of a
# round come from the same measurement. A probe, not a test: it never fails on its figures.
#
#   bench/compare.sh [--rounds N] REV [PROGRAM[:FILTER] ...]
#
# PROGRAM is a bench_* program, FILTER a --benchmark_filter for it (all of its benchmarks without
# one). By default: the send of 300 lines and the 50-line adddish,
#   bench_orderlist:BM_SendOrder bench_exchange:BM_AddDishExchange
# Five rounds by default. The working tree is built in build/bench; JOBS (the number of cores by
# default) bounds the builds.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=5
if [ "${1:-}" = --rounds ]; then
  rounds=${2:?--rounds needs a number}
  shift 2
fi
[ "$rounds" -ge 1 ] 2>/dev/null || { echo "compare: --rounds takes a whole number of at least 1" >&2; exit 2; }
[ $# -ge 1 ] || { echo "usage: bench/compare.sh [--rounds N] REV [PROGRAM[:FILTER] ...]" >&2; exit 2; }
rev=$(git rev-parse --verify --quiet "$1^{commit}") || { echo "compare: no revision $1" >&2; exit 2; }
shift
benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=(bench_orderlist:BM_SendOrder bench_exchange:BM_AddDishExchange)
programs=()
for b in "${benches[@]}"; do programs+=("${b%%:*}"); done
jobs=${JOBS:-$(nproc)}

work=$(mktemp -d)
cleanup() {
  git worktree remove --force "$work/base" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

linker=()
if command -v ld.lld >/dev/null; then
  linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
fi
# build SOURCE BUILD: the benchmarks asked for, in Release.
build() {
  if ! { cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVRA_TESTS=OFF -DKOVRA_BENCH=ON "${linker[@]}" &&
         cmake --build "$2" -j "$jobs" --target "${programs[@]}"; } >"$work/build.log" 2>&1; then
    echo "compare: the build in $2 failed:" >&2
    tail -n 40 "$work/build.log" >&2
    exit 1
  fi
}

echo "compare: building ${rev:0:7} and the working tree ($(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ', with changes'))" >&2
git worktree add --detach --quiet "$work/base" "$rev"
rm -rf "$work/base/bench"
cp -a bench "$work/base/bench"
build "$work/base" "$work/base/build/bench"
build . build/bench
declare -A dir=([base]="$work/base/build/bench" [work]="$PWD/build/bench")

# One line per ratio counter of each benchmark run: "TREE ROUND PROGRAM BENCHMARK COUNTER VALUE".
# The ratios are the counters each benchmark reports against its own baseline.
results=$work/results
: >"$results"
run() {
  local tree=$1 round=$2 bench=$3 program=${3%%:*} filter=
  [ "$bench" = "$program" ] || filter=${bench#*:}
  local json=$work/out.json
  if ! "${dir[$tree]}/bench/$program" ${filter:+"--benchmark_filter=$filter"} \
       --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>"$work/err"; then
    echo "compare: $program of the $tree tree failed in round $round:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  python3 - "$json" "$tree" "$round" "$program" >>"$results" <<'EOF'
import json, sys
path, tree, round_, program = sys.argv[1:]
for b in json.load(open(path))["benchmarks"]:
    if b.get("run_type", "iteration") != "iteration":
        continue
    if b.get("error_occurred"):
        print(f"compare: {program} {b['name']}: {b.get('error_message', 'error')}", file=sys.stderr)
        continue
    # The name without how it was timed.
    name = "/".join(p for p in b["name"].split("/")
                    if not p.startswith(("min_time:", "iterations:", "manual_time", "real_time")))
    for key, value in b.items():
        if key.startswith("ratio_") or key.endswith("_vs_bare"):
            print(tree, round_, program, name, key, value)
EOF
}

printf '%-6s %-42s %-16s %9s %9s %8s\n' round benchmark ratio "${rev:0:7}" working 'work/rev'
for round in $(seq "$rounds"); do
  # Odd rounds run the revision first, even rounds the working tree first.
  if [ $((round % 2)) -eq 1 ]; then order=(base work); else order=(work base); fi
  for bench in "${benches[@]}"; do
    for tree in "${order[@]}"; do run "$tree" "$round" "$bench"; done
  done
  awk -v r="$round" '$2 == r { v[$3 " " $4 " " $5, $1] = $6; k[$3 " " $4 " " $5] = 1 }
    END { for (key in k) { split(key, p, " ");
            q = v[key, "base"] > 0 ? v[key, "work"] / v[key, "base"] : 0
            printf "%-6s %-42s %-16s %9.3f %9.3f %8.3f\n", r, p[1] " " p[2], p[3], v[key, "base"], v[key, "work"], q } }' \
    "$results" | sort -k2,3
done

echo
echo "median (lowest-highest) over $rounds rounds; work/rev is the median of each round's quotient"
python3 - "$results" "${rev:0:7}" <<'EOF'
import statistics, sys
from collections import defaultdict
path, rev = sys.argv[1:]
values = defaultdict(lambda: defaultdict(dict))
for line in open(path):
    tree, round_, program, name, counter, value = line.split()
    values[(program, name, counter)][tree][round_] = float(value)
print(f"{'benchmark':42} {'ratio':16} {rev:>22} {'working':>22} {'work/rev':>8}")
for (program, name, counter), trees in sorted(values.items()):
    def summary(tree):
        v = sorted(trees[tree].values())
        return f"{statistics.median(v):.3f} ({v[0]:.3f}-{v[-1]:.3f})" if v else "-"
    quotients = [trees["work"][r] / trees["base"][r] for r in trees["base"] if r in trees["work"] and trees["base"][r] > 0]
    q = f"{statistics.median(quotients):.3f}" if quotients else "-"
    print(f"{program + ' ' + name:42} {counter:16} {summary('base'):>22} {summary('work'):>22} {q:>8}")
EOF
