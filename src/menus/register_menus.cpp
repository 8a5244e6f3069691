/*
 * Makes the menu components creatable by name and teaches the level loader to read a "links"
 * section. That section's handler checks each entry and hands the good ones to the link system,
 * where ScenManagers later opens them by name. Bad entries are reported through the error list and
 * do not stop the rest.
 */
#include "menus/register_menus.h"

#include "menus/boot_screen.h"
#include "menus/destroy_load_scene.h"
#include "menus/controls_panel.h"
#include "menus/pause_button.h"
#include "menus/scen_managers.h"
#include "menus/setting_graphics.h"
#include "menus/setting_main_music.h"
#include "menus/setting_music.h"
#include "menus/settings_screen.h"
#include "menus/timer_new.h"
#include "platform/core/component_registry.h"
#include "platform/level/level.h"
#include "platform/services/link_opener.h"

namespace ah {

namespace {
// "links": {"rateUs": "...", "moreGames": "..."}: the build's store links,
// kept as configuration beside the menu's objects.
void applyLinksSection(World& world, const Json& section, std::vector<std::string>& errors) {
    // Without this test the loop below would walk the items of some other JSON kind, so a wrong
    // section gives one error and stores nothing.
    if (!section.is_object()) {
        errors.push_back("links: expected an object of name -> URL");
        return;
    }
    for (auto& [name, url] : section.items()) {
        if (!name.empty() && name[0] == '$') continue;  // "$comment"
        // The string test comes first because get<std::string>() throws on other kinds. With
        // {"rateUs": 5, "moreGames": "scheme:x"}, the first adds an error and the second is still
        // checked.
        if (!url.is_string() || !LinkSystem::isPlainUrl(url.get<std::string>())) {
            errors.push_back("links." + name + ": expected a URL text (\"scheme:...\", no spaces)");
            continue;
        }
        links(world).setLink(name, url.get<std::string>());
    }
}
}  // namespace

void registerMenuComponents(ComponentRegistry& r) {
    r.add<BootScreen>("BootScreen");
    r.add<DestroyLoadScene>("DestroyLoadScene");
    r.add<ScenManagers>("ScenManagers");
    r.add<TimerNew>("TimerNew");
    r.add<PauseButton>("PauseButton");
    r.add<SettingMusic>("SettingMusic");
    r.add<SettingMainMusic>("SettingMainMusic");
    r.add<SettingGraphics>("SettingGraphics");
    r.add<SettingsScreen>("SettingsScreen");
    r.add<ControlsPanel>("ControlsPanel");
    // The handler is global, not part of the registry r, though it is installed by the same call.
    addLevelSectionHandler("links", applyLinksSection);
}

}  // namespace ah
