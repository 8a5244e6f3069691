#include "app/commands/commands.h"
#include "app/scenario.h"
#include "menus/scen_managers.h"
#include "menus/setting_music.h"
#include "state/project_settings.h"

namespace ah {

// `mode Easy|Normal|Hard|Ghost`: the menu's mode button when the menu is
// loaded (once it has opened); elsewhere (a level started directly) the same flags on the
// settings object, so that the level's start applies the mode.
void registerMenuCommands() {
    ScenarioRunner::addCommand(
        "mode", {1, 1, false, [](ScenarioRunner& r, const ScenarioLine& l) {
                     const std::string& m = l.args[0];
                     if (m != "Easy" && m != "Normal" && m != "Hard" && m != "Ghost") {
                         r.fail(l, "mode takes Easy, Normal, Hard or Ghost");
                         return true;
                     }
                     // A player sees the menu open (its settings choose Normal)
                     // before pressing a mode: a menu loaded but not yet
                     // started opens first.
                     if (auto* opening = r.world().findComponent<SettingMusic>(); opening && !opening->opened())
                         opening->open();
                     if (auto* menu = r.world().findComponent<ScenManagers>()) {
                         if (m == "Easy") menu->SelectEasyGame();
                         else if (m == "Normal") menu->SelectNormalGame();
                         else if (m == "Hard") menu->SelectHardGame();
                         else menu->SelectGhostGame();
                         return true;
                     }
                     ProjectSettings* s = ProjectSettings::Instance.get();
                     if (!s) {
                         r.fail(l, "no menu and no settings object to take the mode (load scene 0 first)");
                         return true;
                     }
                     s->Easy = m == "Easy";
                     s->Normal = m == "Normal";
                     s->Hard = m == "Hard";
                     s->Ghost = m == "Ghost";
                     return true;
                 },
                 [](const ScenarioLine& l, std::string& e) {
                     const std::string& m = l.args[0];
                     if (m == "Easy" || m == "Normal" || m == "Hard" || m == "Ghost") return true;
                     e = "mode takes Easy, Normal, Hard or Ghost";
                     return false;
                 },
                 false});  // before a level too: the level's start then applies it
}

}  // namespace ah
