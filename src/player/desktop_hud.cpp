/*
 * Restyles one set of button entities for touch, keyboard or gamepad instead of swapping in
 * others. start() has save() record each entity's authored look, and build a hidden key cap where
 * an action is named; lateUpdate() then passes the look chosen by current() to apply() every
 * frame. In the desktop looks apply() lays everything out afresh each time, while in touch it acts
 * only on the frame the look changes, handing each record to restore(). The records hold plain
 * pointers taken once in start(), so the entities and components behind them must stay alive while
 * this component runs.
 */
#include "player/desktop_hud.h"

#include <algorithm>

#include "interfaces/action_bindings.h"
#include "platform/core/log.h"
#include "platform/ui/ui_elements.h"

namespace ah {

namespace {

constexpr Color kPill{0.06f, 0.06f, 0.08f, 0.66f};
constexpr Color kKeyCap{0.93f, 0.91f, 0.86f, 0.96f};
constexpr Color kKeyInk{0.08f, 0.08f, 0.1f, 1.0f};
constexpr Color kPadInk{1, 1, 1, 1};
constexpr float kCapHeight = 56;
constexpr float kCapInset = 10;  // from the pill's left edge
constexpr float kLabelGap = 16;  // between the cap and the label

// The width grows by 22 units per character but never drops below the cap's height: "E" gives 44,
// raised to 56, and "Shift" gives 132.
float capWidth(const std::string& text) {
    // Close enough for the caps' short words (one to five letters).
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so skipping them counts a two-byte
    // letter once.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return std::max(kCapHeight, 22.0f * static_cast<float>(n) + 22.0f);
}

// Buttons other than the four face buttons share one grey.
Color padColor(PadButton b) {
    switch (b) {
        case PadButton::A: return {0.30f, 0.68f, 0.32f, 1};
        case PadButton::B: return {0.82f, 0.28f, 0.26f, 1};
        case PadButton::X: return {0.26f, 0.46f, 0.86f, 1};
        case PadButton::Y: return {0.90f, 0.74f, 0.18f, 1};
        default: return {0.42f, 0.42f, 0.47f, 1};
    }
}

bool faceButton(PadButton b) {
    return b == PadButton::A || b == PadButton::B || b == PadButton::X || b == PadButton::Y;
}

void setRect(UiRect& r, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
}

}  // namespace

void DesktopHud::describe(FieldVisitor& v) {
    v.field("movement", movement);
    v.field("buttons", buttons);
    v.field("actions", actions);
    v.field("prompts", prompts);
    v.field("badges", badges);
    v.field("badgeActions", badgeActions);
    v.field("hintSize", hintSize);
    v.field("gap", gap);
    v.field("margin", margin);
}

// Takes the snapshot that restore() writes back, so it has to run before apply() first touches the
// entity. A missing rect, image or label leaves its pointer null, and the later steps skip that
// part.
DesktopHud::Saved DesktopHud::save(Entity& e, const std::string& action, bool badge) {
    Saved s;
    s.entity = &e;
    s.action = action;
    s.rect = e.getComponent<UiRect>();
    s.image = e.getComponent<UiImage>();
    if (s.rect) s.rectWas = {s.rect->anchorMin, s.rect->anchorMax, s.rect->pivot, s.rect->anchoredPosition, s.rect->sizeDelta};
    if (s.image) {
        s.shapeWas = s.image->shape;
        s.cornerWas = s.image->cornerRadius;
        s.spriteWas = s.image->sprite;
        s.colorWas = s.image->color;
    }
    // The first direct child with a UiText counts as the label; further texts are left alone.
    for (Entity* c : e.children()) {
        if (UiText* t = c->getComponent<UiText>()) {
            s.label = t;
            s.labelRect = c->getComponent<UiRect>();
            s.labelAlignWas = t->alignment;
            s.labelSizeWas = t->fontSize;
            s.labelWrapWas = t->wrap;
            if (s.labelRect)
                s.labelRectWas = {s.labelRect->anchorMin, s.labelRect->anchorMax, s.labelRect->pivot,
                                  s.labelRect->anchoredPosition, s.labelRect->sizeDelta};
            break;
        }
    }
    // An empty action means no cap at all. An unknown one is logged but still gets a cap, which
    // capText() fills with "?".
    if (!action.empty()) {
        if (!actionFromName(action)) log::error(entity().path(), "#DesktopHud: no action \"", action, "\" for ", e.path());
        Entity& cap = world().createEntity("KeyCap", &e);
        cap.addComponent<UiRect>();
        s.capImage = &cap.addComponent<UiImage>();
        // The cap lies over its button, so its image must not take the pointer from it.
        s.capImage->raycastTarget = false;
        s.capImage->shape = static_cast<int>(UiShape::RoundedRect);
        s.capImage->cornerRadius = 10;
        Entity& text = world().createEntity("Text", &cap);
        auto& tr = text.addComponent<UiRect>();
        // Stretched over the cap but 8 units narrower, which leaves 4 free on either side.
        setRect(tr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, 0});
        s.capText = &text.addComponent<UiText>();
        s.capText->fontSize = 32;
        s.capText->wrap = false;
        s.capText->bestFit = true;
        s.capText->minSize = 14;
        s.cap = &cap;
        cap.setActive(false);
    }
    (void)badge;
    return s;
}

void DesktopHud::start() {
    // With lists of unequal length only the pairs both can fill are used; the surplus entries keep
    // their authored look.
    const size_t n = std::min(buttons.size(), actions.size());
    if (buttons.size() != actions.size())
        log::error(entity().path(), "#DesktopHud: ", buttons.size(), " buttons but ", actions.size(), " actions");
    for (size_t i = 0; i < n; ++i)
        if (Entity* e = buttons[i].get()) m_buttons.push_back(save(*e, actions[i], false));
    // Prompts are saved with an empty action, so they never get a cap.
    for (auto& p : prompts)
        if (Entity* e = p.get()) m_prompts.push_back(save(*e, "", false));
    for (size_t i = 0; i < std::min(badges.size(), badgeActions.size()); ++i)
        if (Entity* e = badges[i].get()) m_badges.push_back(save(*e, badgeActions[i], true));
    m_started = true;
    // This makes the first apply() come out right: a touch start sees no change and leaves the
    // authored look alone, a desktop start styles everything.
    m_look = Look::Touch;  // as authored
    apply(current());
}

// Applied every frame because owners may show or hide a button, or the player rebind a key,
// without telling this component.
void DesktopHud::lateUpdate() {
    if (m_started) apply(current());
}

// The Android controller mode wins over whatever device was used last; without a Movement the
// device alone decides, and anything but a gamepad counts as keys.
DesktopHud::Look DesktopHud::current() const {
    const Movement* m = movement.get();
    if (m && m->controllerMode == ControllerMode::Android) return Look::Touch;
    return input(world()).lastDevice() == InputDevice::Gamepad ? Look::Pad : Look::Keys;
}

// Reads m_look, not a parameter, so apply() must store the new look before it measures or fills a
// cap. The key is looked up on each call, which is how a new binding reaches the cap.
std::string DesktopHud::capText(const std::string& action) const {
    auto a = actionFromName(action);
    if (!a) return "?";
    if (m_look == Look::Pad) return padLabel(actionInfo(*a).pad);
    return keyLabel(boundKey(world(), *a));
}

// Undoes what apply() changed and hides the cap. The label's wording and the entity's own active
// state are left out, since they belong to the button's owners.
void DesktopHud::restore(Saved& s) {
    if (s.rect) setRect(*s.rect, s.rectWas.anchorMin, s.rectWas.anchorMax, s.rectWas.pivot, s.rectWas.position, s.rectWas.size);
    if (s.image) {
        s.image->shape = s.shapeWas;
        s.image->cornerRadius = s.cornerWas;
        s.image->sprite = s.spriteWas;
        s.image->color = s.colorWas;
    }
    if (s.label) {
        s.label->alignment = s.labelAlignWas;
        s.label->fontSize = s.labelSizeWas;
        s.label->wrap = s.labelWrapWas;
    }
    if (s.labelRect)
        setRect(*s.labelRect, s.labelRectWas.anchorMin, s.labelRectWas.anchorMax, s.labelRectWas.pivot,
                s.labelRectWas.position, s.labelRectWas.size);
    if (s.cap && s.cap->activeSelf()) s.cap->setActive(false);
}

void DesktopHud::styleCap(Saved& s, Look look, bool badge) {
    if (!s.cap) return;
    std::string text = capText(s.action);
    // This runs every frame, so the text is set only when it differs.
    if (s.capText->text != text) s.capText->setText(text);
    float w = capWidth(text);
    auto* r = s.cap->getComponent<UiRect>();
    // A badge's cap is centred 8 units in from the button's lower left corner, so at 56 high it
    // reaches from 20 below the edge to 36 above it. In a pill it sits 10 from the left edge at
    // mid height.
    if (badge) setRect(*r, {0, 0}, {0, 0}, {0.5f, 0.5f}, {8, 8}, {w, kCapHeight});
    else setRect(*r, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {kCapInset, 0}, {w, kCapHeight});
    auto a = actionFromName(s.action);
    if (look == Look::Pad && a) {
        PadButton b = actionInfo(*a).pad;
        s.capImage->color = padColor(b);
        // A one-character label gives a cap of 56 by 56, so the circle comes out round.
        s.capImage->shape = static_cast<int>(faceButton(b) ? UiShape::Circle : UiShape::RoundedRect);
        s.capText->color = kPadInk;
    } else {
        s.capImage->color = kKeyCap;
        s.capImage->shape = static_cast<int>(UiShape::RoundedRect);
        s.capText->color = kKeyInk;
    }
    if (!s.cap->activeSelf()) s.cap->setActive(true);
}

void DesktopHud::apply(Look look) {
    // Compared before m_look is overwritten, or the return to touch would go unnoticed.
    const bool changed = look != m_look;
    m_look = look;
    if (look == Look::Touch) {
        // Restoring once, not every frame, leaves later changes to the buttons in touch mode
        // standing.
        if (!changed) return;
        for (auto& s : m_buttons) restore(s);
        for (auto& s : m_prompts) restore(s);
        for (auto& s : m_badges) restore(s);
        return;
    }
    // The column: only the buttons on offer, packed from the bottom.
    int row = 0;
    // The bottom slot. The first button takes row 0 whenever it is shown, so the prompts land on
    // its pill, and they keep this place while it is hidden.
    Vec2 usePosition{-margin.x, margin.y};
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        Saved& s = m_buttons[i];
        // A hidden button uses up no row, so those above it move down.
        if (!s.entity->activeSelf()) continue;
        // Anchored at the bottom right, so a negative x moves inwards. With the default sizes the
        // rows start at y 40, 128 and 216.
        Vec2 pos{-margin.x, margin.y + static_cast<float>(row) * (hintSize.y + gap)};
        if (i == 0) usePosition = pos;
        ++row;
        if (s.rect) setRect(*s.rect, {1, 0}, {1, 0}, {1, 0}, pos, hintSize);
        if (s.image) {
            s.image->sprite.clear();
            s.image->shape = static_cast<int>(UiShape::RoundedRect);
            s.image->cornerRadius = 18;
            // Keeps the authored hue but lifts a faint alpha to at least 0.66: 0.3 becomes 0.66,
            // 0.9 stays. Starting from colorWas keeps repeated frames from adding up.
            s.image->color = Color{s.colorWas.r, s.colorWas.g, s.colorWas.b, std::max(s.colorWas.a, kPill.a)};
        }
        // Measures the same text styleCap() will show, so the label starts clear of the cap. For
        // "E" left is 10 + 56 + 16 = 82.
        float capW = s.cap ? capWidth(capText(s.action)) : 0;
        float left = s.cap ? kCapInset + capW + kLabelGap : kLabelGap;
        if (s.label) {
            s.label->alignment = s.cap ? UiText::MiddleLeft : UiText::MiddleCenter;
            s.label->fontSize = 34;
            s.label->wrap = false;
        }
        // Fills the space from left to 16 short of the right edge. With left at 82 the offset is
        // 33 and the width 330 - 98 = 232, which spans 82 to 314.
        if (s.labelRect)
            setRect(*s.labelRect, {0, 0}, {1, 1}, {0.5f, 0.5f}, {(left - kLabelGap) / 2, 0}, {-(left + kLabelGap), 0});
        styleCap(s, look, false);
    }
    // Each prompt reaches 6 units past the use pill on all sides, hence the shifted corner and the
    // extra 12 in size.
    for (auto& s : m_prompts) {
        if (s.rect)
            setRect(*s.rect, {1, 0}, {1, 0}, {1, 0}, {usePosition.x + 6, usePosition.y - 6},
                    {hintSize.x + 12, hintSize.y + 12});
        if (s.image) {
            s.image->sprite.clear();
            s.image->shape = static_cast<int>(UiShape::RoundedRect);
            s.image->cornerRadius = 22;
            // Scaled from the saved alpha, not the current one, or the glow would fade further
            // every frame.
            s.image->color = Color{s.colorWas.r, s.colorWas.g, s.colorWas.b, s.colorWas.a * 0.4f};
        }
    }
    // Badges get only a cap; their own rect and image are not restyled.
    for (auto& s : m_badges) styleCap(s, look, true);
}

}  // namespace ah
