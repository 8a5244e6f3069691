/*
 * Scatters the quest items over their candidate points once, in start, and records each result in
 * chosen. Every item goes through place, which draws an index, moves the item and returns the
 * index or -1. start acts on two of those results: the first key's index decides who holds or
 * releases it, and the pliers' index picks the picture that hides them. checkLevel reports lists
 * too short for these draws.
 */
#include "puzzles/spawn_quest_items.h"

#include "interfaces/key_hiding_place.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics_components.h"
#include "puzzles/take_picture.h"

namespace ah {

namespace {
constexpr int kItemLayer = 7;  // items the player can pick up
}  // namespace

void SpawnQuestItems::describe(FieldVisitor& v) {
    v.field("_openKey", _openKey);
    v.field("_kovrik", _kovrik);
    v.field("_spawnFirstKeyPoint", _spawnFirstKeyPoint);
    v.field("_firstKey", _firstKey);
    v.field("_spawnKeyCardPoint", _spawnKeyCardPoint);
    v.field("_keyCard", _keyCard);
    v.field("_spawnMusicRoomPoint", _spawnMusicRoomPoint);
    v.field("_keyMusicRoom", _keyMusicRoom);
    v.field("_spawnKey17Point", _spawnKey17Point);
    v.field("_key17", _key17);
    v.field("_spawnDoorHandlePoint", _spawnDoorHandlePoint);
    v.field("_doorHandle", _doorHandle);
    v.field("_takePicture", _takePicture);
    v.field("_spawnPliersPoint", _spawnPliersPoint);
    v.field("_pliers", _pliers);
    v.field("_spawnDoskaHandlePoint", _spawnDoskaHandlePoint);
    v.field("_doska", _doska);
    v.field("_spawnBulbePoint", _spawnBulbePoint);
    v.field("_bulb1", _bulb1);
    v.field("_bulb2", _bulb2);
    v.field("_bulb3", _bulb3);
    v.field("_spawnShovelPoint", _spawnShovelPoint);
    v.field("_shovel1", _shovel1);
    v.field("_shovel2", _shovel2);
    v.field("chosen", chosen);
}

// Moves item to a random point with index from lo up to but not including hi, and returns that
// index. It returns -1 and leaves the item where it was if the index lies outside the list or if
// the point or item handle is empty; only the first case is logged.
int SpawnQuestItems::place(const std::vector<Handle<Entity>>& points, int lo, int hi, const Handle<Entity>& item,
                           bool rotation) {
    // The draw is made whatever the list holds, so a short list never shifts
    // the draws of the placements after it.
    int i = random().range(lo, hi);
    // Needed because the bulb and shovel ranges ignore the list's length: with nine bulb points,
    // the draw from [8, 10) places the bulb on 8 but skips it on 9.
    if (i < 0 || i >= int(points.size())) {
        log::warn("SpawnQuestItems on '", entity().path(), "': no candidate point ", i);
        return -1;
    }
    Entity* point = points[size_t(i)].get();
    Entity* target = item.get();
    if (!point || !target) return -1;
    target->transform().setLocalPosition(point->transform().localPosition());
    if (rotation) target->transform().setLocalRotation(point->transform().localRotation());
    return i;
}

// Sets mailBox on the hiding place, for the mailbox and the rug alike. If none is found it only
// warns, and the key keeps its new position.
void SpawnQuestItems::tellHidingPlace(const Handle<Entity>& place) {
    Entity* e = place.get();
    IKeyHidingPlace* hiding = e ? e->getComponentInChildren<IKeyHidingPlace>(true) : nullptr;
    if (!hiding) {
        log::warn("SpawnQuestItems on '", entity().path(), "': the first key's hiding place has no IKeyHidingPlace");
        return;
    }
    hiding->mailBox = true;
}

// The order of the placements matters twice: it fixes which random draw each item gets and which
// slot of chosen holds its result. Results are pushed even when -1, so the slots never shift.
void SpawnQuestItems::start() {
    auto n = [](const std::vector<Handle<Entity>>& v) { return int(v.size()); };
    chosen.clear();

    int key = place(_spawnFirstKeyPoint, 0, n(_spawnFirstKeyPoint), _firstKey, false);
    chosen.push_back(key);
    // The index itself carries the meaning, so the first two points of the list must stay the
    // mailbox's and the rug's. A skipped placement gives -1, which matches none of the cases here:
    // nobody is told and the key is not released.
    if (key == 0) tellHidingPlace(_openKey);
    if (key == 1) tellHidingPlace(_kovrik);
    // The key is authored hidden, for the mailbox or the rug to release when
    // opened; in the open nothing would ever release it, so it is released
    // here, as those two do: its collider on and the item layer.
    if (key >= 2)
        if (Entity* k = _firstKey.get()) {
            for (Collider* c : k->getComponents<Collider>()) c->setEnabled(true);
            k->setLayer(kItemLayer);
        }

    chosen.push_back(place(_spawnKeyCardPoint, 0, n(_spawnKeyCardPoint), _keyCard, true));
    chosen.push_back(place(_spawnMusicRoomPoint, 0, n(_spawnMusicRoomPoint), _keyMusicRoom, false));
    chosen.push_back(place(_spawnKey17Point, 0, n(_spawnKey17Point), _key17, false));
    chosen.push_back(place(_spawnDoorHandlePoint, 0, n(_spawnDoorHandlePoint), _doorHandle, false));

    int pliers = place(_spawnPliersPoint, 0, n(_spawnPliersPoint), _pliers, true);
    chosen.push_back(pliers);
    // The lower bound matters because a skipped placement returns -1, which would turn into a huge
    // index as size_t. With pliers at 2, picture 2 gets take and later releases them.
    if (pliers >= 0 && pliers < int(_takePicture.size()))
        _takePicture[size_t(pliers)].with([](TakePicture& p) { p.take = true; });

    chosen.push_back(place(_spawnDoskaHandlePoint, 0, n(_spawnDoskaHandlePoint), _doska, false));

    // The three ranges do not overlap, which is what keeps two bulbs off one point without
    // comparing the results.
    chosen.push_back(place(_spawnBulbePoint, 0, 3, _bulb1, true));
    chosen.push_back(place(_spawnBulbePoint, 4, 7, _bulb2, true));
    chosen.push_back(place(_spawnBulbePoint, 8, 10, _bulb3, true));

    chosen.push_back(place(_spawnShovelPoint, 0, 3, _shovel1, false));
    chosen.push_back(place(_spawnShovelPoint, 4, 6, _shovel2, false));
}

// Adds a readable line to faults for each short list and changes nothing in the level.
void SpawnQuestItems::checkLevel(std::vector<std::string>& faults) const {
    struct List {
        const char* name;
        size_t size;
        size_t least;
    };
    // The last number is the smallest length that covers every possible draw: the highest bulb
    // index is 9, so 10 points, and the highest shovel index is 5, so 6. Change it together with
    // the ranges in start.
    const List lists[] = {
        {"_spawnFirstKeyPoint", _spawnFirstKeyPoint.size(), 1},
        {"_spawnKeyCardPoint", _spawnKeyCardPoint.size(), 1},
        {"_spawnMusicRoomPoint", _spawnMusicRoomPoint.size(), 1},
        {"_spawnKey17Point", _spawnKey17Point.size(), 1},
        {"_spawnDoorHandlePoint", _spawnDoorHandlePoint.size(), 1},
        {"_spawnPliersPoint", _spawnPliersPoint.size(), 1},
        {"_spawnDoskaHandlePoint", _spawnDoskaHandlePoint.size(), 1},
        {"_spawnBulbePoint", _spawnBulbePoint.size(), 10},
        {"_spawnShovelPoint", _spawnShovelPoint.size(), 6},
    };
    for (const List& l : lists)
        if (l.size < l.least)
            faults.push_back(std::string(l.name) + ": " + std::to_string(l.size) + " point(s), at least " +
                             std::to_string(l.least) + " needed");
    // Pictures are matched to pliers points by index, so a shorter list would leave some points
    // without one. Extra pictures are no fault; they are just never chosen.
    if (_takePicture.size() < _spawnPliersPoint.size())
        faults.push_back("_takePicture: " + std::to_string(_takePicture.size()) + " picture(s) for " +
                         std::to_string(_spawnPliersPoint.size()) + " pliers points");
}

}  // namespace ah
