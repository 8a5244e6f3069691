/*
 * Reads a snapshot of the teacher from the game world and shows it two ways: as debug lines in the
 * scene and as text on a panel. The panel lives in a private world built once by the constructor,
 * and draw() only rewrites its text, steps that world and draws it. The helpers above the class
 * turn points, rings and the sight cone into single debug lines.
 */
#include "app/window/debug_overlay.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "interfaces/teacher_debug.h"
#include "platform/input/input.h"
#include "platform/render/render_server.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_renderer.h"

namespace ah {

namespace {

// These colours are named in words by the legend at the end of draw(), so a change here needs the
// same change there.
const Color kPath{1.0f, 0.9f, 0.2f, 1};
const Color kCorner{1.0f, 0.55f, 0.1f, 1};
const Color kEnd{0.3f, 1.0f, 0.4f, 1};
const Color kSent{1.0f, 0.3f, 0.9f, 1};

Color coneColour(const std::string& state) {
    if (state == "chase") return {1.0f, 0.2f, 0.15f, 0.9f};
    if (state == "walk" || state == "search") return {1.0f, 0.65f, 0.2f, 0.9f};
    return {0.3f, 0.8f, 1.0f, 0.9f};
}

// The upright stroke starts at the point and rises by twice the radius, so the marker stands on
// the spot instead of being centred on it.
void cross(render::RenderServer& s, Vec3 p, float r, Color c) {
    s.debugLine(p + Vec3{-r, 0, 0}, p + Vec3{r, 0, 0}, c);
    s.debugLine(p + Vec3{0, 0, -r}, p + Vec3{0, 0, r}, c);
    s.debugLine(p, p + Vec3{0, r * 2, 0}, c);
}

// A circle of `n` segments about `centre` in the plane spanned by `u` and `v` (unit).
void ring(render::RenderServer& s, Vec3 centre, Vec3 u, Vec3 v, float r, Color c, int n = 24) {
    Vec3 prev = centre + u * r;
    for (int i = 1; i <= n; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(n) * 2.0f * kPi;
        Vec3 p = centre + (u * std::cos(a) + v * std::sin(a)) * r;
        s.debugLine(prev, p, c);
        prev = p;
    }
}

// Draws nothing when the angle or the range is zero or less, since there is no cone to show.
void cone(render::RenderServer& s, const TeacherDebugView& t) {
    if (t.fieldOfView <= 0 || t.sightRange <= 0) return;
    Vec3 f = t.eyeForward.normalized();
    // Looking almost straight up or down, the forward vector is nearly parallel to up and their
    // cross product shrinks towards zero, so the right axis is used instead.
    Vec3 u = std::fabs(f.y) < 0.99f ? cross(Vec3::up(), f).normalized() : Vec3::right();
    Vec3 v = cross(f, u).normalized();
    float half = t.fieldOfView * 0.5f * kDegToRad;
    // The rim is placed so that the slanted edges are exactly the sight range long. With 90
    // degrees and 10 units, half is 45 degrees and both the distance to the base and its radius
    // come to about 7.07.
    float along = t.sightRange * std::cos(half), radius = t.sightRange * std::sin(half);
    Color c = coneColour(t.state);
    Vec3 base = t.eye + f * along;
    ring(s, base, u, v, radius, c);
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) / 8.0f * 2.0f * kPi;
        s.debugLine(t.eye, base + (u * std::cos(a) + v * std::sin(a)) * radius, c);
    }
    // The centre line runs the full range and so pokes out past the flat base, by about 2.93 units
    // in the 90 degree, 10 unit case.
    s.debugLine(t.eye, t.eye + f * t.sightRange, {c.r, c.g, c.b, 0.5f});
}

std::string fmt(Vec3 p) {
    char b[64];
    std::snprintf(b, sizeof b, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return b;
}

}  // namespace

DebugOverlay::DebugOverlay() : m_world(std::make_unique<World>()) {
    World& w = *m_world;
    Entity& root = w.createEntity("DebugCanvas");
    auto& canvas = root.addComponent<Canvas>();
    canvas.referenceResolution = {1920, 1080};
    canvas.sortOrder = 900;
    Entity& panel = w.createEntity("Panel", &root);
    auto& r = panel.addComponent<UiRect>();
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.anchoredPosition = {24, 24};
    r.sizeDelta = {980, 250};
    panel.addComponent<UiImage>().color = {0, 0, 0, 0.6f};
    Entity& label = w.createEntity("Text", &panel);
    auto& lr = label.addComponent<UiRect>();
    lr.anchorMin = {0, 0};
    lr.anchorMax = {1, 1};
    lr.sizeDelta = {-32, -24};
    // A plain pointer into the panel's world, usable only as long as m_world lives.
    m_text = &label.addComponent<UiText>();
    m_text->fontSize = 30;
    m_text->alignment = 0;
    m_text->color = {0.95f, 0.95f, 0.9f, 1};
}

DebugOverlay::~DebugOverlay() = default;

void DebugOverlay::setScreenSize(int width, int height) {
    if (auto* s = input(*m_world).scripted()) s->setScreenSize(width, height);
}

const std::string& DebugOverlay::panelText() const { return m_text->text; }

void DebugOverlay::draw(World& game, render::RenderServer& server, UiRenderer& ui) {
    std::string text = "debug (F3)   ";
    if (const ITeacherDebug* teacher = game.findComponent<ITeacherDebug>()) {
        TeacherDebugView t = teacher->debugView();
        char b[160];
        std::snprintf(b, sizeof b, "teacher: %s   speed %.1f   at %s\n", t.state.c_str(), t.speed,
                      fmt(t.position).c_str());
        text += b;
        if (t.hasPath) {
            std::snprintf(b, sizeof b, "path: %.1f to go, %d corners, ends at %s\n", t.remainingDistance,
                          static_cast<int>(t.corners.size()), fmt(t.destination).c_str());
            text += b;
            // Starting from her position joins her to the first corner. With no corners no path
            // line is drawn, only the cross at the destination.
            Vec3 prev = t.position;
            for (const Vec3& c : t.corners) {
                server.debugLine(prev, c, kPath);
                cross(server, c, 0.25f, kCorner);
                prev = c;
            }
            cross(server, t.destination, 0.6f, kEnd);
        } else {
            text += "path: none\n";
        }
        if (t.sent) {
            text += "last sent to: " + fmt(t.lastSent) + "\n";
            cross(server, t.lastSent, 0.9f, kSent);
            ring(server, t.lastSent, Vec3::right(), Vec3::forward(), 0.9f, kSent, 16);
        } else {
            text += "last sent to: nowhere yet\n";
        }
        std::snprintf(b, sizeof b, "sight: %.0f degrees, %.0f units", t.fieldOfView, t.sightRange);
        text += b;
        cone(server, t);
        // Drawn even when cone() returns early, so her state can still be read from the ring's
        // colour.
        ring(server, t.position + Vec3{0, 0.05f, 0}, Vec3::right(), Vec3::forward(), 0.5f, coneColour(t.state), 16);
    } else {
        text += "no teacher in this scene";
    }
    text += "\nyellow path, orange corners, green end, pink last noise";
    m_text->text = text;
    // A fixed step, so the panel's world advances the same amount per draw whatever the game's
    // clock does. The text is set first so that this step and the draw after it work with the new
    // text.
    m_world->frame(1.0 / 60.0);
    ui.draw(*m_world, server);
}

}  // namespace ah
