/*
 * Runs the player's hand for the frame: a camera ray picks out an item by its tag, and the press
 * flags then move it into or out of the hand. The tag's row in the item-name table supplies both
 * the text to show and the index of the hand anchor. Stay records the item seen in obhh and coll,
 * PickUp turns obhh into inHandItem, and Use acts on what is held. The hand is emptied through
 * Drop, or through releaseHand when the use destroyed the item. Both undo the collision exemptions
 * that PickUp set up for the carried colliders.
 */
#include "player/player.h"

#include "platform/core/log.h"
#include "platform/nav/nav_components.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "player/highlight.h"
#include "interfaces/i_pickable.h"
#include "interfaces/i_usable.h"

namespace ah {

// The rows are built on the first call and returned by reference, so the per-frame scan in
// update() copies nothing. The slot is an index into pickUpParent and need not be unique: the five
// card tags from Card1 to CardFake share 10.
const std::vector<ItemNameRow>& itemNameTable() {
    using N = std::array<const char*, 8>;
    // Value-initialised, so its eight pointers are null. That makes named() false, and update()
    // then skips showName for these rows while still taking their slot.
    static const N none{};
    // Shared by the Shovel and ShovelUp rows: both show the same text, yet they go to different
    // anchors, 18 and 19.
    static const N shovelPart{"Part of shovel", "鏟子的一部分", "parte de la pala", "partie de pelle",
                              "parte da pá", "Часть лопаты", "Teil der Schaufel", "फावड़े का हिस्सा"};
    static const std::vector<ItemNameRow> rows = {
        {"Key", 1,
         {"Yellow key", "黃鍵", "llave amarilla", "clé jaune", "chave amarela", "Желтый ключ", "gelber Schlüssel",
          "पीली कुंजी"}},
        {"BlueKey", 1,
         {"Blue key", "藍鍵", "llave azul", "clé bleue", "chave azul", "Синий ключ", "blauer Schlüssel",
          "नीली कुंजी"}},
        {"Ball", 2,
         {"Basketball", "籃球", "baloncesto", "ballon de basket", "bola de basquete", "Баскетбольный мяч",
          "Basketball", "बास्केटबॉल"}},
        {"Screwdriver", 4,
         {"Screwdriver", "螺絲刀", "destornillador", "tournevis", "chave de fenda", "Отвертка",
          "Schraubenzieher", "पेचकस"}},
        // The Russian name keeps its trailing space.
        {"Pliers", 3, {"Pliers", "鉗子", "alicates", "pince", "alicate", "Плоскогубцы ", "Zange", "प्लायर"}},
        {"FishingRod", 0, none},
        {"MasterKey", 5, none},
        {"SixKey", 6, none},
        {"BigKey", 7, none},
        {"Fish", 8, none},
        {"Aluminum", 9, none},
        {"Card1", 10, none},
        {"Card4", 10, none},
        {"Card5", 10, none},
        {"Card9", 10, none},
        {"CardFake", 10, none},
        {"Key17", 11,
         {"Key 17", "鑰匙 17", "llave 17", "clé 17", "chave 17", "Ключ 17", "Schlüssel 17", "कुंजी 17"}},
        {"Apen", 12,
         {"Door handle", "門把手", "manija de la puerta", "poignée de porte", "maçaneta", "Дверная ручка",
          "Türgriff", "दरवाज़े का हैंडल"}},
        {"Notepad", 13, {"Diary", "日記", "diario", "journal intime", "diário", "Дневник", "Tagebuch", "डायरी"}},
        {"KeyCard", 14,
         {"Key card", "鑰匙卡", "tarjeta llave", "carte-clé", "cartão-chave", "Ключ-карта", "Schlüsselkarte",
          "की कार्ड"}},
        {"Molotok", 15, {"Hammer", "錘子", "martillo", "marteau", "martelo", "Молоток", "Hammer", "हथौड़ा"}},
        {"Doska", 16, {"Board", "木板", "tabla", "planche", "tábua", "Доска", "Brett", "तख़्ता"}},
        {"Bulb", 17, {"Bulb", "燈泡", "bombilla", "ampoule", "lâmpada", "Лампочка", "Glühbirne", "बल्ब"}},
        {"Shovel", 18, shovelPart},
        {"ShovelUp", 19, shovelPart},
        // The Spanish name is "pelle", as the game has it.
        {"ShovelMain", 20, {"Shovel", "鏟子", "pelle", "pelle", "pá", "Лопата", "Schaufel", "फावड़ा"}},
        {"BlueCart", 21,
         {"Blue Key Card", "藍色鑰匙卡", "Tarjeta llave azul", "Carte-clé bleue", "Cartão-chave azul",
          "Синяя ключ-карта", "Blaue Schlüsselkarte", "नीला की कार्ड"}},
    };
    return rows;
}

namespace {

// Resolves the handle first, so an unset or expired reference is a no-op and callers need no check
// of their own.
void setActive(const Handle<Entity>& h, bool active) {
    if (Entity* e = h.get()) e->setActive(active);
}

void setTextObjectActive(const Handle<UiText>& h, bool active) {
    if (UiText* t = h.get()) t->entity().setActive(active);
}

// Visits the entity's own colliders, then recurses through its children, so colliders nested
// anywhere below the item are reached. The callable is handed down by reference, not copied per
// level.
template <class F>
void forEachCollider(Entity& e, F&& f) {
    for (Collider* c : e.getComponents<Collider>()) f(*c);
    for (Entity* child : e.children()) forEachCollider(*child, f);
}

}  // namespace

// The quoted names are separate from the C++ identifiers: renaming a member does not change the
// name the visitor sees.
void Player::describe(FieldVisitor& v) {
    v.field("_screwDriver", _screwDriver);
    v.field("_ball", _ball);
    v.field("pillers", pillers);
    v.field("_key", _key);
    v.field("_mainDoor", _mainDoor);
    v.field("_notepad", _notepad);
    v.field("_keyCard", _keyCard);
    v.field("_molotok", _molotok);
    v.field("_doska", _doska);
    v.field("_lampochka1", _lampochka1);
    v.field("_lampochka2", _lampochka2);
    v.field("_lampochka3", _lampochka3);
    v.field("_shovel1", _shovel1);
    v.field("_shovel2", _shovel2);
    v.field("_shovelMain", _shovelMain);
    v.field("_blueCart", _blueCart);
    v.field("dropAudio", dropAudio);
    v.field("dropAudio1", dropAudio1);
    v.field("pickableLayerMask", pickableLayerMask);
    v.field("pickableLayer", pickableLayer);
    v.field("pickUpUI", pickUpUI);
    v.field("_textItem", _textItem);
    v.field("_buttonStatus", _buttonStatus);
    v.field("pickUpParent", pickUpParent);
    // Run-time state: read-only, and never reported as an unset reference.
    v.getter("inHandItem", [this] { return inHandItem; });
    v.field("inDropItem", inDropItem);
    v.field("CircleUi", CircleUi);
    v.field("_save", _save);
    v.field("count", count);
    v.field("_monsterSystem", _monsterSystem);
    v.field("bulb", bulb);
    v.field("chek", chek);
    v.field("pickUp", pickUp);
    v.getter("obhh", [this] { return obhh; });
    v.getter("hit", [this] { return hit.entity; });
    v.field("MaxDistance", MaxDistance);
    v.field("PlayerCamera", PlayerCamera);
    v.getter("coll", [this] { return coll; });
    v.method("PickUp", *this, &Player::PickUp);
    v.method("Use", *this, &Player::Use);
    v.method("Drop", *this, &Player::Drop);
    v.method("AddHealth", *this, &Player::AddHealth);
}

// Checks only the length: 21 anchors are reported and 22 pass. An unset entry inside a long enough
// list is not reported here; PickUp deals with it through its fallback.
void Player::checkLevel(std::vector<std::string>& faults) const {
    if (pickUpParent.size() < static_cast<size_t>(kHandSlots))
        faults.push_back("pickUpParent has " + std::to_string(pickUpParent.size()) + " hand anchors; the hand slots need " +
                         std::to_string(kHandSlots));
}

// A handle may still resolve to an entity already marked destroyed, so both tests are needed.
bool Player::holding() const {
    Entity* e = inHandItem.get();
    return e && !e->destroyed();
}

void Player::update() {
    ButtonStatus* buttons = _buttonStatus.get();
    // Handled before the camera test and the rays, so a drop works without a camera or with the
    // view blocked. pickUp is cleared first because Stay ignores items while it is set.
    if (buttons && buttons->buttonItemStatus) {
        pickUp = false;
        Drop();
    }

    Entity* cam = PlayerCamera.get();
    if (!cam) return;
    const Vec3 origin = cam->transform().position();
    const Vec3 dir = cam->transform().forward();

    RayHit rh;
    // Leaving here keeps hit, chek and the prompts as the previous frame left them.
    if (raycast(world(), origin, dir, MaxDistance, static_cast<uint32_t>(pickableLayer), rh)) return;

    if (raycast(world(), origin, dir, MaxDistance, static_cast<uint32_t>(pickableLayerMask), rh)) {
        hit = {Handle<Entity>(rh.entity), Handle<Collider>(rh.collider), rh.point, rh.distance};
        for (const ItemNameRow& row : itemNameTable()) {
            if (!rh.entity->compareTag(row.tag)) continue;
            // Set before the press is handled below, so PickUp finds the matching anchor in the
            // same frame: the tag "Card4" gives count 10 and so pickUpParent[10].
            count = row.slot;
            Stay(*rh.collider);
            if (row.named()) showName(row);
            break;
        }
    } else {
        hit = {};
        chek = false;
        setActive(pickUpUI, false);
        setTextObjectActive(_textItem, false);
        // Goes through coll, not obhh, because dropping or using up an item resets obhh while coll
        // still names the last item looked at.
        if (Collider* c = coll.get()) setGlow(&c->entity(), false);
        setActive(CircleUi, false);
    }

    // Use follows PickUp directly, so taking an item also uses it once. The hand is tested again
    // afterwards because the pick-up may have failed or the use may have destroyed the item; in
    // both cases pickUp must not be set.
    if (buttons && buttons->chekItem && chek) {
        setTextObjectActive(_textItem, false);
        PickUp();
        Use();
        if (holding()) pickUp = true;
    }
}

// Each set flag writes its language's name in turn, so with exactly one flag
// set that language shows; with none the text keeps what it had. Runs every
// frame the item is in view: a name already showing is not written again, so
// the steady state copies no strings.
void Player::showName(const ItemNameRow& row) {
    UiText* text = _textItem.get();
    if (!text) return;
    text->entity().setActive(true);
    SaveManager* save = _save.get();
    if (!save) return;
    // The order must match the language order of ItemNameRow::names, since one index reads both
    // arrays.
    const bool flags[8] = {save->English, save->Chinese,  save->Spanish, save->French,
                           save->Portuguese, save->Russian, save->German, save->Hindi};
    for (int i = 0; i < 8; ++i)
        if (flags[i] && text->text != row.names[i]) text->setText(row.names[i]);
}

void Player::setGlow(Entity* item, bool on) {
    if (!item) return;
    if (Highlight* h = item->getComponent<Highlight>()) h->ToggleHighlight(on);
}

// The early return keeps obhh on the item in the hand while pickUp is set; Drop later looks for
// the Rigidbody there. Without it, glancing at another item would redirect the drop.
void Player::Stay(Collider& col) {
    if (pickUp) return;
    coll = &col;
    obhh = &col.entity();
    chek = true;
    col.entity().setStatic(false);
    setActive(pickUpUI, true);
    setGlow(&col.entity(), true);
    setActive(CircleUi, true);
}

void Player::PickUp() {
    if (holding()) return;
    Entity* item = obhh.get();
    IPickable* pickable = item ? item->getComponent<IPickable>() : nullptr;
    if (!pickable) return;

    log::info("Uppppp");
    chek = false;
    setActive(CircleUi, false);
    setActive(pickUpUI, false);
    setGlow(item, false);

    // The pickable decides which entity goes into the hand, and it may differ from the one looked
    // at, so inHandItem and obhh are tracked separately. A null result leaves the hand empty and
    // skips the attachment steps.
    Entity* held = pickable->PickUp();
    inHandItem = held;
    if (!held) return;

    Entity* anchor = nullptr;
    // Rejects a negative count before the cast, which would turn it into a huge index. With 20
    // anchors, slot 21 fails the test and the item goes to anchor 0; with an empty list it is held
    // without being reparented.
    if (count >= 0 && static_cast<size_t>(count) < pickUpParent.size()) anchor = pickUpParent[count].get();
    if (!anchor) {
        // Authoring fault: hold it at the first anchor rather than leave it in the world.
        log::error("Player on '", entity().path(), "': no hand anchor for slot ", count);
        if (!pickUpParent.empty()) anchor = pickUpParent[0].get();
    }
    if (anchor) {
        held->setParent(anchor, pickable->keepWorldPosition());
        // Runs after reparenting, so the item ends at the anchor's origin whatever
        // keepWorldPosition() returned.
        held->transform().setLocalPosition(Vec3{});
    }
    ignoreCarried(*held, true);

    setActive(inDropItem, true);
    if (ButtonStatus* b = _buttonStatus.get()) {
        // Clears the press only once an item is in the hand, so a single press does not carry over
        // into later frames after a successful pick-up.
        b->chekItem = false;
        b->chekQuest = false;
    }
}

void Player::Use() {
    Entity* held = inHandItem.get();
    if (!held || held->destroyed()) return;
    IUsable* usable = held->getComponent<IUsable>();
    if (!usable) return;
    log::info("jjjjjjj");
    usable->Use(entity());
    // An item its use destroyed (food) has left the hand: nothing is held and
    // no drop button is left behind.
    if (held->destroyed()) releaseHand();
}

// Empties the hand after a use without Drop's side effects: no sound, no noise for the teacher and
// no quest flags cleared. Colliders that vanished with the item no longer resolve and are skipped.
void Player::releaseHand() {
    for (auto& h : m_ignored)
        if (Collider* c = h.get()) {
            if (CharacterController* cc = m_controller.get()) cc->ignoreCollider(*c, false);
        }
    m_ignored.clear();
    inHandItem.reset();
    obhh.reset();
    setActive(inDropItem, false);
}

// The carried item's colliders must not stop the player's own controller.
void Player::ignoreCarried(Entity& item, bool ignore) {
    if (ignore) {
        m_controller = entity().getComponentInParent<CharacterController>();
        CharacterController* cc = m_controller.get();
        if (!cc) return;
        forEachCollider(item, [&](Collider& c) {
            // The walk may meet the controller itself as a collider, and it must not be told to
            // ignore itself.
            if (&c == cc) return;
            cc->ignoreCollider(c, true);
            // Remembered so that the release undoes exactly these exemptions, even if the item's
            // hierarchy has changed since; the release branch never walks `item` again.
            m_ignored.emplace_back(&c);
        });
    } else {
        CharacterController* cc = m_controller.get();
        for (auto& h : m_ignored)
            if (Collider* c = h.get(); c && cc) cc->ignoreCollider(*c, false);
        m_ignored.clear();
    }
}

void Player::Drop() {
    if (!holding()) return;

    if (!bulb) {
        if (AudioSource* s = dropAudio1.get()) s->Play();
        // The callback captures a copy of the handle, not a raw pointer, and resolves it again
        // half a second later, when the audio source may be gone.
        Handle<AudioSource> second = dropAudio;
        tweens(world()).sequence(*this).appendInterval(0.5f).appendCallback([second] {
            if (AudioSource* s = second.get()) s->Play();
        });
    }

    sendTeacher();

    // Must come before obhh is reset. Clearing isKinematic hands the body back to the physics
    // simulation, so it can fall.
    if (Entity* item = obhh.get()) {
        if (Rigidbody* rb = item->getComponent<Rigidbody>()) {
            log::info("Drop");
            rb->isKinematic = false;
        }
    }
    obhh.reset();

    setActive(inDropItem, false);
    if (ButtonStatus* b = _buttonStatus.get()) b->buttonItemStatus = false;

    Entity* held = inHandItem.get();
    // Collision with the player is restored while the held entity is still known; only then is it
    // detached, keeping its world position, and the handle cleared.
    ignoreCarried(*held, false);
    held->setParent(nullptr, true);
    inHandItem.reset();

    // Takes the flag as a pointer to member, so one helper serves differently named flags. Every
    // listed holder is cleared whichever item was dropped, and unset holders are skipped. The
    // three _lampochka holders clear the same flag, but on their own objects.
    auto clear = [](const Handle<QuestItem>& h, bool QuestItem::*flag) {
        if (QuestItem* q = h.get()) q->*flag = false;
    };
    clear(_key, &QuestItem::UseKeyItem);
    clear(_screwDriver, &QuestItem::UseScrewdriverItem);
    clear(_ball, &QuestItem::UseBallItem);
    clear(_mainDoor, &QuestItem::MailBox);
    clear(pillers, &QuestItem::UsePliersItem);
    clear(_notepad, &QuestItem::Notepad);
    clear(_keyCard, &QuestItem::KeyCard);
    clear(_molotok, &QuestItem::Molotok);
    clear(_doska, &QuestItem::Doska);
    clear(_lampochka1, &QuestItem::Lampochka);
    clear(_lampochka2, &QuestItem::Lampochka);
    clear(_lampochka3, &QuestItem::Lampochka);
    clear(_shovel1, &QuestItem::Shovel1);
    clear(_shovel2, &QuestItem::Shovel2);
    clear(_shovelMain, &QuestItem::ShovelMain);
    clear(_blueCart, &QuestItem::BlueCart);
}

// A drop is a noise: the teacher goes to where the player stands now.
void Player::sendTeacher() {
    if (ITeacher* teacher = _monsterSystem.get()) teacher->HearNoise(transform().position());
}

void Player::AddHealth(int healthBoost) { log::info("Health boosted by ", healthBoost); }

}  // namespace ah
