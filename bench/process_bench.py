#!/usr/bin/env python3
"""Whole-process figures of the game binary: wall time from exec to exit and
peak resident memory, medians over runs.

    bench/process_bench.py [--runs N] [--binary build/default/afterhours] [CASE...]

Cases:
  menu         start to the first menu frame (one headless frame of the menu)
  school       the school loaded headless and its first frame (the navigation
               mesh is needed then), with a data directory whose bake cache is
               already filled by a warm-up run
  school-cold  the same with an empty data directory every run (the bake runs)
  school-60s   peak resident memory of 60 simulated seconds of the school
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAME = "0.0166"  # one headless frame at the default 1/60 s


def run_once(cmd):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = (time.perf_counter() - start) * 1000.0
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed ({status}): {' '.join(cmd)}")
    return wall, usage.ru_maxrss / 1024.0


def measure(name, cmd, runs, fresh_dir):
    walls, rss = [], []
    for _ in range(runs):
        if fresh_dir:
            shutil.rmtree(fresh_dir, ignore_errors=True)
            os.makedirs(fresh_dir)
        w, m = run_once(cmd)
        walls.append(w)
        rss.append(m)
    print(f"{name:12s} median {statistics.median(walls):8.1f} ms  (min {min(walls):.1f}, max {max(walls):.1f})"
          f"  peak RSS median {statistics.median(rss):.1f} MB  over {runs} runs")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build/default/afterhours"))
    ap.add_argument("cases", nargs="*", default=["menu", "school", "school-cold", "school-60s"])
    a = ap.parse_args()
    data = tempfile.mkdtemp(prefix="ah-bench-")
    try:
        base = [a.binary, "--headless", "--root", ROOT, "--data-dir", data]
        school = base + ["--level", os.path.join(ROOT, "levels/school.json")]
        for case in a.cases:
            if case == "menu":
                measure(case, base + ["--seconds", FRAME], a.runs, None)
            elif case == "school":
                run_once(school + ["--seconds", FRAME])  # fills the bake cache
                measure(case, school + ["--seconds", FRAME], a.runs, None)
            elif case == "school-cold":
                measure(case, school + ["--seconds", FRAME], a.runs, data)
            elif case == "school-60s":
                measure(case, school + ["--seconds", "60"], max(3, a.runs // 4), None)
            else:
                sys.exit(f"unknown case {case}")
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
