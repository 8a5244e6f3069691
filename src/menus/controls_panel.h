// The Controls panel: every desktop action with its key (and its gamepad
// button beside it); clicking a row's key waits for the next key pressed and
// binds it (the action that held that key takes the row's old one). Escape
// cancels the wait (on the pause row it binds Escape back); the walking keys
// are refused and the row keeps waiting. "Reset" restores every default. The
// bindings live in the store (interfaces/action_bindings.h), so they hold in
// every scene and after a restart.
//
// While a row waits the game's key bindings answer nothing (the input
// system's key capture), so the key pressed binds and does nothing else. The
// panel's UiPointerScreen frees the cursor while it is open.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class UiText;

class ControlsPanel : public Component {
public:
    Handle<Entity> panel;                // inactive while closed
    std::vector<std::string> actions;    // the rows' actions ("Use", ...)
    std::vector<Handle<UiText>> keys;    // each row's key label
    std::vector<Handle<UiText>> pads;    // each row's gamepad button
    Handle<Entity> prompt;               // "Press a key", shown while a row waits
    int waiting = -1;                    // the row waiting for its key (read-only)

    void Open();
    void Close();
    void Rebind(int row);
    void ResetDefaults();
    bool isOpen() const;

    void describe(FieldVisitor& v) override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;

private:
    void refresh();
    void stopWaiting();
    bool m_release = false;  // end the key capture with this frame
};

}  // namespace ah
