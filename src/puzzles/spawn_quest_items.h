// Puts the quest items at candidate points chosen at random when the level
// starts, and tells the hiding place it chose that it holds its item.
//
// Start runs nine placements in this order, twelve draws from the world's
// random source (a seeded run repeats them):
//   first key   [0, n)  local position; index 0 the mailbox holds it, 1 the rug,
//                       any other: it lies in the open and is released at once
//   key card    [0, n)  local position and rotation
//   music key   [0, n)  local position
//   key 17      [0, n)  local position
//   door handle [0, n)  local position
//   pliers      [0, n)  local position and rotation; the picture at that index hides them
//   board       [0, n)  local position
//   bulbs       [0, 3), [4, 7), [8, 10)   local position and rotation
//   shovel      [0, 3), [4, 6)            local position
// (n the list's length). The bulb and shovel ranges are fixed groups of
// their lists, whatever the lengths: bulb points 3 and 7 and shovel point 3
// are never chosen, and two bulbs never share a point.
//
// An item takes its point's local values, so the level keeps each item and
// its points under one parent. Lists shorter than that are level faults the
// level check reports; at run time a placement with no point is skipped.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"

namespace ah {

class TakePicture;

class SpawnQuestItems : public Component, public LevelCheckable {
public:
    // The mailbox and the rug: their objects, told through the
    // IKeyHidingPlace found on the object or inside it.
    Handle<Entity> _openKey;
    Handle<Entity> _kovrik;
    std::vector<Handle<Entity>> _spawnFirstKeyPoint;  // 0 in the mailbox, 1 under the rug
    Handle<Entity> _firstKey;
    std::vector<Handle<Entity>> _spawnKeyCardPoint;
    Handle<Entity> _keyCard;
    std::vector<Handle<Entity>> _spawnMusicRoomPoint;
    Handle<Entity> _keyMusicRoom;
    std::vector<Handle<Entity>> _spawnKey17Point;
    Handle<Entity> _key17;
    std::vector<Handle<Entity>> _spawnDoorHandlePoint;
    Handle<Entity> _doorHandle;
    std::vector<Handle<TakePicture>> _takePicture;  // parallel to _spawnPliersPoint
    std::vector<Handle<Entity>> _spawnPliersPoint;  // one behind each picture
    Handle<Entity> _pliers;
    std::vector<Handle<Entity>> _spawnDoskaHandlePoint;
    Handle<Entity> _doska;
    std::vector<Handle<Entity>> _spawnBulbePoint;  // three groups: 0-2, 4-6, 8-9
    Handle<Entity> _bulb1, _bulb2, _bulb3;
    std::vector<Handle<Entity>> _spawnShovelPoint;  // two groups: 0-2, 4-5
    Handle<Entity> _shovel1, _shovel2;

    void describe(FieldVisitor& v) override;
    void start() override;
    void checkLevel(std::vector<std::string>& faults) const override;

    // The points chosen at start, in placement order (first key, key card,
    // music key, key 17, door handle, pliers, board, bulbs 1-3, shovels 1-2);
    // -1 for a placement skipped.
    std::vector<int> chosen;

private:
    void tellHidingPlace(const Handle<Entity>& place);
    int place(const std::vector<Handle<Entity>>& points, int lo, int hi, const Handle<Entity>& item, bool rotation);
};

}  // namespace ah
