// The quest flags: which item the player has in hand, as the puzzles read it.
//
// A quest item's authored OnUse calls one setter here when the player takes
// it; Player.Drop clears the flags of items that leave the hand with it
// (UseKeyItem, UseBallItem, UseScrewdriverItem, UsePliersItem, MailBox,
// Notepad, KeyCard, Molotok, Doska, Lampochka, Shovel1, Shovel2, ShovelMain,
// BlueCart). FishingRod, Key17, Apen, MasterKey, SixKey, BigKey, fish and
// Aluminum stay set once set: their puzzles also require the item itself
// inside their trigger volume.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "interfaces/i_usable.h"

namespace ah {

class QuestItem : public Component, public IUsable {
public:
    EventList OnUse;
    bool UseKeyItem = false;
    bool UseBallItem = false;
    bool UseScrewdriverItem = false;
    bool UsePliersItem = false;
    bool FishingRod = false;
    bool Key17 = false;
    bool Apen = false;
    bool MasterKey = false;
    bool SixKey = false;
    bool BigKey = false;
    bool fish = false;
    bool Aluminum = false;
    bool MailBox = false;
    bool Notepad = false;
    bool KeyCard = false;
    bool Molotok = false;
    bool Doska = false;
    bool Lampochka = false;
    bool Shovel1 = false;
    bool Shovel2 = false;
    bool ShovelMain = false;
    bool BlueCart = false;

    // Runs the authored OnUse calls; an empty list does nothing.
    void Use(Entity& actor) override;

    void UseKeysItem() { UseKeyItem = true; }
    void UseBallsItem() { UseBallItem = true; }
    void UseScrewdriversItem() { UseScrewdriverItem = true; }
    void UsePlierssItem() { UsePliersItem = true; }
    void FishingRods() { FishingRod = true; }
    void UseKey17Item() { Key17 = true; }
    void UseApenItem() { Apen = true; }
    void MasterKeys() { MasterKey = true; }
    void SixKeys() { SixKey = true; }
    void BigKeys() { BigKey = true; }
    void UseFishsItem() { fish = true; }
    void UseAluminumItem() { Aluminum = true; }
    void UseMailBoxItem() { MailBox = true; }
    void UseNotepadItem() { Notepad = true; }
    void UseKeyCardItem() { KeyCard = true; }
    void UseMolotokItem() { Molotok = true; }
    void UseDoskaItem() { Doska = true; }
    void UseLampochkaItem() { Lampochka = true; }
    void UseShovel1Item() { Shovel1 = true; }
    void UseShovel2Item() { Shovel2 = true; }
    void UseShovelMainItem() { ShovelMain = true; }
    void UseBlueCartItem() { BlueCart = true; }

    void describe(FieldVisitor& v) override;
};

}  // namespace ah
