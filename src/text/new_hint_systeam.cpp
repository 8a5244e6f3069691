/*
 * Runs the speech bubbles as timed tween sequences and fills in their lines. `start` writes the
 * texts once from the record's flags; the open and close methods only move and activate bubbles.
 * Each call starts a sequence of its own, so sequences overlap and their waits count from the
 * call. Two chains link the bubbles: `OpenFirst` leads to `OpenTwo`, and `OpenThree` also
 * schedules bubbles 4 and 5.
 */
#include "text/new_hint_systeam.h"

#include <cassert>

#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/text_table.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"

namespace ah {

namespace {

constexpr size_t kLanguages = 8;

constexpr Vec3 kShown{1, 1, 1};
constexpr Vec3 kHidden{0, 0, 0};
constexpr float kGrow = 1.0f;  // seconds
constexpr float kShrinkFirst = 1.0f;
constexpr float kShrink = 0.5f;
constexpr int kBlinks = 4;
constexpr float kBlinkHalf = 0.7f;  // down to kBlinkLow, then back up to full
constexpr float kBlinkLow = 0.1f;

constexpr const char* kTable = "assets/text/dialogue_hints.json";

// The slots' names: their fields, and their keys in the table.
constexpr std::array<const char*, NewHintSysteam::kLines> kSlotNames{"_first", "_first1", "_two",   "_two1",
                                                                     "_three", "_three1", "_foo",   "_foo1",
                                                                     "_five",  "_five1",  "_tips1", "_tips2"};

std::shared_ptr<const TextTable> table() { return loadTextTableLogged(kTable); }

void setActive(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}

}  // namespace

std::string NewHintSysteam::line(size_t slot, size_t language) {
    assert(slot < kLines && language < kLanguages);
    return table()->lineOrEmpty(kSlotNames[slot], language);
}

// Must keep the order of `kSlotNames`, because `describe` and `start` pair the two by index; index
// 6 is `_foo` in both.
std::array<Handle<UiText>*, NewHintSysteam::kLines> NewHintSysteam::slots() {
    return {&_first, &_first1, &_two,  &_two1,  &_three, &_three1,
            &_foo,   &_foo1,   &_five, &_five1, &_tips1, &_tips2};
}

void NewHintSysteam::describe(FieldVisitor& v) {
    v.field("_hint1", _hint1);
    v.field("_hint2", _hint2);
    v.field("_hint3", _hint3);
    v.field("_hint4", _hint4);
    v.field("_hint5", _hint5);
    auto s = slots();
    for (size_t i = 0; i < kLines; ++i) v.field(kSlotNames[i], *s[i]);
    v.field("_saveManager", _saveManager);
    v.field("_hit", _hit);
    v.method("OpenFirst", *this, &NewHintSysteam::OpenFirst);
    v.method("OpenTwo", *this, &NewHintSysteam::OpenTwo);
    v.method("OpenThree", *this, &NewHintSysteam::OpenThree);
    v.method("OpenFoo", *this, &NewHintSysteam::OpenFoo);
    v.method("OpenFive", *this, &NewHintSysteam::OpenFive);
    v.method("CloseFirst", *this, &NewHintSysteam::CloseFirst);
    v.method("CloseTwo", *this, &NewHintSysteam::CloseTwo);
    v.method("CloseThree", *this, &NewHintSysteam::CloseThree);
    v.method("CloseFoo", *this, &NewHintSysteam::CloseFoo);
    v.method("CloseFive", *this, &NewHintSysteam::CloseFive);
    v.method("DestroyFive", *this, &NewHintSysteam::DestroyFive);
}

void NewHintSysteam::start() {
    const SaveManager* save = _saveManager.get();
    if (!save) {
        log::warn("NewHintSysteam: no save record; the bubbles keep their authored texts");
        return;
    }
    // In table column order, since the loop below uses the flag's index as the column.
    const std::array<bool, kLanguages> flags{save->English, save->Chinese,    save->Hindi,   save->Spanish,
                                             save->French,  save->Portuguese, save->Russian, save->German};
    auto s = slots();
    auto lines = table();
    // There is no break after a set flag, so the last one wins: with Hindi (2) and German (7) set,
    // the German lines remain. With none set the authored texts stay.
    for (size_t l = 0; l < kLanguages; ++l) {
        if (!flags[l]) continue;
        // The `has` test skips a slot whose key the table lacks, so that slot keeps its current
        // text.
        for (size_t i = 0; i < kLines; ++i)
            if (lines->has(kSlotNames[i]))
                s[i]->with([&](UiText& t) { t.setText(lines->lineOrEmpty(kSlotNames[i], l)); });
    }
}

void NewHintSysteam::open(const Handle<Entity>& bubble, float wait) {
    // Activated before the wait, because a tween on an inactive target shows nothing; at scale 0
    // the bubble stays invisible until it grows.
    setActive(bubble, true);
    tweens(world()).sequence(*this).appendInterval(wait).append(Tween::scale(bubble, kShown, kGrow));
}

// Deactivation waits for the end of the shrink, or the shrink would not be seen. The callback
// copies the handle because it runs long after this call has returned.
void NewHintSysteam::close(const Handle<Entity>& bubble, float duration) {
    tweens(world())
        .sequence(*this)
        .append(Tween::scale(bubble, kHidden, duration))
        .appendCallback([this, bubble] { setActive(bubble, false); });
}

void NewHintSysteam::OpenFirst() {
    setActive(_hint1, true);
    tweens(world())
        .sequence(*this)
        .appendInterval(0.5f)
        .append(Tween::scale(_hint1, kShown, kGrow))
        .appendInterval(5.0f)
        .appendCallback([this] { OpenTwo(); });
}

// The shrink and the wait run side by side. Counted from `OpenFirst`, this starts at 6.5 s, bubble
// 1 is gone at 7.5 s and bubble 2 grows from 9.5 to 10.5 s.
void NewHintSysteam::OpenTwo() {
    CloseFirst();
    open(_hint2, 3.0f);
}

void NewHintSysteam::OpenThree() {
    setActive(_hint3, true);
    Handle<AlphaTarget> hit(_hit.get());
    Sequence& s = tweens(world()).sequence(*this);
    s.appendInterval(4.0f).append(Tween::scale(_hint3, kShown, kGrow));
    // Each blink is a fade down and a fade up, 1.4 s together, so four take 5.6 s and run from 5.0
    // to 10.6 s after the call.
    for (int i = 0; i < kBlinks; ++i) {
        s.append(Tween::fadeAlpha(hit, kBlinkLow, kBlinkHalf));
        s.append(Tween::fadeAlpha(hit, 1.0f, kBlinkHalf));
    }
    // These start separate sequences rather than extending the one above, so bubble 4 comes 180 s
    // after this call, not 180 s after the blinking ends.
    OpenFoo();
    OpenFive();
}

void NewHintSysteam::OpenFoo() { open(_hint4, 180.0f); }
void NewHintSysteam::OpenFive() { open(_hint5, 360.0f); }

void NewHintSysteam::CloseFirst() { close(_hint1, kShrinkFirst); }
void NewHintSysteam::CloseTwo() { close(_hint2, kShrink); }
void NewHintSysteam::CloseThree() { close(_hint3, kShrink); }
void NewHintSysteam::CloseFoo() { close(_hint4, kShrink); }
void NewHintSysteam::CloseFive() { close(_hint5, kShrink); }

// Destroys the entity instead of deactivating it, so a later `OpenFive` cannot bring the bubble
// back.
void NewHintSysteam::DestroyFive() {
    _hint5.with([this](Entity& e) { world().destroy(e); });
}

}  // namespace ah
