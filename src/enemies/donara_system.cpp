/*
 * Adds one errand to the roaming pursuer. While checkingHouse has its flag up, roamDestination()
 * sends her to the shoes, otherwise the base class picks the point. arrived() then lowers the
 * flag, swaps the two shoe objects and sets eyesGoy, so the swap happens once.
 */
#include "enemies/donara_system.h"

namespace ah {

void DonaraSystem::describe(FieldVisitor& v) {
    v.field("checkingHouse", checkingHouse);
    v.field("_aluminum", _aluminum);
    v.field("playerObjl", playerObjl);
    v.field("ShoesDonara", ShoesDonara);
    describeCommon(v);
    v.field("shoes", shoes);
    describeTail(v);
    v.field("aluminum", aluminum);
    v.field("eyesGoy", eyesGoy);
    v.field("pictureTrnsform", pictureTrnsform);
    v.field("test", test);
}

bool DonaraSystem::roamDestination(Vec3& out) {
    const IHouseVolume* house = checkingHouse.get();
    if (Entity* s = shoes.get(); house && house->CheckingPlayerDonara && s) {
        out = s->transform().position();
        return true;
    }
    resetTriggers({"Shoes"});
    return RoamingPursuer::roamDestination(out);
}

void DonaraSystem::arrived() {
    IHouseVolume* house = checkingHouse.get();
    if (!house || !house->CheckingPlayerDonara || eyesGoy) return;
    house->CheckingPlayerDonara = false;
    ShoesDonara.with([](Entity& e) { e.setActive(true); });
    shoes.with([](Entity& e) { e.setActive(false); });
    // The puzzle is looked at only here. If it is open, roamSpeed() drops from 6 to 4 and
    // chaseSpeed() from 11.3 to 9.3.
    if (const ISolvedPuzzle* a = _aluminum.get(); a && a->ChekOpen) {
        aluminum = false;
        setSpeed(4.0f);
    }
    eyesGoy = true;
}

}  // namespace ah
