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
import os, resource, subprocess, sys, time

bin_dir, work = sys.argv[1], sys.argv[2]
environment = dict(os.environ, LC_ALL="C")
environment.pop("LIBPATH", None)

def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime

def best_of(command, runs=7):
    """The best wall-clock and the best processor time (user + system) of several runs; the
    processor time is the steadier figure on a machine shared with other work."""
    best_wall = best_cpu = None
    for _ in range(runs):
        cpu_before = cpu_of_children()
        start = time.perf_counter()
        subprocess.run(command, cwd=work, env=environment, stdout=subprocess.DEVNULL, check=False)
        wall = time.perf_counter() - start
        cpu = cpu_of_children() - cpu_before
        best_wall = wall if best_wall is None else min(best_wall, wall)
        best_cpu = cpu if best_cpu is None else min(best_cpu, cpu)
    return best_wall, best_cpu

pairs = [
    ("olventra BIG.DLL /e /sn /np", [f"{bin_dir}/olventra", "BIG.DLL", "/e", "/sn", "/np"],
     "sort names.txt", ["sort", "names.txt"]),
    ("vemmora BIG.DLL BIG2.DLL /np", [f"{bin_dir}/vemmora", "BIG.DLL", "BIG2.DLL", "/np"],
     "diff BIG.lst BIG2.lst", ["diff", "BIG.lst", "BIG2.lst"]),
]
failed = False
for ours_name, ours, theirs_name, theirs in pairs:
    ours_wall, ours_cpu = best_of(ours)
    theirs_wall, theirs_cpu = best_of(theirs)
    wall_ratio = ours_wall / theirs_wall
    cpu_ratio = ours_cpu / max(theirs_cpu, 1e-3)
    failed |= wall_ratio > 3 and cpu_ratio > 3
    print(f"{ours_name:30} wall {ours_wall * 1000:7.1f} ms  cpu {ours_cpu * 1000:7.1f} ms | "
          f"{theirs_name:22} wall {theirs_wall * 1000:7.1f} ms  cpu {theirs_cpu * 1000:7.1f} ms | "
          f"ratio wall {wall_ratio:4.2f} cpu {cpu_ratio:4.2f} (goal <= 3)")
sys.exit(1 if failed else 0)
PYTHON
