/*
 * Builds a canvas with a title and three buttons in a world of its own, and turns button presses
 * into the callbacks the owner has set. Input arrives through pointer(), key() and pad(), which
 * write to that world's scripted input; frame() then steps the world so the buttons can react, and
 * draw() renders it. Call shown() whenever the screen comes up, because input state and focus
 * outlive the time it is hidden.
 */
#include "app/window/pause_screen.h"

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_pointer_screen.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/text_table.h"
#include "platform/ui/ui_system.h"

namespace ah {

namespace {

Entity& element(World& w, const char* name, Entity& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    Entity& e = w.createEntity(name, &parent);
    auto& r = e.addComponent<UiRect>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return e;
}

// Anchors from corner to corner with no extra size make the text fill its parent, so the parent
// alone decides where it sits.
UiText& label(World& w, Entity& parent, const char* text, int size) {
    Entity& e = element(w, "Label", parent, {0, 0}, {1, 1}, {}, {});
    auto& t = e.addComponent<UiText>();
    t.text = text;
    t.fontSize = size;
    t.color = {0.92f, 0.92f, 0.95f, 1};
    return t;
}

// Returns the button and passes its label back through labelText, which setLanguage() needs to
// rewrite the words later. The callers space y by 150, which leaves a gap of 40 between buttons
// 110 high.
UiButton& button(World& w, Entity& parent, const char* name, const char* text, float y, UiText*& labelText) {
    Entity& e = element(w, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {520, 110});
    auto& img = e.addComponent<UiImage>();
    img.shape = static_cast<int>(UiShape::RoundedRect);
    img.cornerRadius = 24;
    img.color = {0.16f, 0.17f, 0.22f, 0.95f};
    auto& b = e.addComponent<UiButton>();
    b.pressedColor = {0.7f, 0.7f, 0.75f, 1};
    labelText = &label(w, e, text, 48);
    return b;
}

}  // namespace

PauseScreen::PauseScreen() : m_world(std::make_unique<World>()) {
    World& w = *m_world;
    Entity& root = w.createEntity("PauseCanvas");
    auto& canvas = root.addComponent<Canvas>();
    canvas.referenceResolution = {1920, 1080};
    canvas.sortOrder = 1000;

    Entity& dim = element(w, "Dim", root, {0, 0}, {1, 1}, {}, {});
    dim.addComponent<UiImage>().color = {0, 0, 0, 0.6f};

    Entity& title = element(w, "Title", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 270}, {900, 160});
    m_titleText = &label(w, title, "PAUSED", 96);

    m_resume = &button(w, root, "Resume", "Resume", 80, m_resumeText);
    m_settings = &button(w, root, "Settings", "Settings", -70, m_settingsText);
    m_mainMenu = &button(w, root, "MainMenu", "Main menu", -220, m_mainMenuText);
    m_screen = &root.addComponent<UiPointerScreen>();
    m_screen->first = {Handle<Entity>(&m_resume->entity())};
    m_screen->cancel = {Handle<UiButton>(m_resume)};
    // The callback is looked up at the press, not now, so the owner can set or replace it after
    // construction. The test matters because calling an empty std::function throws.
    m_resume->addListener([this] {
        if (onResume) onResume();
    });
    m_settings->addListener([this] {
        if (onSettings) onSettings();
    });
    m_mainMenu->addListener([this] {
        if (onMainMenu) onMainMenu();
    });
}

PauseScreen::~PauseScreen() = default;

void PauseScreen::setLanguage(int language) {
    if (language < 0) return;
    std::vector<std::string> errors;
    auto table = loadTextTable("assets/text/pause.json", errors);
    for (auto& e : errors) log::error(e);
    const std::pair<const char*, UiText*> slots[] = {
        {"pause.title", m_titleText},
        {"pause.resume", m_resumeText},
        {"pause.settings", m_settingsText},
        {"pause.mainMenu", m_mainMenuText}};
    for (auto [key, text] : slots) {
        // A key without a line for this language is logged and its label keeps the text it had,
        // which may be from the language set before.
        if (const std::string* line = table->line(key, static_cast<size_t>(language))) text->setText(*line);
        else log::error("assets/text/pause.json has no key \"", key, "\"");
    }
}

void PauseScreen::setScreenSize(int width, int height) {
    if (auto* s = input(*m_world).scripted()) s->setScreenSize(width, height);
}

void PauseScreen::pointer(Vec2 position, bool down) {
    if (auto* s = input(*m_world).scripted()) {
        // The move comes before the button change, so a press or release counts at the new
        // position and not at the last one.
        s->moveMouseTo(position);
        s->setMouseButton(MouseButton::Left, down);
    }
}

void PauseScreen::key(Key k, bool down) {
    if (auto* s = input(*m_world).scripted()) s->setKey(k, down);
}

void PauseScreen::pad(PadButton b, bool down) {
    if (auto* s = input(*m_world).scripted()) s->setPadButton(b, down);
}

void PauseScreen::shown() {
    m_screen->resetFocus();
    auto* s = input(*m_world).scripted();
    if (!s) return;
    // A key or pad button that was down when the screen closed may have had its release sent
    // elsewhere. Without this it would still count as held, and a new press would not look like a
    // change.
    for (int k = 1; k < kKeyCount; ++k) s->setKey(static_cast<Key>(k), false);
    for (int b = 0; b < kPadButtonCount; ++b) s->setPadButton(static_cast<PadButton>(b), false);
}

void PauseScreen::frame(double dt) { m_world->frame(dt); }

void PauseScreen::draw(UiRenderer& ui, render::RenderServer& server) { ui.draw(*m_world, server); }

}  // namespace ah
