// press use|pickup|drop|interact|hide|climb-up|climb-down|spray|refill: clicks the HUD button as a finger
// would, running its authored calls (the ButtonStatus handler). A button that
// is hidden cannot be clicked, so pressing it fails the line.
// `press @HUD/GrateButton` clicks any button by its path.
#include <string>
#include <utility>

#include "app/commands/commands.h"
#include "app/scenario.h"
#include "platform/ui/ui_elements.h"

namespace ah {

namespace {

const std::pair<const char*, const char*> kButtons[] = {
    {"use", "HUD/UseButton"},       {"pickup", "HUD/PickUpButton"}, {"drop", "HUD/DropButton"},
    {"interact", "HUD/InteractButton"}, {"hide", "HUD/HideButton"},
    {"climb-up", "HUD/ClimbUpButton"}, {"climb-down", "HUD/ClimbDownButton"},
    {"spray", "HUD/SprayButton"}, {"refill", "HUD/RefillButton"},
};

}  // namespace

void registerButtonCommands() {
    ScenarioRunner::addCommand("press", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
        std::string path;
        for (const auto& [word, p] : kButtons)
            if (l.args[0] == word) path = p;
        if (!l.args[0].empty() && l.args[0][0] == '@') path = l.args[0].substr(1);
        Entity* e = r.world().findPath(path);
        UiButton* button = e ? e->getComponent<UiButton>() : nullptr;
        UiToggle* toggle = e && !button ? e->getComponent<UiToggle>() : nullptr;
        Component* pressed = button ? static_cast<Component*>(button) : toggle;
        if (!pressed) {
            r.fail(l, "no button at '" + path + "'");
            return true;
        }
        if (!e->activeInHierarchy() || !pressed->enabled()) {
            r.fail(l, "the " + l.args[0] + " button '" + e->path() + "' is hidden");
            return true;
        }
        if (button) button->Click();
        else toggle->onPointerClick(PointerEvent{});  // a check box flips as a click does
        return true;
    }, [](const ScenarioLine& l, std::string& e) {
        for (const auto& [word, p] : kButtons)
            if (l.args[0] == word) return true;
        if (l.args[0].size() > 1 && l.args[0][0] == '@') return true;
        e = "press takes use, pickup, drop, interact, hide, climb-up, climb-down, spray, refill or @Path, not '" + l.args[0] + "'";
        return false;
    }});
}

}  // namespace ah
