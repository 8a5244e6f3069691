#!/usr/bin/env python3
"""Writes a long headless session as a scenario: the school loaded again and
again from the menu, the player caught by the teacher and respawned, with
time to roam between. Run it under the asan build to look for reports:

    tools/long_session.py --minutes 30 > /tmp/long.scn
    build/asan/afterhours --headless --scenario /tmp/long.scn
"""
import argparse

CYCLE = """\
# cycle {n}: the school from the menu, a catch, the respawn, a roam
level 0
mode Normal
call @Menu#ScenManagers.ScenLoad 1
frames 2
expect-scene 1
teleport @player 56 30.83 -38.5
wait-until @Teacher#MonsterSystem.cur == true within 5
wait-until @player#PlayerSystem.alive == true within 15
axis Vertical 1
wait {roam}
axis Vertical 0
"""

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--minutes", type=float, default=30)
    ap.add_argument("--roam", type=float, default=20, help="seconds of walking after each respawn")
    a = ap.parse_args()
    seconds_per_cycle = 12 + a.roam + 1
    cycles = max(1, int(a.minutes * 60 / seconds_per_cycle))
    print(f"# {cycles} cycles, about {cycles * seconds_per_cycle / 60:.0f} simulated minutes")
    for n in range(cycles):
        print(CYCLE.format(n=n + 1, roam=a.roam))

if __name__ == "__main__":
    main()
