// The pause screen of the window shell: "Paused", Resume, Settings and Main
// menu over a dimmed frame, in the save record's language (its lines are the
// table assets/text/pause.json). Settings opens the level's own settings
// panel, which the shell shows while the game stays held.
//
// The game's world stands still while it shows (no frames run there), so the
// screen lives in a small world of its own: a canvas with real UI buttons,
// fed the mouse (or a finger) by the shell and drawn by the same UiRenderer
// as the game's UI, on top of it.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace ah {

class UiButton;
class UiPointerScreen;
class UiText;
class UiRenderer;
namespace render {
class RenderServer;
}

class PauseScreen {
public:
    PauseScreen();
    ~PauseScreen();

    // What the buttons do; the shell points them at the game.
    std::function<void()> onResume;
    std::function<void()> onSettings;
    std::function<void()> onMainMenu;

    // Writes the four labels in `language` (the record's flag order); a
    // negative one (no flag set) keeps the English.
    void setLanguage(int language);

    void setScreenSize(int width, int height);
    // Pointer in framebuffer pixels, origin bottom-left.
    void pointer(Vec2 position, bool down);
    // Keys and pad buttons while it shows: the arrows (the D-pad) move
    // between the buttons, Enter, Space or A press one, B resumes.
    void key(Key k, bool down);
    void pad(PadButton b, bool down);
    // As it comes up: nothing held from the last time, the focus on Resume.
    void shown();

    // One frame of the screen's own world (button routing and tints).
    void frame(double dt);
    void draw(UiRenderer& ui, render::RenderServer& server);

    World& world() { return *m_world; }
    UiButton& resumeButton() { return *m_resume; }
    UiButton& settingsButton() { return *m_settings; }
    UiButton& mainMenuButton() { return *m_mainMenu; }

private:
    std::unique_ptr<World> m_world;
    UiButton* m_resume = nullptr;
    UiButton* m_settings = nullptr;
    UiButton* m_mainMenu = nullptr;
    UiPointerScreen* m_screen = nullptr;
    UiText* m_titleText = nullptr;
    UiText* m_resumeText = nullptr;
    UiText* m_settingsText = nullptr;
    UiText* m_mainMenuText = nullptr;
};

}  // namespace ah
