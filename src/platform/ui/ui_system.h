// The world's UI: the enabled canvases, their layout, and pointer routing.
//
// In the UI events phase (after input, before Update) each pointer of the
// frame is routed: every touch by its finger id, and the mouse's left button
// as pointer -1 (unless turned off, e.g. when a window back end already
// reports the mouse as a finger). A pointer that goes down is hit-tested
// top-most first; the hit's down, click and drag handlers are found up its
// parents. Up goes to the entity that took the down, wherever the pointer
// is; a click follows when the click handler under the release is the one
// under the down. A canceled touch gets its up and no click.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/ui_elements.h"

namespace ah {

class Canvas;
class UiGraphic;
class UiPointerScreen;

// One laid-out entity under a canvas.
struct UiElement {
    Entity* entity = nullptr;
    Canvas* canvas = nullptr;
    UiScreenRect rect;     // pixels, origin bottom-left
    Vec2 pixelScale;       // pixels per reference unit here
    float alpha = 1;       // product of the UiGroup alphas from the canvas down
    bool interactable = true;
    bool blocksRaycasts = true;
};

class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(World& world) : m_world(world) {}

    // Screen size in pixels: the override if set, else the input system's.
    void setScreenSize(int width, int height);
    void clearScreenSize() { m_hasScreen = false; }
    Vec2 screenSize() const;

    void setMousePointerEnabled(bool on) { m_mousePointer = on; }

    // True when the pointer (finger id, or -1 for the mouse) is over a raycast
    // target of an enabled canvas this frame. A finger that is not down this
    // frame is over nothing.
    bool isPointerOverUi(int pointerId);
    // Top-most raycast target at a screen point, or null.
    Entity* raycast(Vec2 screenPoint);

    // Every element of the enabled canvases in draw order, laid out as of the
    // first query of the frame (or the last refresh).
    const std::vector<UiElement>& elements();
    // Lays out again now (the renderer, after Update and tweens).
    void refreshLayout();

    // Canvases register themselves while enabled.
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);
    const std::vector<Canvas*>& canvases() const { return m_canvases; }

    // Screens that want the pointer register themselves while up; the
    // top-most one takes the keys and the pad (ui_pointer_screen.h).
    void addPointerScreen(UiPointerScreen& s);
    void removePointerScreen(UiPointerScreen& s);
    UiPointerScreen* topPointerScreen(bool padOnly);

    void uiEvents() override;
    void componentDestroyed(Component& c) override;

private:
    struct Pointer {
        Handle<Entity> press;  // took the down (or the click, if nothing took the down)
        Handle<Entity> click;
        Handle<Entity> drag;
        bool dragging = false;
        Vec2 pressPosition;
    };
    void ensureLayout();
    void layoutCanvas(Canvas& canvas, Vec2 screen);
    void navigateScreens();
    void route(int id, Vec2 pos, Vec2 delta, bool down, bool moved, bool up, bool canceled);
    bool pointerPosition(int id, Vec2& pos) const;

    World& m_world;
    std::vector<Canvas*> m_canvases;
    std::vector<UiElement> m_elements;
    uint64_t m_layoutFrame = ~0ull;
    bool m_hasScreen = false;
    int m_screenW = 0, m_screenH = 0;
    bool m_mousePointer = true;
    std::unordered_map<int, Pointer> m_pointers;
    std::vector<UiPointerScreen*> m_screens;  // in the order they came up
};

// The world's UI system, added on first use.
UiSystem& uiSystem(World& world);

// Screen rect and pixel scale of one entity under a canvas, computed up its
// parents; false when it is under no canvas.
bool uiLayoutOf(const Entity& e, UiScreenRect& rect, Vec2& pixelScale);

}  // namespace ah
