/*
 * Implements the canvas scale, the text layout cache and the interactive controls of the UI.
 * Controls receive pointer events, ask uiInteractable() whether they may react, and turn the
 * pointer's position into a value through the pixel rectangle that uiLayoutOf() reports. They
 * update their own state first, then invoke the serialised event and after it the listeners added
 * from code. Listener lists are copied before the calls, so a callback may add to them.
 */
#include "platform/ui/ui_elements.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_system.h"

namespace ah {

// --- Canvas ---------------------------------------------------------------

float Canvas::scaleFor(float screenWidth, float screenHeight) const {
    if (scaleMode == ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    float rw = referenceResolution.x > 0 ? referenceResolution.x : 1920.0f;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : 1080.0f;
    float w = std::max(screenWidth, 1.0f), h = std::max(screenHeight, 1.0f);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps the factor fair when the aspect differs a lot.
    float lw = std::log2(w / rw), lh = std::log2(h / rh);
    // At m = 0.5, twice the reference width and half its height give 2^((1 - 1) / 2) = 1, where a
    // plain average of 2 and 0.5 would give 1.25.
    return std::exp2(lw + (lh - lw) * m);
}

void Canvas::describe(FieldVisitor& v) {
    v.field("referenceResolution", referenceResolution);
    v.field("scaleMode", scaleMode);
    v.field("matchWidthOrHeight", matchWidthOrHeight);
    v.field("scaleFactor", scaleFactor);
    v.field("sortOrder", sortOrder);
}

void Canvas::onEnable() {
    uiSystem(world()).addCanvas(*this);
    m_registered = true;
}

void Canvas::onDisable() {
    // m_registered makes a disable without a matching enable do nothing.
    if (!m_registered) return;
    uiSystem(world()).removeCanvas(*this);
    m_registered = false;
}

// --- UiRect, UiGroup --------------------------------------------------------

UiScreenRect UiRect::screenRect() const {
    UiScreenRect r;
    Vec2 s;
    uiLayoutOf(entity(), r, s);
    return r;
}

Vec2 UiRect::pixelScale() const {
    UiScreenRect r;
    Vec2 s;
    uiLayoutOf(entity(), r, s);
    return s;
}

void UiRect::describe(FieldVisitor& v) {
    v.field("anchorMin", anchorMin);
    v.field("anchorMax", anchorMax);
    v.field("pivot", pivot);
    v.field("anchoredPosition", anchoredPosition);
    v.field("sizeDelta", sizeDelta);
}

void UiGroup::describe(FieldVisitor& v) {
    v.field("alpha", alpha_);
    v.field("interactable", interactable);
    v.field("blocksRaycasts", blocksRaycasts);
}

// Walks from the component's own entity up to the nearest canvas; one enabled group with
// interactable off on the way is enough to refuse input. Groups on the canvas entity still count,
// because the break comes after they are tested, while groups above it do not.
bool uiInteractable(const Component& c, bool ownFlag) {
    if (!ownFlag || !c.isActiveAndEnabled()) return false;
    for (const Entity* e = &c.entity(); e; e = e->parent()) {
        for (UiGroup* g : e->getComponents<UiGroup>())
            if (g->enabled() && !g->interactable) return false;
        if (e->getComponent<Canvas>()) break;
    }
    return true;
}

// --- graphics -------------------------------------------------------------

void UiImage::describe(FieldVisitor& v) {
    v.field("color", color);
    v.field("raycastTarget", raycastTarget);
    v.field("sprite", sprite);
    v.field("shape", shape);
    v.field("cornerRadius", cornerRadius);
    v.getter("alpha", [this] { return color.a; });  // what fades drive, for scenarios
}

void UiText::describe(FieldVisitor& v) {
    v.field("text", text);
    v.field("fontSize", fontSize);
    v.field("color", color);
    v.field("alignment", alignment);
    v.field("wrap", wrap);
    v.field("bestFit", bestFit);
    v.field("minSize", minSize);
    v.field("lineSpacing", lineSpacing);
    v.field("language", language);
    v.field("raycastTarget", raycastTarget);
}

// Builds a style in pixels from the fields and lays the text out again only when the key, the
// atlas or the atlas generation differs from the stored ones. The returned reference is to
// m_layout, so a later call can change what it shows.
const ui::TextLayout& UiText::layout(const ui::FontLibrary& fonts, ui::GlyphAtlas& atlas, Vec2 boxPixels,
                                     float pixelsPerUnit) {
    ui::TextStyle st;
    st.pixelSize = std::clamp(std::round(float(fontSize) * pixelsPerUnit), 1.0f, float(ui::kMaxGlyphPixelSize));
    st.boxWidth = std::max(boxPixels.x, 0.0f);
    st.boxHeight = std::max(boxPixels.y, 0.0f);
    st.wrap = wrap;
    st.lineSpacing = lineSpacing > 0 ? lineSpacing : 1.0f;
    // Alignments run row by row from the top left: 5 gives column 5 % 3 = 2, Right, and row 5 / 3
    // = 1, Middle.
    int a = std::clamp(alignment, 0, 8);
    st.hAlign = static_cast<ui::HAlign>(a % 3);
    st.vAlign = static_cast<ui::VAlign>(a / 3);
    st.bestFit = bestFit;
    st.minPixelSize = std::max(1.0f, std::round(float(minSize) * pixelsPerUnit));
    st.language = language;

    // The key covers each style value set above. A new style setting must be added here too, or
    // changing it would keep showing the old layout.
    std::string key = text;
    key += '\x1f';
    for (float f : {st.pixelSize, st.boxWidth, st.boxHeight, st.lineSpacing, st.minPixelSize}) key += std::to_string(f) + ",";
    key += std::to_string(a) + (wrap ? "w" : "-") + (bestFit ? "b" : "-") + language;
    if (key != m_cacheKey || m_cacheAtlas != &atlas || m_layout.isStale(atlas)) {
        m_layout = ui::layoutText(fonts, atlas, text, st);
        m_cacheKey = std::move(key);
        m_cacheAtlas = &atlas;
    }
    return m_layout;
}

// --- UiButton -------------------------------------------------------------

void UiButton::describe(FieldVisitor& v) {
    v.field("interactable", interactable);
    v.field("onClick", onClick);
    v.field("normalColor", normalColor);
    v.field("pressedColor", pressedColor);
    v.field("disabledColor", disabledColor);
    v.method("Click", *this, &UiButton::Click);
}

// Does not check interactable itself; onPointerClick() does that before calling it, so a direct
// call fires regardless.
void UiButton::Click() {
    onClick.invoke();
    auto listeners = m_listeners;  // a listener may add another
    for (auto& f : listeners) f();
}

Color UiButton::currentTint() const {
    if (!uiInteractable(*this, interactable)) return disabledColor;
    return m_pressed ? pressedColor : normalColor;
}

void UiButton::onPointerDown(const PointerEvent&) {
    if (uiInteractable(*this, interactable)) m_pressed = true;
}

// Clears the press without asking uiInteractable(), so a button disabled while held does not come
// back looking pressed.
void UiButton::onPointerUp(const PointerEvent&) { m_pressed = false; }

void UiButton::onPointerClick(const PointerEvent&) {
    if (uiInteractable(*this, interactable)) Click();
}

// --- UiPointerHandler -------------------------------------------------------

void UiPointerHandler::describe(FieldVisitor& v) {
    v.field("onPointerDown", onPointerDown_);
    v.field("onPointerUp", onPointerUp_);
    v.field("pressed", pressed);
    v.field("pointerId", pointerId);
}

void UiPointerHandler::onPointerDown(const PointerEvent& e) {
    // The state is set before the callbacks run, so handlers that read pressed or pointerId see
    // this event's values.
    pressed = true;
    pointerId = e.pointerId;
    onPointerDown_.invoke();
    auto fs = m_down;
    for (auto& f : fs) f(e);
}

void UiPointerHandler::onPointerUp(const PointerEvent& e) {
    pressed = false;
    onPointerUp_.invoke();
    auto fs = m_up;
    for (auto& f : fs) f(e);
}

// --- UiSlider -------------------------------------------------------------

void UiSlider::describe(FieldVisitor& v) {
    v.field("minValue", minValue);
    v.field("maxValue", maxValue);
    v.field("value", value);
    v.field("wholeNumbers", wholeNumbers);
    v.field("interactable", interactable);
    v.field("fillRect", fillRect);
    v.field("handleRect", handleRect);
    v.field("onValueChanged", onValueChanged);
    v.method("SetValueAndNotify", *this, &UiSlider::SetValueAndNotify);
}

// The bounds are sorted first because std::clamp needs lo <= hi, so minValue may exceed maxValue.
// NaN and infinities become the lower bound.
float UiSlider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void UiSlider::setValue(float v) {
    value = clampValue(v);
    refreshVisuals();
}

// Compares after clamping and rounding, so a drag within one whole-number step raises no event.
// The value and visuals are updated before the callbacks, which may read them.
void UiSlider::setValueAndNotify(float v) {
    float nv = clampValue(v);
    if (nv == value) return;
    value = nv;
    refreshVisuals();
    onValueChanged.invoke();
    auto fs = m_listeners;
    for (auto& f : fs) f(value);
}

// A reversed range works too: with minValue 10, maxValue 0 and value 2.5 the result is -7.5 / -10
// = 0.75. Equal bounds return early to avoid dividing by zero.
float UiSlider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((clampValue(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void UiSlider::fromPointer(const PointerEvent& e) {
    if (!uiInteractable(*this, interactable)) return;
    UiScreenRect r;
    Vec2 s;
    if (!uiLayoutOf(entity(), r, s) || r.w <= 0) return;
    // For a rectangle 200 pixels wide at x = 100, a pointer at 150 gives t = 0.25; on a range of 0
    // to 10 that is 2.5, or 3 with wholeNumbers. The clamp lets a drag run past the ends.
    float t = std::clamp((e.position.x - r.x) / r.w, 0.0f, 1.0f);
    setValueAndNotify(minValue + (maxValue - minValue) * t);
}

void UiSlider::onPointerDown(const PointerEvent& e) { fromPointer(e); }
void UiSlider::onDrag(const PointerEvent& e) { fromPointer(e); }

// The fill is anchored from the left edge to n, while the handle gets both anchors at n and so
// moves without stretching.
void UiSlider::refreshVisuals() {
    float n = normalizedValue();
    if (UiRect* f = fillRect.get()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = n;
    }
    if (UiRect* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = n;
}

// --- UiToggle -------------------------------------------------------------

void UiToggle::describe(FieldVisitor& v) {
    v.field("isOn", isOn);
    v.field("interactable", interactable);
    v.field("graphic", graphic);
    v.field("onValueChanged", onValueChanged);
}

// Sets the state and the graphic without raising onValueChanged; onPointerClick() does the
// notifying.
void UiToggle::setIsOn(bool on) {
    isOn = on;
    if (Entity* g = graphic.get()) g->setActive(on);
}

void UiToggle::onPointerClick(const PointerEvent&) {
    if (!uiInteractable(*this, interactable)) return;
    setIsOn(!isOn);
    onValueChanged.invoke();
    auto fs = m_listeners;
    for (auto& f : fs) f(isOn);
}

// --- UiJoystick -----------------------------------------------------------

void UiJoystick::describe(FieldVisitor& v) {
    v.field("handleRange", handleRange);
    v.field("deadZone", deadZone);
    v.field("axisOptions", axisOptions);
    v.field("snapX", snapX);
    v.field("snapY", snapY);
    v.field("handle", handle);
}

// offset is measured in stick radii, 1 at the rim. The unused axis is dropped before the length is
// taken, so sideways motion cannot carry a one-axis stick out of its dead zone.
Vec2 UiJoystick::valueFor(Vec2 offset) const {
    Vec2 v = offset;
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
    if (axisOptions == HorizontalOnly) v.y = 0;
    if (axisOptions == VerticalOnly) v.x = 0;
    float m = v.length();
    if (m <= std::max(deadZone, 0.0f) || m == 0) return {};
    if (m > 1) {
        v = v * (1.0f / m);
        m = 1;
    }
    // A snapped axis counts as pushed once the direction is at least 22.5 degrees away from the
    // other axis, giving eight equal sectors when both snap. For (0.9, 0.3) the length is about
    // 0.95 and k about 0.36, so the result is (1, 0); (0.6, 0.6) gives (1, 1).
    const float k = std::sin(22.5f * 3.14159265f / 180.0f) * m;
    auto snap = [&](float c) { return std::fabs(c) < k ? 0.0f : (c > 0 ? 1.0f : -1.0f); };
    Vec2 out = v;
    if (snapX) out.x = snap(v.x);
    if (snapY) out.y = snap(v.y);
    out.x = std::clamp(out.x, -1.0f, 1.0f);
    out.y = std::clamp(out.y, -1.0f, 1.0f);
    return out;
}

void UiJoystick::follow(const PointerEvent& e) {
    UiScreenRect r;
    Vec2 s;
    if (!uiLayoutOf(entity(), r, s)) return;
    float radius = std::min(r.w, r.h) * 0.5f;
    if (radius <= 0) return;
    m_value = valueFor((e.position - r.center()) * (1.0f / radius));
    if (UiRect* h = handle.get()) {
        // Converts pixels to layout units: a radius of 100 at scale 2 is 50 units, and handleRange
        // 0.5 then moves the handle 25 units for a value of 1.
        float unitsPerRadius = s.x != 0 ? radius / std::fabs(s.x) : 0;
        h->anchoredPosition = m_value * (unitsPerRadius * std::clamp(handleRange, 0.0f, 1.0f));
    }
}

// Recentres the stick and puts kNoPointer back, so that the next press can claim it.
void UiJoystick::reset() {
    m_value = {};
    m_pointer = kNoPointer;
    if (UiRect* h = handle.get()) h->anchoredPosition = {};
}

void UiJoystick::onPointerDown(const PointerEvent& e) {
    if (held()) return;  // the first finger owns the stick
    m_pointer = e.pointerId;
    follow(e);
}

void UiJoystick::onDrag(const PointerEvent& e) {
    if (e.pointerId == m_pointer) follow(e);
}

void UiJoystick::onPointerUp(const PointerEvent& e) {
    if (e.pointerId == m_pointer) reset();
}

}  // namespace ah
