// A fingerprint of the simulation, for telling whether two runs stayed the
// same (determinism tests, replays, soak reports).
//
// It covers: the clock (frames, fixed steps, the time's bits), the scene's
// build index, the random source's state, and every loaded object in scene
// order with its name, own active flag, layer, tag and local position,
// rotation and scale (as bits), and each of its components: type, switch and
// every declared field and read-only value (as their JSON text).
//
// It does not cover what only the engine's internals hold: the physics
// solver's contact caches and velocities, navigation corridors, running
// routines and tweens, sound voices. A difference there shows in the covered
// state within a few frames, which is what a comparison after N frames needs.
#pragma once

#include <cstdint>
#include <string>

namespace ah {

class World;

uint64_t worldHash(World& world);
// The cheap part of it: the clock, the scene, the random source and every
// object's name, active flag, layer, tag and transform, without the
// components' fields (a fraction of a millisecond for the school, where the
// whole hash takes some milliseconds): what a recording checks as it goes.
uint64_t worldPoseHash(World& world);
// 16 hex digits.
std::string worldHashText(uint64_t hash);
// "world hash 0123456789abcdef at frame N" (the line tests compare).
std::string worldHashLine(World& world);

}  // namespace ah
