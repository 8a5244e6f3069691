// The HUD's look by the device in play. In the touch controller mode the
// action buttons are the large authored circles. With a keyboard and mouse
// they give way to compact hints in a column at the bottom right: a pill per
// button on offer, its key cap (the player's current binding) and its label;
// with a gamepad in use the cap is the pad's button, coloured as on the pad.
// The buttons stay the same objects (shown and hidden by their owners, their
// labels written by the level's texts), so a key still clicks exactly what a
// finger would; only their rects and looks change, and go back to the
// authored ones in touch mode.
//
// The use prompts (the rings of the puzzles round the use button) follow the
// use hint as a glow over its pill. Badges put a key cap on a button that
// keeps its own look and place (the hint button).
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/fields/field.h"
#include "platform/input/input.h"
#include "player/movement.h"

namespace ah {

class UiImage;
class UiRect;
class UiText;

class DesktopHud : public Component {
public:
    enum class Look { Touch, Keys, Pad };

    Handle<Movement> movement;  // its controller mode tells touch from desktop
    // The action buttons, bottom to top of the column, and the action each
    // one's key cap shows ("Use", "PickUp", ...; "" for none).
    std::vector<Handle<Entity>> buttons;
    std::vector<std::string> actions;
    std::vector<Handle<Entity>> prompts;  // follow buttons[0] (the use button)
    std::vector<Handle<Entity>> badges;
    std::vector<std::string> badgeActions;

    // Reference units: pill size, gap between pills, margin from the corner.
    Vec2 hintSize{330, 74};
    float gap = 14;
    Vec2 margin{40, 40};

    Look look() const { return m_look; }
    // The cap text of an action in the look now ("E", "Shift", "A", "RT").
    std::string capText(const std::string& action) const;

    void describe(FieldVisitor& v) override;
    void start() override;
    void lateUpdate() override;

private:
    struct RectState {
        Vec2 anchorMin, anchorMax, pivot, position, size;
    };
    struct Saved {
        Entity* entity = nullptr;
        UiRect* rect = nullptr;
        UiImage* image = nullptr;
        UiRect* labelRect = nullptr;
        UiText* label = nullptr;
        Entity* cap = nullptr;
        UiImage* capImage = nullptr;
        UiText* capText = nullptr;
        RectState rectWas, labelRectWas;
        int shapeWas = 0, labelAlignWas = 0, labelSizeWas = 0;
        bool labelWrapWas = true;
        float cornerWas = 0;
        std::string spriteWas;
        Color colorWas;
        std::string action;
    };

    Saved save(Entity& e, const std::string& action, bool badge);
    void apply(Look look);
    void restore(Saved& s);
    void styleCap(Saved& s, Look look, bool badge);
    Look current() const;

    std::vector<Saved> m_buttons;
    std::vector<Saved> m_prompts;
    std::vector<Saved> m_badges;
    bool m_started = false;
    Look m_look = Look::Touch;
};

}  // namespace ah
