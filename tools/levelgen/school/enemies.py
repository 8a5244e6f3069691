"""Enemies: the teacher's agent, watcher, death system, spray, pursuers, traps, the ambient zone's component.

Not filled in yet. build(level) receives the level dict after geometry and
anchors have run; add objects to level["objects"] or extend existing ones
(lib.must_find, lib.add_components). See tools/levelgen/build_school.py.
"""


def build(level):
    del level
