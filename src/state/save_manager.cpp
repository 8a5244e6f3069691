/*
 * Turns the save record into JSON text and back, and keeps that text under one key of the
 * preferences store. describeRecord is the single list of saved members: ToJson walks it with a
 * visitor that reads each field, FromJson with one that writes them, so a member added there is
 * both saved and loaded. The field names double as JSON keys, so after a rename the value stored
 * under the old name is no longer read.
 */
#include "state/save_manager.h"

#include "platform/core/checked_read.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/store_system.h"

namespace ah {

void SaveManager::describeRecord(FieldVisitor& v) {
    v.field("StandartSkin", StandartSkin);
    v.field("KloynSkin", KloynSkin);
    v.field("RobotSkin", RobotSkin);
    v.field("FeiSkin", FeiSkin);
    v.field("blood", blood);
    v.field("Kloyn", Kloyn);
    v.field("Robot", Robot);
    v.field("Fei", Fei);
    v.field("English", English);
    v.field("Chinese", Chinese);
    v.field("Hindi", Hindi);
    v.field("Spanish", Spanish);
    v.field("French", French);
    v.field("Portuguese", Portuguese);
    v.field("Russian", Russian);
    v.field("German", German);
    v.field("FirstOpen", FirstOpen);
}

// The methods are added here and not in describeRecord, which keeps them out of the stored text.
void SaveManager::describe(FieldVisitor& v) {
    describeRecord(v);
    v.method("Load", *this, &SaveManager::Load);
    v.method("Save", *this, &SaveManager::Save);
}

std::string SaveManager::ToJson() {
    struct Writer final : FieldVisitor {
        // ordered_json keeps insertion order; the library's default json type would sort the keys.
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        void visit(Field& f) override { out[f.name()] = f.read(); }
    } w;
    describeRecord(w);
    return w.out.dump();
}

bool SaveManager::FromJson(const std::string& text) {
    // The record is flat; a few levels leave room for lists in later versions.
    constexpr int kMaxDepth = 16;
    Json parsed;
    std::string why;
    // Valid JSON that is not an object, such as [1], is refused as well, before any field is
    // written.
    if (!parseContentJson(text, parsed, why, kMaxDepth) || !parsed.is_object()) {
        constexpr size_t kShown = 200;
        log::warn("save record: stored text does not parse (", why.empty() ? "not an object" : why,
                  "); keeping the current values: ", text.substr(0, kShown), text.size() > kShown ? "..." : "");
        return false;
    }
    struct Reader final : FieldVisitor {
        const Json& in;
        explicit Reader(const Json& j) : in(j) {}
        void visit(Field& f) override {
            auto it = in.find(f.name());
            if (it == in.end()) return;
            std::string err;
            // A member that cannot be written is logged and passed over; the rest still load and
            // FromJson still returns true.
            if (!f.write(*it, nullptr, err)) log::warn("save record: member ", f.name(), " skipped: ", err);
        }
    } r(parsed);
    describeRecord(r);
    return true;
}

void SaveManager::Load() {
    KeyValueStore& s = preferences(world());
    if (!s.hasKey(key)) return;
    FromJson(s.getString(key));
}

void SaveManager::Save() {
    std::string text = ToJson();
    log::info("JSON", text);
    KeyValueStore& s = preferences(world());
    s.setString(key, text);
    s.flush();
}

}  // namespace ah
