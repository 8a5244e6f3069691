/*
 * Lays out canvas trees into a flat list of screen rects, and turns touches and the mouse into
 * down, drag, up and click calls on components. The layout is cached by frame number: a query
 * rebuilds it when the frame has moved on or when a canvas or screen size change marked it stale.
 * Hit tests read the list backwards, so what is drawn last is hit first. Each press keeps a record
 * from its down to its release or cancel, and drags go to the entity chosen at the down.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <unordered_set>

#include "platform/input/input.h"
#include "platform/ui/ui_pointer_screen.h"

namespace ah {

namespace {

// Maps an element's local coordinates (origin at its pivot, reference
// units) to screen pixels: screen = origin + scale * local.
struct Frame {
    Vec2 origin;
    Vec2 scale{1, 1};
    Vec2 lmin, lmax;  // the element's rect in local coordinates
};

Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// The canvas rect is the screen in reference units: a 1920 by 1080 screen at scale 1.5 gives 1280
// by 720.
Frame canvasFrame(const Canvas& c, Vec2 screen) {
    float s = c.scaleFor(screen.x, screen.y);
    Frame f;
    f.scale = {s, s};
    f.lmax = {screen.x / s, screen.y / s};
    return f;
}

// Anchors pick a box inside the parent, and sizeDelta is added to that box's size. In a 1280 by
// 720 parent at scale 1.5, anchors and pivot at 0.5, sizeDelta (200, 100) and anchoredPosition (0,
// 50) put the pivot at (640, 410), or pixel (960, 615), with local corners (-100, -50) and (100,
// 50). Local rotation is not applied. An entity without a UiRect passes its parent's frame on.
Frame childFrame(const Frame& p, const Entity& e) {
    const UiRect* r = e.getComponent<UiRect>();
    if (!r) return p;
    Vec2 psize = p.lmax - p.lmin;
    Vec2 amin = p.lmin + mul(r->anchorMin, psize);
    Vec2 amax = p.lmin + mul(r->anchorMax, psize);
    Vec2 box = amax - amin;
    Vec2 size = box + r->sizeDelta;
    Vec2 pivotPoint = amin + mul(box, r->pivot) + r->anchoredPosition;
    Vec3 ls = e.transform().localScale();
    Frame f;
    f.origin = p.origin + mul(p.scale, pivotPoint);
    f.scale = mul(p.scale, {ls.x, ls.y});
    f.lmin = mul(size, r->pivot) * -1.0f;
    f.lmax = mul(size, Vec2{1, 1} - r->pivot);
    return f;
}

UiScreenRect screenOf(const Frame& f) {
    Vec2 a = f.origin + mul(f.scale, f.lmin);
    Vec2 b = f.origin + mul(f.scale, f.lmax);
    // A negative local scale swaps the corners; min and abs keep the width and height from going
    // negative.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Canvas* canvasOn(const Entity& e) {
    Canvas* c = e.getComponent<Canvas>();
    return (c && c->enabled()) ? c : nullptr;
}

// Several groups on one entity multiply: two at 0.5 give 0.25. The flags can only be turned off
// here, so a group cannot re-enable what one above it disabled.
float groupAlpha(const Entity& e, bool& interactable, bool& blocks) {
    float a = 1;
    for (UiGroup* g : e.getComponents<UiGroup>()) {
        if (!g->enabled()) continue;
        a *= std::clamp(g->alpha_, 0.0f, 1.0f);
        interactable = interactable && g->interactable;
        blocks = blocks && g->blocksRaycasts;
    }
    return a;
}

bool isHitTarget(const Entity& e) {
    for (UiGraphic* g : e.getComponents<UiGraphic>())
        if (g->raycastTarget && g->isActiveAndEnabled()) return true;
    return false;
}

template <class I>
Entity* findHandler(Entity* from) {
    // The search starts at the hit itself and ends at the first enabled canvas, whose own
    // components are still tried. A nested canvas therefore stops it too.
    for (Entity* e = from; e; e = e->parent()) {
        for (auto& c : e->components())
            if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return e;
        if (canvasOn(*e)) break;
    }
    return nullptr;
}

template <class I, class F>
void sendTo(Entity* e, F&& f) {
    if (!e || !e->activeInHierarchy()) return;
    // Targets are gathered before the first call, so a handler that changes the component list
    // does not disturb the scan.
    std::vector<I*> targets;
    for (auto& c : e->components())
        if (!c->destroyed() && c->isActiveAndEnabled())
            if (auto* i = dynamic_cast<I*>(c.get())) targets.push_back(i);
    for (I* i : targets) f(*i);
}

}  // namespace

bool uiLayoutOf(const Entity& e, UiScreenRect& rect, Vec2& pixelScale) {
    std::vector<const Entity*> chain;
    const Canvas* canvas = nullptr;
    for (const Entity* x = &e; x; x = x->parent()) {
        chain.push_back(x);
        if (Canvas* c = x->getComponent<Canvas>()) canvas = c;  // the outermost canvas lays out
    }
    if (!canvas) {
        rect = {};
        pixelScale = {};
        return false;
    }
    while (chain.back() != &canvas->entity()) chain.pop_back();
    // Computed afresh from the parents, without reading or refreshing the cached element list.
    Frame f = canvasFrame(*canvas, uiSystem(e.world()).screenSize());
    // The chain runs from the entity up to the canvas, so it is applied backwards. For label,
    // button, canvas, i takes 1 and then 0; for the canvas itself the loop does not run.
    for (size_t i = chain.size() - 1; i-- > 0;) f = childFrame(f, *chain[i]);
    rect = screenOf(f);
    pixelScale = f.scale;
    return true;
}

void UiSystem::setScreenSize(int width, int height) {
    m_hasScreen = true;
    m_screenW = std::max(1, width);
    m_screenH = std::max(1, height);
    // No frame count matches this value in practice, so the next query lays out again.
    m_layoutFrame = ~0ull;
}

Vec2 UiSystem::screenSize() const {
    if (m_hasScreen) return {float(m_screenW), float(m_screenH)};
    InputSystem& in = ah::input(m_world);
    return {float(in.screenWidth()), float(in.screenHeight())};
}

void UiSystem::addCanvas(Canvas& c) {
    if (std::find(m_canvases.begin(), m_canvases.end(), &c) == m_canvases.end()) m_canvases.push_back(&c);
    m_layoutFrame = ~0ull;
}

void UiSystem::removeCanvas(Canvas& c) {
    std::erase(m_canvases, &c);
    m_layoutFrame = ~0ull;
    // The elements hold raw canvas and entity pointers, so they are dropped at once rather than at
    // the next layout.
    m_elements.clear();
}

void UiSystem::componentDestroyed(Component& c) {
    if (auto* cv = dynamic_cast<Canvas*>(&c)) removeCanvas(*cv);
}

const std::vector<UiElement>& UiSystem::elements() {
    ensureLayout();
    return m_elements;
}

void UiSystem::ensureLayout() {
    if (m_layoutFrame != m_world.time().frameCount) refreshLayout();
}

void UiSystem::refreshLayout() {
    m_layoutFrame = m_world.time().frameCount;
    m_elements.clear();
    std::vector<Canvas*> order;
    for (Canvas* c : m_canvases) {
        if (!c->isActiveAndEnabled()) continue;
        // A canvas inside another is laid out as part of the outer one.
        bool nested = false;
        // Only an enabled outer canvas counts; with its component disabled, the inner canvas
        // becomes a root with its own scale.
        for (Entity* p = c->entity().parent(); p && !nested; p = p->parent()) nested = canvasOn(*p) != nullptr;
        if (!nested) order.push_back(c);
    }
    // Stable, so canvases of equal sortOrder keep the order they were registered in.
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    Vec2 screen = screenSize();
    for (Canvas* c : order) layoutCanvas(*c, screen);
}

// Parents are written before their children and earlier siblings before later ones, which gives
// the draw order that raycast reverses. An inactive entity drops its whole subtree.
void UiSystem::layoutCanvas(Canvas& canvas, Vec2 screen) {
    struct Walker {
        std::vector<UiElement>& out;
        Canvas& canvas;
        void walk(Entity& e, const Frame& f, float alpha, bool interactable, bool blocks) {
            if (!e.activeInHierarchy()) return;
            // This lowers the walk's own copies of the flags before they are stored and handed to
            // the children, so siblings are not affected.
            alpha *= groupAlpha(e, interactable, blocks);
            out.push_back(UiElement{&e, &canvas, screenOf(f), f.scale, alpha, interactable, blocks});
            for (Entity* c : e.children()) walk(*c, childFrame(f, *c), alpha, interactable, blocks);
        }
    } w{m_elements, canvas};
    w.walk(canvas.entity(), canvasFrame(canvas, screen), 1.0f, true, true);
}

Entity* UiSystem::raycast(Vec2 p) {
    ensureLayout();
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if (!it->blocksRaycasts || !it->rect.contains(p)) continue;
        // Activity is asked again because a handler may have hidden the entity since the layout.
        // An element that is no target lets the point through to those beneath; alpha plays no
        // part.
        if (it->entity->activeInHierarchy() && isHitTarget(*it->entity)) return it->entity;
    }
    return nullptr;
}

bool UiSystem::pointerPosition(int id, Vec2& pos) const {
    InputSystem& in = ah::input(m_world);
    if (id == -1) {
        if (!m_mousePointer) return false;
        pos = in.mousePosition();
        return true;
    }
    if (const Touch* t = in.findTouch(id)) {
        pos = t->position;
        return true;
    }
    return false;
}

bool UiSystem::isPointerOverUi(int pointerId) {
    Vec2 pos;
    if (!pointerPosition(pointerId, pos)) return false;
    return raycast(pos) != nullptr;
}

// One call handles one step: down is tested first, then moved without up, then up. The canceled
// flag matters only together with up.
void UiSystem::route(int id, Vec2 pos, Vec2 delta, bool down, bool moved, bool up, bool canceled) {
    if (down) {
        if (m_pointers.count(id)) route(id, pos, {}, false, false, true, true);  // a lost release
        Pointer p;
        p.pressPosition = pos;
        Entity* hit = raycast(pos);
        Entity* downTarget = nullptr;
        if (hit) {
            // The three handlers are looked up separately and may sit on different entities, such
            // as a button inside a draggable panel.
            downTarget = findHandler<UiPointerDownHandler>(hit);
            Entity* click = findHandler<UiPointerClickHandler>(hit);
            p.press = downTarget ? downTarget : click;
            p.click = click;
            p.drag = findHandler<UiDragHandler>(hit);
        }
        // A press that hit nothing is stored as well, with null targets, so sliding onto a button
        // and releasing there does not click it.
        m_pointers[id] = p;
        PointerEvent ev{id, pos, delta, pos, hit, p.press};
        sendTo<UiPointerDownHandler>(downTarget, [&](UiPointerDownHandler& h) { h.onPointerDown(ev); });
        return;
    }
    auto it = m_pointers.find(id);
    if (it == m_pointers.end()) return;
    Pointer& p = it->second;
    if (moved && !up) {
        if (Entity* d = p.drag.get()) {
            PointerEvent ev{id, pos, delta, p.pressPosition, raycast(pos), p.press};
            // There is no distance threshold: the first move sends onBeginDrag and then onDrag
            // with the same event.
            if (!p.dragging) {
                p.dragging = true;
                sendTo<UiDragHandler>(d, [&](UiDragHandler& h) { h.onBeginDrag(ev); });
            }
            sendTo<UiDragHandler>(d, [&](UiDragHandler& h) { h.onDrag(ev); });
        }
        return;
    }
    if (!up) return;
    // Copied because p refers into the map and dies with the erase. The record is gone before any
    // handler runs.
    Pointer done = p;
    m_pointers.erase(it);
    Entity* hit = raycast(pos);
    PointerEvent ev{id, pos, delta, done.pressPosition, hit, done.press};
    sendTo<UiPointerUpHandler>(done.press.get(), [&](UiPointerUpHandler& h) { h.onPointerUp(ev); });
    // Handlers are compared, not hits, so pressing a button's label and releasing on its icon
    // still clicks. Having dragged does not prevent the click.
    if (!canceled && done.click && hit && findHandler<UiPointerClickHandler>(hit) == done.click.get())
        sendTo<UiPointerClickHandler>(done.click.get(), [&](UiPointerClickHandler& h) { h.onPointerClick(ev); });
    if (done.dragging)
        sendTo<UiDragHandler>(done.drag.get(), [&](UiDragHandler& h) { h.onEndDrag(ev); });
}

void UiSystem::addPointerScreen(UiPointerScreen& s) {
    if (std::find(m_screens.begin(), m_screens.end(), &s) == m_screens.end()) m_screens.push_back(&s);
}

void UiSystem::removePointerScreen(UiPointerScreen& s) { std::erase(m_screens, &s); }

UiPointerScreen* UiSystem::topPointerScreen(bool padOnly) {
    UiPointerScreen* top = nullptr;
    int topOrder = 0;
    for (UiPointerScreen* s : m_screens) {
        bool answers = padOnly ? !s->navigation && s->padNavigation : s->navigation;
        if (!answers || !s->isActiveAndEnabled()) continue;
        int order = 0;
        for (const Entity* e = &s->entity(); e; e = e->parent())
            if (Canvas* c = canvasOn(*e)) {
                order = c->sortOrder;
                break;
            }
        // On equal order the later registered screen wins: orders 5, 10, 10 pick the third.
        if (!top || order >= topOrder) {
            top = s;
            topOrder = order;
        }
    }
    return top;
}

void UiSystem::navigateScreens() {
    UiPointerScreen* top = topPointerScreen(false);
    UiPointerScreen* padTop = top ? nullptr : topPointerScreen(true);
    InputSystem& in = ah::input(m_world);
    // Both flags are written even when no screen answers, which clears them, and before the
    // capture check so they stay current during a capture.
    in.setScreenKeys(top != nullptr);
    in.setScreenPad(padTop != nullptr);
    // A menu reading a raw key (a rebinding row) keeps the keys to itself.
    if (in.keyCapture()) return;
    if (top) top->navigate();
    else if (padTop) padTop->navigate(true);
}

void UiSystem::uiEvents() {
    InputSystem& in = ah::input(m_world);
    // The flags are tested too, so that one more call after the last screen has gone resets them.
    if (!m_screens.empty() || in.screenKeys() || in.screenPad()) navigateScreens();
    // Open presses keep this going after the last canvas has left, so they can still be released
    // or canceled.
    if (m_canvases.empty() && m_pointers.empty()) return;
    std::unordered_set<int> seen;
    // Copy: a handler may change what the input system holds (it should not,
    // but a scripted test might).
    std::vector<Touch> touches = in.touches();
    for (const Touch& t : touches) {
        seen.insert(t.fingerId);
        switch (t.phase) {
        case TouchPhase::Began: route(t.fingerId, t.position, t.deltaPosition, true, false, false, false); break;
        case TouchPhase::Moved: route(t.fingerId, t.position, t.deltaPosition, false, true, false, false); break;
        // A resting finger sends nothing, but being in the seen set keeps its press from being
        // canceled below.
        case TouchPhase::Stationary: break;
        case TouchPhase::Ended: route(t.fingerId, t.position, t.deltaPosition, false, false, true, false); break;
        case TouchPhase::Canceled: route(t.fingerId, t.position, t.deltaPosition, false, false, true, true); break;
        }
    }
    if (m_mousePointer) {
        // Marks a held but still mouse as present. If the mouse pointer is turned off during a
        // press, -1 is missing and the press is canceled.
        seen.insert(-1);
        Vec2 pos = in.mousePosition(), d = in.mouseDelta();
        if (in.getMouseButtonDown(MouseButton::Left)) route(-1, pos, d, true, false, false, false);
        else if (in.getMouseButtonUp(MouseButton::Left)) route(-1, pos, d, false, false, true, false);
        else if (in.getMouseButton(MouseButton::Left) && (d.x != 0 || d.y != 0))
            route(-1, pos, d, false, true, false, false);
    }
    // Fingers that vanished without an end are canceled.
    std::vector<int> lost;
    for (auto& [id, p] : m_pointers)
        if (!seen.count(id)) lost.push_back(id);
    // In finger order, not the hash table's (which a library may order as it likes).
    std::sort(lost.begin(), lost.end());
    // No current position exists for a vanished finger, so the press position stands in for it.
    for (int id : lost) route(id, m_pointers[id].pressPosition, {}, false, false, true, true);
}

UiSystem& uiSystem(World& world) {
    if (auto* s = world.system<UiSystem>()) return *s;
    return world.addSystem<UiSystem>(world);
}

}  // namespace ah
