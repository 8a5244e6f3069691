// The skins screen of the main menu (on "MainMenuCanvas"): how many ads each
// skin has had, an ad for a locked skin, and putting a look on. A skin is
// unlocked when its counter is exactly 3.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class SaveManager;
class UiText;

class BuyingSkins : public Component {
public:
    static constexpr int kUnlockedAt = 3;

    // All authored.
    Handle<UiText> _klounText;  // the counter of each locked skin
    Handle<UiText> _robotText;
    Handle<UiText> _feiText;
    Handle<SaveManager> saveManager;
    Handle<Entity> _chekStandrat;  // the mark of the look worn
    Handle<Entity> _chekKloun;
    Handle<Entity> _chekRobot;
    Handle<Entity> _chekFei;
    Handle<Entity> _selectStandrat;  // the control that puts a look on
    Handle<Entity> _selectKloun;
    Handle<Entity> _selectRobot;
    Handle<Entity> _selectFei;

    // A skin's control: puts it on when unlocked, else asks for a rewarded ad
    // towards it. Also called by the reward that brings its counter to 3.
    void BuyingKlounSkin();
    void BuyingRobotSkin();
    void BuyingFeiSkin();
    void BuyingStandartSkin();

    void describe(FieldVisitor& v) override;
    void start() override;
    void update() override;

private:
    enum class Skin { Kloun, Robot, Fei };
    struct Slot {
        Handle<UiText>* text;
        int* counter;
        bool* worn;
        Handle<Entity>* chek;
        Handle<Entity>* select;
    };
    Slot slot(Skin s);
    void buy(Skin s);
};

}  // namespace ah
