#include "menus/controls_panel.h"

#include "interfaces/action_bindings.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/ui_elements.h"

namespace ah {

namespace {

constexpr const char* kWaiting = "...";

}  // namespace

void ControlsPanel::describe(FieldVisitor& v) {
    v.field("panel", panel);
    v.field("actions", actions);
    v.field("keys", keys);
    v.field("pads", pads);
    v.field("prompt", prompt);
    v.field("waiting", waiting);
    v.method("Open", *this, &ControlsPanel::Open);
    v.method("Close", *this, &ControlsPanel::Close);
    v.method("Rebind", *this, &ControlsPanel::Rebind);
    v.method("ResetDefaults", *this, &ControlsPanel::ResetDefaults);
}

void ControlsPanel::start() {
    // Rebinding reads keys in Update, also while the window holds the game
    // under the in-level settings.
    world().runWhileHeld(*this);
    for (auto& a : actions)
        if (!actionFromName(a)) log::error(entity().path(), "#ControlsPanel: no action \"", a, "\"");
    refresh();
}

bool ControlsPanel::isOpen() const {
    const Entity* p = panel.get();
    return p && p->activeSelf();
}

void ControlsPanel::Open() {
    if (isOpen()) return;
    if (Entity* p = panel.get()) p->setActive(true);
    refresh();
}

void ControlsPanel::Close() {
    if (!isOpen()) return;
    stopWaiting();
    lateUpdate();
    if (Entity* p = panel.get()) p->setActive(false);
}

void ControlsPanel::Rebind(int row) {
    if (row < 0 || row >= static_cast<int>(actions.size()) || !actionFromName(actions[static_cast<size_t>(row)])) {
        log::warn(entity().path(), "#ControlsPanel: no row ", row);
        return;
    }
    // A second click on the waiting row gives up.
    if (waiting == row) {
        stopWaiting();
        return;
    }
    waiting = row;
    m_release = false;
    input(world()).setKeyCapture(true);
    if (Entity* p = prompt.get()) p->setActive(true);
    refresh();
}

void ControlsPanel::ResetDefaults() {
    stopWaiting();
    resetKeyBindings(world());
    refresh();
}

void ControlsPanel::update() {
    if (waiting < 0) return;
    auto key = input(world()).keyPressedThisFrame();
    if (!key) return;
    Action a = *actionFromName(actions[static_cast<size_t>(waiting)]);
    if (*key == Key::Escape && a != Action::Pause) {
        stopWaiting();
        return;
    }
    if (!rebindKey(world(), a, *key)) return;  // a walking key: keep waiting
    stopWaiting();
}

void ControlsPanel::lateUpdate() {
    if (!m_release) return;
    m_release = false;
    input(world()).setKeyCapture(false);
}

void ControlsPanel::onDisable() {
    stopWaiting();
    lateUpdate();  // no frame of this panel will end the capture now
}

void ControlsPanel::stopWaiting() {
    if (waiting < 0) return;
    waiting = -1;
    // The key that ended the wait is down this whole frame: the game must not
    // take it as a press, so the capture ends with the frame.
    m_release = true;
    if (Entity* p = prompt.get()) p->setActive(false);
    refresh();
}

void ControlsPanel::refresh() {
    const auto bound = boundKeys(world());
    for (size_t i = 0; i < actions.size(); ++i) {
        auto a = actionFromName(actions[i]);
        if (!a) continue;
        if (i < keys.size())
            keys[i].with([&](UiText& t) {
                std::string s = static_cast<int>(i) == waiting ? kWaiting : keyLabel(bound[static_cast<size_t>(*a)]);
                if (t.text != s) t.setText(s);
            });
        if (i < pads.size())
            pads[i].with([&](UiText& t) {
                std::string s = padLabel(actionInfo(*a).pad);
                if (t.text != s) t.setText(s);
            });
    }
}

}  // namespace ah
