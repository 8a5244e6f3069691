// The UI component layer: canvases, rect layout, images, texts, buttons,
// sliders, toggles, the on-screen joystick, pointer handlers and groups.
//
// Coordinates. Layout happens in a canvas's reference units; screen rects are
// pixels with the origin at the bottom-left, as touches report them. A
// canvas scaled with the screen maps reference units to pixels by one factor.
//
// Layout of a UiRect inside its parent's rect (both in reference units):
//   anchor box   = parent rect sub-range [anchorMin, anchorMax] (fractions)
//   size         = anchor box size + sizeDelta
//   pivot point  = anchor box min + anchor box size * pivot + anchoredPosition
//   rect         = the box of `size` placed so that `pivot` sits on the pivot point
// The entity's local scale (x, y) scales the rect and its children about the
// pivot (the crouch button's 0.6, the graphics buttons' 0.85). Rotation and
// the transform's position play no part. An entity without a UiRect under a
// canvas takes its parent's rect.
//
// Draw order: depth first, a parent before its children, later siblings on
// top; canvases by sortOrder (then scene order). Pointer hits go the other
// way: the top-most raycast target under the pointer wins, and its event
// travels up the parents to the first entity that handles it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/fields/field.h"
#include "platform/tween/tween.h"
#include "platform/ui/text/text_layout.h"

namespace ah {

namespace ui {
class FontLibrary;
class GlyphAtlas;
}  // namespace ui

// Pixels, origin bottom-left.
struct UiScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool operator==(const UiScreenRect&) const = default;
};

class Canvas final : public Component {
public:
    enum ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    Vec2 referenceResolution{1920, 1080};  // reference units spanning the screen, each > 0
    int scaleMode = ScaleWithScreenSize;
    // ScaleWithScreenSize: 0 matches the width, 1 the height, between blends
    // the two factors logarithmically. [0, 1]
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.0f;  // ConstantPixelSize: pixels per unit, > 0
    int sortOrder = 0;         // higher draws on top and takes pointers first

    // Pixels per reference unit on a screen of that size.
    float scaleFor(float screenWidth, float screenHeight) const;

    void describe(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

private:
    bool m_registered = false;
};

class UiRect final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent rect
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};      // fraction of own rect
    Vec2 anchoredPosition;       // reference units, pivot from the anchor point
    Vec2 sizeDelta{100, 100};    // reference units, added to the anchor box size

    // Pixels, through the canvas above; empty (0 x 0 at 0) when the entity is
    // under no canvas.
    UiScreenRect screenRect() const;
    // Pixels per reference unit at this element (canvas factor times scales).
    Vec2 pixelScale() const;

    void describe(FieldVisitor& v) override;
};

// Alpha, interactable and raycast blocking for a whole subtree.
class UiGroup final : public Component, public AlphaTarget {
public:
    float alpha_ = 1.0f;        // "alpha": multiplies every graphic below, [0, 1]
    bool interactable = true;   // false: buttons, sliders, toggles below ignore pointers
    bool blocksRaycasts = true; // false: graphics below are not hit

    float alpha() const override { return alpha_; }
    void setAlpha(float a) override { alpha_ = a; }
    void describe(FieldVisitor& v) override;
};

// Something drawn in a UiRect: a colour with alpha, and whether pointers hit it.
class UiGraphic : public Component, public AlphaTarget {
public:
    Color color{1, 1, 1, 1};  // display values; a is the alpha fades drive
    bool raycastTarget = true;

    float alpha() const override { return color.a; }
    void setAlpha(float a) override { color.a = a; }
};

enum class UiShape { Rect = 0, RoundedRect = 1, Circle = 2, Ring = 3 };

class UiImage final : public UiGraphic {
public:
    // A picture by name (an image file the renderer finds under its sprite
    // folders, without ".png"); empty draws `shape` in `color`.
    std::string sprite;
    int shape = static_cast<int>(UiShape::Rect);  // UiShape, for images without a sprite
    float cornerRadius = 16;  // RoundedRect, reference units (clamped to half the short side)

    void setSprite(std::string name) { sprite = std::move(name); }
    void describe(FieldVisitor& v) override;
};

class UiText final : public UiGraphic {
public:
    enum Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    UiText() { raycastTarget = false; }  // labels never swallow a look drag

    std::string text;
    int fontSize = 32;        // reference units (pixels at scale 1), [1, 512]
    int alignment = MiddleCenter;
    bool wrap = true;         // break lines at the rect's width
    bool bestFit = false;     // shrink (not below minSize) until the text fits the rect
    int minSize = 10;         // reference units
    float lineSpacing = 1.0f; // multiple of the natural line height
    std::string language;     // shaping hint ("hi", "zh-Hant"); empty: by script

    void setText(std::string t) { text = std::move(t); }
    void describe(FieldVisitor& v) override;

    // The text laid out for a box of `boxPixels` at `pixelsPerUnit`; cached
    // until the text, the style, the box or the atlas generation changes.
    const ui::TextLayout& layout(const ui::FontLibrary& fonts, ui::GlyphAtlas& atlas, Vec2 boxPixels,
                                 float pixelsPerUnit);

private:
    std::string m_cacheKey;
    ui::TextLayout m_layout;
    const ui::GlyphAtlas* m_cacheAtlas = nullptr;
};

// A pointer's event as the components see it.
struct PointerEvent {
    int pointerId = 0;      // touch finger id; -1 for the mouse's left button
    Vec2 position;          // pixels, origin bottom-left
    Vec2 delta;             // pixels moved this frame
    Vec2 pressPosition;     // where the pointer went down
    Handle<Entity> hit;     // top-most raycast target under the pointer now (may be empty)
    Handle<Entity> pressed; // the entity that took the pointer's down (or click)
};

// Implemented by components that take pointer events; events reach every
// enabled component of the handling entity that implements the interface.
class UiPointerDownHandler {
public:
    virtual ~UiPointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& e) = 0;
};
// Sent to the entity that took the down, wherever the pointer is released.
class UiPointerUpHandler {
public:
    virtual ~UiPointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& e) = 0;
};
// Sent on release when the click handler under the pointer is the one that
// was under it at the down.
class UiPointerClickHandler {
public:
    virtual ~UiPointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& e) = 0;
};
// Motion of a pointer that went down on this entity (or a child without its own).
class UiDragHandler {
public:
    virtual ~UiDragHandler() = default;
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent& e) = 0;
    virtual void onEndDrag(const PointerEvent&) {}
};

// True when `c`, and every UiGroup above it, lets pointers interact.
bool uiInteractable(const Component& c, bool ownFlag);

class UiButton final : public Component,
                       public UiPointerDownHandler,
                       public UiPointerUpHandler,
                       public UiPointerClickHandler {
public:
    bool interactable = true;
    EventList onClick;  // authored calls, run on every click
    Color normalColor{1, 1, 1, 1};        // tints the graphics on this entity
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Called after the authored calls, in the order added.
    void addListener(std::function<void()> f) { m_listeners.push_back(std::move(f)); }
    // Runs the click as a pointer would (the scenario's and tests' press).
    void Click();
    bool isPressed() const { return m_pressed; }
    Color currentTint() const;

    void describe(FieldVisitor& v) override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;
    void onDisable() override { m_pressed = false; }

private:
    std::vector<std::function<void()>> m_listeners;
    bool m_pressed = false;
};

// Pointer down and up with the pointer id, for HUD buttons that act on press
// and for panels that track one finger.
class UiPointerHandler final : public Component, public UiPointerDownHandler, public UiPointerUpHandler {
public:
    EventList onPointerDown_;  // "onPointerDown"
    EventList onPointerUp_;    // "onPointerUp"
    bool pressed = false;      // a pointer is down on it
    int pointerId = 0;         // the last pointer that went down on it

    void addDownListener(std::function<void(const PointerEvent&)> f) { m_down.push_back(std::move(f)); }
    void addUpListener(std::function<void(const PointerEvent&)> f) { m_up.push_back(std::move(f)); }

    void describe(FieldVisitor& v) override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    std::vector<std::function<void(const PointerEvent&)>> m_down, m_up;
};

// A horizontal slider, minimum at the left. Setting the value from code (or
// a level, or a scenario's `set`) never fires onValueChanged; a pointer
// pressing or dragging it does, when the value changes.
class UiSlider final : public Component, public UiPointerDownHandler, public UiDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    Handle<UiRect> fillRect;    // stretched from the left to the value
    Handle<UiRect> handleRect;  // placed at the value
    EventList onValueChanged;   // authored calls; read the value from the slider

    void setValue(float v);           // no event
    void setValueAndNotify(float v);  // as a user's move: fires if it changed
    void SetValueAndNotify(float v) { setValueAndNotify(v); }
    float normalizedValue() const;
    void addListener(std::function<void(float)> f) { m_listeners.push_back(std::move(f)); }

    void describe(FieldVisitor& v) override;
    void onEnable() override { refreshVisuals(); }
    void lateUpdate() override { refreshVisuals(); }
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

private:
    float clampValue(float v) const;
    void fromPointer(const PointerEvent& e);
    void refreshVisuals();
    std::vector<std::function<void(float)>> m_listeners;
};

// A check box: a click flips isOn and fires onValueChanged; setting isOn from
// code does not.
class UiToggle final : public Component, public UiPointerClickHandler {
public:
    bool isOn = false;
    bool interactable = true;
    Handle<Entity> graphic;   // shown while on (the check mark)
    EventList onValueChanged;

    void setIsOn(bool on);
    void addListener(std::function<void(bool)> f) { m_listeners.push_back(std::move(f)); }

    void describe(FieldVisitor& v) override;
    void onEnable() override { setIsOn(isOn); }
    void onPointerClick(const PointerEvent& e) override;

private:
    std::vector<std::function<void(bool)>> m_listeners;
};

// The on-screen joystick. Its UiRect is the base; the radius is half its
// short side. A finger that goes down on it pulls the value towards the
// finger: (finger - centre) / radius, zero inside the dead zone, limited to
// length 1, so each axis reads in [-1, 1]. Release returns it to zero.
class UiJoystick final : public Component,
                         public UiPointerDownHandler,
                         public UiPointerUpHandler,
                         public UiDragHandler {
public:
    enum AxisOptions { Both = 0, HorizontalOnly = 1, VerticalOnly = 2 };

    float handleRange = 1.0f;  // how far the handle travels, in radii, [0, 1]
    float deadZone = 0.0f;     // lengths below it read zero, [0, 1)
    int axisOptions = Both;
    // Snapping turns an axis into -1, 0 or 1 by the eight directions: an axis
    // reads 0 when the pull is within 22.5 degrees of the other axis.
    bool snapX = false;
    bool snapY = false;
    Handle<UiRect> handle;  // a child anchored at the base's centre; follows the finger

    float Horizontal() const { return m_value.x; }
    float Vertical() const { return m_value.y; }
    Vec2 value() const { return m_value; }
    bool held() const { return m_pointer != kNoPointer; }

    // The value for a pull of `offset` (in radii from the centre) under the
    // current options.
    Vec2 valueFor(Vec2 offset) const;

    void describe(FieldVisitor& v) override;
    void onDisable() override { reset(); }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

private:
    static constexpr int kNoPointer = -1000;
    void follow(const PointerEvent& e);
    void reset();
    Vec2 m_value;
    int m_pointer = kNoPointer;
};

}  // namespace ah
