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
  playthrough  each whole-game playthrough scenario (tests/scenarios/
               playthrough_*.scn): simulated time over wall time, each run in a
               fresh data directory that holds only the navigation cache a
               warm-up run left (what a start after the first one finds)
"""
import argparse
import glob
import os
import re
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
    run_once.cpu = (usage.ru_utime + usage.ru_stime) * 1000.0
    return wall, usage.ru_maxrss / 1024.0


def measure(name, cmd, runs, fresh_dir):
    walls, rss, cpus = [], [], []
    for _ in range(runs):
        if fresh_dir:
            shutil.rmtree(fresh_dir, ignore_errors=True)
            os.makedirs(fresh_dir)
        w, m = run_once(cmd)
        walls.append(w)
        rss.append(m)
        cpus.append(run_once.cpu)
    print(f"{name:12s} median {statistics.median(walls):8.1f} ms  (min {min(walls):.1f}, max {max(walls):.1f})"
          f"  CPU median {statistics.median(cpus):.1f} ms"
          f"  peak RSS median {statistics.median(rss):.1f} MB  over {runs} runs")


def playthroughs(binary, runs):
    frame_re = re.compile(rb"world hash [0-9a-f]+ at frame (\d+)")
    for scn in sorted(glob.glob(os.path.join(ROOT, "tests/scenarios/playthrough_*.scn"))):
        name = os.path.basename(scn)[:-4]
        seed = tempfile.mkdtemp(prefix="ah-bench-nav-")
        try:
            cmd = [binary, "--headless", "--root", ROOT, "--scenario", scn, "--world-hash"]
            warm = subprocess.run(cmd + ["--data-dir", seed], capture_output=True)
            frames = [int(m) for m in frame_re.findall(warm.stdout + warm.stderr)]
            if warm.returncode != 0 or not frames:
                sys.exit(f"failed: {' '.join(cmd)}")
            simulated = frames[-1] / 60.0
            walls, rss = [], []
            for _ in range(runs):
                data = tempfile.mkdtemp(prefix="ah-bench-run-")
                shutil.copytree(os.path.join(seed, "navmesh"), os.path.join(data, "navmesh"))
                w, m = run_once(cmd + ["--data-dir", data])
                shutil.rmtree(data, ignore_errors=True)
                walls.append(w)
                rss.append(m)
            wall = statistics.median(walls)
            print(f"{name:24s} {simulated:7.1f} s simulated in {wall:7.1f} ms: {simulated * 1000.0 / wall:6.0f} x real time"
                  f"  (wall min {min(walls):.1f}, max {max(walls):.1f}; peak RSS {statistics.median(rss):.1f} MB)"
                  f"  over {runs} runs")
        finally:
            shutil.rmtree(seed, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build/default/afterhours"))
    ap.add_argument("cases", nargs="*", default=["menu", "school", "school-cold", "school-60s", "playthrough"])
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
            elif case == "playthrough":
                playthroughs(a.binary, max(3, a.runs // 4))
            else:
                sys.exit(f"unknown case {case}")
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
