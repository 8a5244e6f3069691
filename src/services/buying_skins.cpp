/*
 * Drives the skins menu from the save data. One helper gathers the widgets, counter and worn flag
 * of a skin, so the same code serves all three; the standard look has no counter and is handled
 * separately. Starting loads the save and sets the first picture, each update refreshes the
 * counter texts, and a press either asks for a rewarded ad or changes the look and saves it.
 */
#include "services/buying_skins.h"

#include <string>

#include "platform/ui/ui_elements.h"
#include "services/reward_ad.h"
#include "state/save_manager.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}
void showText(const Handle<UiText>& h, bool on) {
    h.with([on](UiText& t) { t.entity().setActive(on); });
}
}  // namespace

void BuyingSkins::describe(FieldVisitor& v) {
    v.field("_klounText", _klounText);
    v.field("_robotText", _robotText);
    v.field("_feiText", _feiText);
    v.field("saveManager", saveManager);
    v.field("_chekStandrat", _chekStandrat);
    v.field("_chekKloun", _chekKloun);
    v.field("_chekRobot", _chekRobot);
    v.field("_chekFei", _chekFei);
    v.field("_selectStandrat", _selectStandrat);
    v.field("_selectKloun", _selectKloun);
    v.field("_selectRobot", _selectRobot);
    v.field("_selectFei", _selectFei);
    v.method("BuyingKlounSkin", *this, &BuyingSkins::BuyingKlounSkin);
    v.method("BuyingRobotSkin", *this, &BuyingSkins::BuyingRobotSkin);
    v.method("BuyingFeiSkin", *this, &BuyingSkins::BuyingFeiSkin);
    v.method("BuyingStandartSkin", *this, &BuyingSkins::BuyingStandartSkin);
}

// Returns pointers into this component and the save manager, so reading through a slot gives the
// current values. saveManager must be set before the call. Fei leaves the switch and is served by
// the last return.
BuyingSkins::Slot BuyingSkins::slot(Skin s) {
    SaveManager& r = *saveManager;
    switch (s) {
        case Skin::Kloun: return {&_klounText, &r.Kloyn, &r.KloynSkin, &_chekKloun, &_selectKloun};
        case Skin::Robot: return {&_robotText, &r.Robot, &r.RobotSkin, &_chekRobot, &_selectRobot};
        case Skin::Fei: break;
    }
    return {&_feiText, &r.Fei, &r.FeiSkin, &_chekFei, &_selectFei};
}

void BuyingSkins::start() {
    saveManager->Load();
    for (Skin s : {Skin::Kloun, Skin::Robot, Skin::Fei}) {
        Slot k = slot(s);
        // A worn skin shows its mark in place of its counter, and the standard look becomes
        // something to switch back to.
        if (*k.worn) {
            show(_selectStandrat, true);
            show(_chekStandrat, false);
            showText(*k.text, false);
            show(*k.chek, true);
        }
    }
    if (saveManager->StandartSkin) show(_chekStandrat, true);
    for (Skin s : {Skin::Kloun, Skin::Robot, Skin::Fei}) {
        Slot k = slot(s);
        // Unlocked but not worn: the select control takes the counter's place. With a counter of 2
        // the text stays; with 3 it gives way.
        if (*k.counter == kUnlockedAt && !*k.worn) {
            showText(*k.text, false);
            show(*k.select, true);
        }
    }
}

void BuyingSkins::update() {
    if (!saveManager) return;
    for (Skin s : {Skin::Kloun, Skin::Robot, Skin::Fei}) {
        Slot k = slot(s);
        std::string n = std::to_string(*k.counter);
        k.text->with([&n](UiText& t) {
            // Comparing first keeps setText from being called on every update with an unchanged
            // number.
            if (t.text != n) t.setText(n);
        });
    }
}

void BuyingSkins::buy(Skin s) {
    Slot k = slot(s);
    // The comparison is exact: a counter of 2 leads to the ad, 3 goes on to put the skin on. The
    // ad path leaves the marks and the save as they are.
    if (*k.counter != kUnlockedAt) {
        if (RewardAd* ad = RewardAd::Instance.get()) {
            // Tells the shared rewarded ad what it is for. All four flags are written, so a choice
            // left from an earlier request cannot remain, and they must be set before the ad is
            // shown.
            ad->OpenDeath = false;
            ad->Kloun = s == Skin::Kloun;
            ad->Robot = s == Skin::Robot;
            ad->Fei = s == Skin::Fei;
            ad->ShowRewardedAd();
        }
        return;
    }
    showText(*k.text, false);
    for (Skin o : {Skin::Kloun, Skin::Robot, Skin::Fei})
        if (o != s) show(*slot(o).chek, false);
    show(_chekStandrat, false);
    show(*k.chek, true);
    for (Skin o : {Skin::Kloun, Skin::Robot, Skin::Fei}) {
        Slot other = slot(o);
        // Gives the skin just taken off its select control back, along with any other unlocked
        // one; a locked skin keeps showing its counter.
        if (o != s && *other.counter == kUnlockedAt) show(*other.select, true);
    }
    show(_selectStandrat, true);
    show(*k.select, false);
    SaveManager& r = *saveManager;
    // Exactly one of the four worn flags is true after this, so the next start draws a single
    // mark.
    r.StandartSkin = false;
    r.KloynSkin = s == Skin::Kloun;
    r.RobotSkin = s == Skin::Robot;
    r.FeiSkin = s == Skin::Fei;
    r.Save();
}

void BuyingSkins::BuyingKlounSkin() { buy(Skin::Kloun); }
void BuyingSkins::BuyingRobotSkin() { buy(Skin::Robot); }
void BuyingSkins::BuyingFeiSkin() { buy(Skin::Fei); }

void BuyingSkins::BuyingStandartSkin() {
    for (Skin o : {Skin::Kloun, Skin::Robot, Skin::Fei}) show(*slot(o).chek, false);
    show(_chekStandrat, true);
    for (Skin o : {Skin::Kloun, Skin::Robot, Skin::Fei}) {
        Slot k = slot(o);
        // No skin is worn now, so each unlocked one can be chosen again.
        if (*k.counter == kUnlockedAt) show(*k.select, true);
    }
    show(_selectStandrat, false);
    SaveManager& r = *saveManager;
    r.StandartSkin = true;
    r.KloynSkin = false;
    r.RobotSkin = false;
    r.FeiSkin = false;
    r.Save();
}

}  // namespace ah
