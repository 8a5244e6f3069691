// The UI drawn on a real offscreen GL context: a rounded button and a Hindi
// label reach the framebuffer where the layout puts them.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_shapes.h"
#include "platform/ui/ui_system.h"

using namespace ah;
using namespace ah::render;
using namespace ah::render::test;

namespace {

constexpr int kW = 640, kH = 360;

// Equal minimum and maximum anchors pin the element to one point of its parent, so sizeDelta is
// its full size rather than a margin. Position and size are in canvas units, before the screen
// scale.
Entity& element(World& w, const char* name, Entity& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    Entity& e = w.createEntity(name, &parent);
    auto& r = e.addComponent<UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return e;
}

// Pixel at a UI point (origin bottom-left).
Pixel at(const Image& img, float x, float y) { return pixelAt(img, int(x), kH - 1 - int(y)); }

int brightPixels(const Image& img, UiScreenRect r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x)
            if (at(img, float(x), float(y)).sum() > 600) ++n;
    return n;
}

}  // namespace

TEST(UiShapes, CircleAndRingCoverage) {
    Image c = makeUiShapeImage(UiShape::Circle, 64);
    Image r = makeUiShapeImage(UiShape::Ring, 64);
    // Four bytes per pixel with alpha last, rows stored one after another.
    auto alpha = [](const Image& i, int x, int y) { return i.pixels[(size_t(y) * i.width + x) * 4 + 3]; };
    EXPECT_EQ(alpha(c, 32, 32), 255);
    EXPECT_EQ(alpha(c, 0, 0), 0);
    EXPECT_EQ(alpha(c, 32, 1), 255) << "the circle reaches the edge";
    EXPECT_EQ(alpha(r, 32, 32), 0) << "a ring is hollow";
    EXPECT_EQ(alpha(r, 32, 3), 255);
    EXPECT_TRUE(makeUiShapeImage(UiShape::Rect, 4).consistent()) << "sizes are clamped to a usable image";
}

TEST(UiRender, ButtonAndHindiLabelReachTheFramebuffer) {
    auto window = openTestWindow(GlApi::Desktop33, kW, kH);
    ASSERT_TRUE(window) << "no GL context";
    RenderServer rs(*window);
    ASSERT_TRUE(rs.init());

    World world;
    // The scripted size has to match the window and be set before the first frame, because the
    // canvas scale is derived from it.
    input(world).scripted()->setScreenSize(kW, kH);
    Entity& root = world.createEntity("HUD");
    auto& canvas = root.addComponent<Canvas>();
    canvas.referenceResolution = {1280, 720};
    // Zero matches by width: 640 / 1280 = 0.5.
    canvas.matchWidthOrHeight = 0;  // half scale on this screen

    Entity& button = element(world, "Use", root, {0.5f, 0.5f}, {-200, 0}, {400, 200});
    auto& img = button.addComponent<UiImage>();
    img.color = {0.9f, 0.1f, 0.1f, 1};
    img.shape = int(UiShape::RoundedRect);
    img.cornerRadius = 40;
    button.addComponent<UiButton>();

    Entity& label = element(world, "Label", root, {0.5f, 0.5f}, {250, 0}, {500, 160});
    auto& txt = label.addComponent<UiText>();
    txt.text = "पीली कुंजी";
    txt.fontSize = 64;
    txt.color = {1, 1, 1, 1};
    world.frame();

    UiRenderer ui;
    // The order matters: world.frame() first so the changes are laid out, then draw, then
    // renderFrame, and only then is the picture read back.
    ui.draw(world, rs);
    rs.renderFrame(nullptr);
    Image shot = rs.readPixels();
    ASSERT_EQ(shot.width, kW);

    UiScreenRect b = button.getComponent<UiRect>()->screenRect();
    // The centre is 320 - 200 * 0.5 = 220 across and 180 up, and the size halves to 200 by 100, so
    // the lower left corner is (120, 130).
    EXPECT_EQ(b, (UiScreenRect{120, 130, 200, 100}));
    Pixel inside = at(shot, b.x + 100, b.y + 50);
    EXPECT_GT(inside.r, 180);
    EXPECT_LT(inside.g, 60);
    // The corner radius is 40 * 0.5 = 20 pixels. A point 25 along the edge is past the curve,
    // while (1, 1) lies about 27 pixels from the curve's centre at (20, 20) and so outside it.
    EXPECT_GT(at(shot, b.x + 25, b.y + 2).r, 180) << "a straight edge is filled";
    EXPECT_LT(at(shot, b.x + 1, b.y + 1).sum(), 60) << "a rounded corner shows the background";
    EXPECT_LT(at(shot, 20, 20).sum(), 30) << "empty screen stays background";

    UiScreenRect l = label.getComponent<UiRect>()->screenRect();
    int lit = brightPixels(shot, l);
    EXPECT_GT(lit, 200) << "the label's glyphs are drawn";
    EXPECT_LT(lit, int(l.w * l.h) / 2) << "as glyphs, not as a filled box";

    // New glyphs after the first upload go through the atlas' dirty rects.
    txt.text = "फावड़ा";
    img.color.a = 0;  // a transparent image draws nothing
    world.frame();
    ui.draw(world, rs);
    rs.renderFrame(nullptr);
    shot = rs.readPixels();
    EXPECT_GT(brightPixels(shot, l), 100);
    // The same point was red in the first picture, so this shows that the old button is gone and
    // not merely covered.
    EXPECT_LT(at(shot, b.x + 100, b.y + 50).sum(), 30);

    // Scaled to nothing (a speech bubble waiting to grow), a text draws nothing
    // at all, not a line of one-pixel glyphs.
    label.transform().setLocalScale({0, 0, 0});
    world.frame();
    ui.draw(world, rs);
    rs.renderFrame(nullptr);
    shot = rs.readPixels();
    // The button is still transparent from the step before, so the count covers both elements.
    EXPECT_EQ(ui.quadsLastFrame(), 0);
    EXPECT_EQ(brightPixels(shot, l), 0);
    // Released while the render server and its window still exist.
    ui.release(rs);
}
