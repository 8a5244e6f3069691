// The debug overlay for testers and level authors (F3 in a window, or
// --debug-overlay from the start, which screenshot scenarios use): the
// teacher's path and its corners, the end of her path, the last point a noise
// or a steer sent her to, her sight cone, and a panel with her state and
// numbers. Lines are drawn over the scene, seen through walls.
//
// It reads the teacher through ITeacherDebug only, and draws through the
// render server's debug lines and the UI renderer, so gameplay never draws.
#pragma once

#include <memory>

#include "platform/core/world.h"

namespace ah {

class UiRenderer;
class UiText;
namespace render {
class RenderServer;
}

class DebugOverlay {
public:
    DebugOverlay();
    ~DebugOverlay();

    // Queues the lines for the frame being drawn and draws the panel; with
    // no teacher in `game` (the menu, Ghost mode) only the panel says so.
    void draw(World& game, render::RenderServer& server, UiRenderer& ui);

    void setScreenSize(int width, int height);

    // The panel's text as last drawn (tests).
    const std::string& panelText() const;

private:
    std::unique_ptr<World> m_world;  // the panel's own canvas
    UiText* m_text = nullptr;
};

}  // namespace ah
