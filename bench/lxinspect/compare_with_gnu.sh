#!/bin/sh
# Times Olventra against GNU sort and Vemmora against diff on the large modules, in one run,
# and prints the ratios. The goal is at most 3 for both; the script fails when one is above.
#   bench/lxinspect/compare_with_gnu.sh BUILD_DIR [WORK_DIR]
set -eu
build=$(cd "${1:?usage: compare_with_gnu.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
here=$(dirname "$0")
python3 "$here/make_big_modules.py" "$work"
exec python3 - "$build/bin" "$work" <<'PYTHON'
import os, subprocess, sys, time

bin_dir, work = sys.argv[1], sys.argv[2]
environment = dict(os.environ, LC_ALL="C")
environment.pop("LIBPATH", None)

def best_of(command, runs=7):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, cwd=work, env=environment, stdout=subprocess.DEVNULL, check=False)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best

pairs = [
    ("olventra BIG.DLL /e /sn /np", [f"{bin_dir}/olventra", "BIG.DLL", "/e", "/sn", "/np"],
     "sort names.txt", ["sort", "names.txt"]),
    ("vemmora BIG.DLL BIG2.DLL /np", [f"{bin_dir}/vemmora", "BIG.DLL", "BIG2.DLL", "/np"],
     "diff BIG.lst BIG2.lst", ["diff", "BIG.lst", "BIG2.lst"]),
]
failed = False
for ours_name, ours, theirs_name, theirs in pairs:
    ours_time = best_of(ours)
    theirs_time = best_of(theirs)
    ratio = ours_time / theirs_time
    failed |= ratio > 3
    print(f"{ours_name:32} {ours_time * 1000:8.1f} ms   {theirs_name:24} "
          f"{theirs_time * 1000:8.1f} ms   ratio {ratio:5.2f} (goal <= 3)")
sys.exit(1 if failed else 0)
PYTHON
