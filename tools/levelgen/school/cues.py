"""Sound cues that tell the player how the hunt stands: the chase cue (the
heartbeat that swells while the teacher chases, src/enemies/chase_cue.h)."""

from __future__ import annotations

from .lib import find, obj

TEACHER = "Teacher"


def build(level):
    if find(level, TEACHER) is None:
        return
    level["objects"].append(obj("ChaseCue", components=[
        {"type": "AudioSource", "clip": "sounds/heartbeat.wav", "loop": True, "playOnAwake": False,
         "volume": 0, "spatialBlend": 0},
        {"type": "ChaseCue", "teacher": f"@{TEACHER}#MonsterSystem", "cue": "@ChaseCue#AudioSource"},
    ]))
