/*
 * Connects the quest flags and their setters to authored data by name, and turns a use of the
 * object into the calls its event list holds. Data names a setter, the setter raises one flag on
 * this same object, and a puzzle later reads that flag. No code here lowers a flag, and each
 * setter only stores true, so calling one twice changes nothing more.
 */
#include "interfaces/quest_item.h"

namespace ah {

// The actor is left unnamed because the authored calls do not depend on who used the object.
void QuestItem::Use(Entity&) {
    if (!OnUse.empty()) OnUse.invoke();
}

// The quoted names are what authored data refers to, so renaming a member must leave its string
// alone or change the data with it.
void QuestItem::describe(FieldVisitor& v) {
    v.field("OnUse", OnUse);
    v.field("UseKeyItem", UseKeyItem);
    v.field("UseBallItem", UseBallItem);
    v.field("UseScrewdriverItem", UseScrewdriverItem);
    v.field("UsePliersItem", UsePliersItem);
    v.field("FishingRod", FishingRod);
    v.field("Key17", Key17);
    v.field("Apen", Apen);
    v.field("MasterKey", MasterKey);
    v.field("SixKey", SixKey);
    v.field("BigKey", BigKey);
    v.field("fish", fish);
    v.field("Aluminum", Aluminum);
    v.field("MailBox", MailBox);
    v.field("Notepad", Notepad);
    v.field("KeyCard", KeyCard);
    v.field("Molotok", Molotok);
    v.field("Doska", Doska);
    v.field("Lampochka", Lampochka);
    v.field("Shovel1", Shovel1);
    v.field("Shovel2", Shovel2);
    v.field("ShovelMain", ShovelMain);
    v.field("BlueCart", BlueCart);
    // Setter names differ slightly from flag names: "UseKeysItem" raises UseKeyItem and
    // "MasterKeys" raises MasterKey. Passing *this ties each one to this instance, so a call
    // raises the flag on this object alone.
    v.method("UseKeysItem", *this, &QuestItem::UseKeysItem);
    v.method("UseBallsItem", *this, &QuestItem::UseBallsItem);
    v.method("UseScrewdriversItem", *this, &QuestItem::UseScrewdriversItem);
    v.method("UsePlierssItem", *this, &QuestItem::UsePlierssItem);
    v.method("FishingRods", *this, &QuestItem::FishingRods);
    v.method("UseKey17Item", *this, &QuestItem::UseKey17Item);
    v.method("UseApenItem", *this, &QuestItem::UseApenItem);
    v.method("MasterKeys", *this, &QuestItem::MasterKeys);
    v.method("SixKeys", *this, &QuestItem::SixKeys);
    v.method("BigKeys", *this, &QuestItem::BigKeys);
    v.method("UseFishsItem", *this, &QuestItem::UseFishsItem);
    v.method("UseAluminumItem", *this, &QuestItem::UseAluminumItem);
    v.method("UseMailBoxItem", *this, &QuestItem::UseMailBoxItem);
    v.method("UseNotepadItem", *this, &QuestItem::UseNotepadItem);
    v.method("UseKeyCardItem", *this, &QuestItem::UseKeyCardItem);
    v.method("UseMolotokItem", *this, &QuestItem::UseMolotokItem);
    v.method("UseDoskaItem", *this, &QuestItem::UseDoskaItem);
    v.method("UseLampochkaItem", *this, &QuestItem::UseLampochkaItem);
    v.method("UseShovel1Item", *this, &QuestItem::UseShovel1Item);
    v.method("UseShovel2Item", *this, &QuestItem::UseShovel2Item);
    v.method("UseShovelMainItem", *this, &QuestItem::UseShovelMainItem);
    v.method("UseBlueCartItem", *this, &QuestItem::UseBlueCartItem);
}

}  // namespace ah
