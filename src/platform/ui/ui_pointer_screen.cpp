/*
 * Frees the pointer while a screen is up and lets the keys and a gamepad work its controls.
 * Enabling registers the screen with the input and UI systems, and release() undoes both. In
 * between, navigate() first repairs the focus, then turns axis changes into slider steps or focus
 * moves, then places the ring, and last handles submit or back. The focus and the ring are kept as
 * handles, which each method looks up afresh.
 */
#include "platform/ui/ui_pointer_screen.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/entity.h"
#include "platform/input/input.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_system.h"

namespace ah {

namespace {

// A control the keys can focus: showing, interactable and laid out.
bool focusable(Entity& e, UiScreenRect& rect) {
    if (!e.activeInHierarchy()) return false;
    bool any = false;
    if (auto* b = e.getComponent<UiButton>()) any |= uiInteractable(*b, b->interactable);
    if (auto* t = e.getComponent<UiToggle>()) any |= uiInteractable(*t, t->interactable);
    if (auto* s = e.getComponent<UiSlider>()) any |= uiInteractable(*s, s->interactable);
    if (!any) return false;
    Vec2 scale;
    // A control less than a pixel wide or high is refused, as the focus on it could not be seen.
    // Read `rect` only after a true result.
    return uiLayoutOf(e, rect, scale) && rect.w >= 1 && rect.h >= 1;
}

// Depth first, a parent before its children, so the front entry is the first control in the tree
// and ties in moveFocus() go to the earlier one. An inactive entity ends its whole branch.
void collect(Entity& e, std::vector<Entity*>& out) {
    if (!e.activeInHierarchy()) return;
    UiScreenRect r;
    if (focusable(e, r)) out.push_back(&e);
    for (Entity* c : e.children()) collect(*c, out);
}

// An entity counts as under itself, so a control on the screen's own entity qualifies.
bool under(const Entity& e, const Entity& root) {
    for (const Entity* p = &e; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Past half way on an axis: -1, 0 or 1.
int push(float v) { return v > 0.5f ? 1 : v < -0.5f ? -1 : 0; }

constexpr float kRingMargin = 10;  // reference units round the control
constexpr float kRingWidth = 6;

}  // namespace

void UiPointerScreen::describe(FieldVisitor& v) {
    v.field("first", first);
    v.field("cancel", cancel);
    v.field("navigation", navigation);
    v.field("padNavigation", padNavigation);
    v.getter("focused", [this] { return m_focus ? m_focus->path() : std::string(); });
}

void UiPointerScreen::onEnable() {
    m_up = true;
    input(world()).setPointerWanted(this, true);
    uiSystem(world()).addPointerScreen(*this);
    m_focus = {};
    // A push held from before the screen came up is not a move on it.
    InputSystem& in = input(world());
    m_lastX = push(in.getAxisRaw("Horizontal"));
    m_lastY = push(in.getAxisRaw("Vertical"));
}

void UiPointerScreen::onDisable() { release(); }
void UiPointerScreen::onDestroy() { release(); }

void UiPointerScreen::release() {
    // Disabling and destroying both end here; the flag lets the claims be given back once for each
    // onEnable().
    if (!m_up) return;
    m_up = false;
    input(world()).setPointerWanted(this, false);
    uiSystem(world()).removePointerScreen(*this);
    m_ring.with([](Entity& r) { r.setActive(false); });
}

void UiPointerScreen::navigate(bool padOnly) {
    InputSystem& in = input(world());
    // A pad-only screen shows no focus ring to a player with a mouse: it
    // answers the pad's A and B and nothing else.
    if (padOnly && !in.getPadButtonDown(PadButton::A) && !in.getPadButtonDown(PadButton::B)) return;
    std::vector<Entity*> controls;
    collect(entity(), controls);
    Entity* f = m_focus.get();
    UiScreenRect rect;
    // Checked again on each call, since the control may have been hidden, disabled or moved to
    // another tree in the meantime.
    if (!f || !under(*f, entity()) || !focusable(*f, rect)) {
        f = nullptr;
        for (const Handle<Entity>& h : first)
            if (Entity* e = h.get(); e && focusable(*e, rect)) {
                f = e;
                break;
            }
        // With no usable control f stays null: submit then does nothing, but back still works.
        if (!f && !controls.empty()) f = controls.front();
        m_focus = Handle<Entity>(f);
    }

    // The axes carry the keys too, which stay the game's on a pad-only screen.
    int x = padOnly ? m_lastX : push(in.getAxisRaw("Horizontal"));
    int y = padOnly ? m_lastY : push(in.getAxisRaw("Vertical"));
    // Only a change counts, so a held stick moves once: going from 0 to 0.8 gives x = 1 and dx =
    // 1, and the next frame at 0.8 gives dx = 0. Letting go gives x = 0, which is no move. On a
    // pad-only screen x equals m_lastX, so both steps are 0.
    int dx = x != m_lastX ? x : 0, dy = y != m_lastY ? y : 0;
    m_lastX = x;
    m_lastY = y;
    if (f && dx != 0) {
        if (auto* s = f->getComponent<UiSlider>(); s && uiInteractable(*s, s->interactable)) {
            // A slider from 0 to 5 moves by 0.5, or by 1 with whole numbers. Clearing dx
            // afterwards keeps the focus here even at the slider's ends; up and down still leave
            // it.
            float step = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) / 10.0f;
            s->setValueAndNotify(s->value + step * static_cast<float>(dx));
            dx = 0;
        }
    }
    // When both axes change in one frame, the vertical move wins.
    if (f && (dx != 0 || dy != 0)) moveFocus(dy != 0 ? Vec2{0, static_cast<float>(dy)} : Vec2{static_cast<float>(dx), 0});

    // moveFocus() may have changed the focus, and a press in the same frame goes to the new
    // control.
    f = m_focus.get();
    bool keys = !padOnly;
    bool submit = (keys && (in.getKeyDown(Key::Enter) || in.getKeyDown(Key::Space))) || in.getPadButtonDown(PadButton::A);
    bool back = (keys && in.getKeyDown(Key::Backspace)) || in.getPadButtonDown(PadButton::B);
    if (!padOnly) showRing();
    if (submit && f) {
        // The event reads as a down and a release on the same control. A button goes before a
        // toggle on one entity, and a slider takes no press.
        PointerEvent click;
        click.hit = Handle<Entity>(f);
        click.pressed = click.hit;
        if (auto* b = f->getComponent<UiButton>()) b->onPointerClick(click);
        else if (auto* t = f->getComponent<UiToggle>()) t->onPointerClick(click);
    } else if (back) {
        for (const Handle<UiButton>& h : cancel)
            if (UiButton* b = h.get(); b && b->entity().activeInHierarchy() && uiInteractable(*b, b->interactable)) {
                b->Click();
                break;
            }
    }
}

void UiPointerScreen::moveFocus(Vec2 dir) {
    Entity* f = m_focus.get();
    UiScreenRect from;
    if (!f || !focusable(*f, from)) return;
    std::vector<Entity*> controls;
    collect(entity(), controls);
    Vec2 c = from.center();
    Entity* best = nullptr;
    float bestScore = 0;
    for (Entity* e : controls) {
        UiScreenRect r;
        if (e == f || !focusable(*e, r)) continue;
        Vec2 d = r.center() - c;
        float along = d.x * dir.x + d.y * dir.y;
        // Drops whatever lies behind the focus or less than a pixel ahead of it.
        if (along < 1) continue;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Sideways distance costs double, so a control straight ahead beats a nearer one off the
        // line. Moving right, an offset of (100, 0) scores 100 and (60, 30) scores 60 + 2 * 30 =
        // 120, so the first wins.
        float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = e;
            bestScore = score;
        }
    }
    if (best) m_focus = Handle<Entity>(best);
}

void UiPointerScreen::showRing() {
    Entity* f = m_focus.get();
    Entity* ring = m_ring.get();
    if (!f) {
        if (ring) ring->setActive(false);
        return;
    }
    // One ring is built when first needed and then moved between controls. Its stretched anchors
    // and a sizeDelta of 20 put it 10 units outside on each side: a 200 x 60 control gets a 220 x
    // 80 ring.
    if (!ring) {
        World& w = world();
        ring = &w.createEntity("FocusRing", f);
        auto& r = ring->addComponent<UiRect>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {2 * kRingMargin, 2 * kRingMargin};
        // Four bars: top, bottom, left, right.
        const Vec2 mins[] = {{0, 1}, {0, 0}, {0, 0}, {1, 0}};
        const Vec2 maxs[] = {{1, 1}, {1, 0}, {0, 1}, {1, 1}};
        const Vec2 sizes[] = {{0, kRingWidth}, {0, kRingWidth}, {kRingWidth, 0}, {kRingWidth, 0}};
        // Each bar starts centred on its edge and is shifted inwards by half its width, so all 6
        // units lie inside the ring's rect.
        const Vec2 pos[] = {{0, -kRingWidth / 2}, {0, kRingWidth / 2}, {kRingWidth / 2, 0}, {-kRingWidth / 2, 0}};
        for (int i = 0; i < 4; ++i) {
            Entity& bar = w.createEntity("Bar", ring);
            auto& br = bar.addComponent<UiRect>();
            br.anchorMin = mins[i];
            br.anchorMax = maxs[i];
            br.sizeDelta = sizes[i];
            br.anchoredPosition = pos[i];
            auto& img = bar.addComponent<UiImage>();
            img.color = {1.0f, 0.92f, 0.55f, 0.95f};
            // The bars lie over the control as its descendants and would otherwise become the
            // pointer's hit in its place.
            img.raycastTarget = false;
        }
        m_ring = Handle<Entity>(ring);
    }
    if (ring->parent() != f) ring->setParent(f, false);
    ring->setActive(true);
}

}  // namespace ah
