// The save record: skins, skin counters, the gore setting, the language and
// the first-run flag, persisted together as one JSON text under "ScriptableSave".
//
// One application-wide data object: the app creates it at start-up on the
// surviving object "SaveManager" with its authored initial values
// (levels/app.json), and level files reference it as "@SaveManager".
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class SaveManager : public Component {
public:
    static constexpr const char* key = "ScriptableSave";

    // In declaration order; the stored text lists them in this order.
    bool StandartSkin = true;
    bool KloynSkin = false;
    bool RobotSkin = false;
    bool FeiSkin = false;
    bool blood = true;
    int Kloyn = 0;  // rewarded ads watched towards the skin, 0..3
    int Robot = 0;
    int Fei = 0;
    bool English = true;
    bool Chinese = false;
    bool Hindi = false;
    bool Spanish = false;
    bool French = false;
    bool Portuguese = false;
    bool Russian = false;
    bool German = false;
    bool FirstOpen = false;  // the first-run language window has been offered

    // The record as one line of JSON with no white space, members in order.
    std::string ToJson();
    // Sets each member present in `text`; absent members keep their values,
    // unknown members are skipped. Text that does not parse changes nothing
    // (logged). Returns false when the text did not parse.
    bool FromJson(const std::string& text);

    // Applies the stored record, if there is one.
    void Load();
    // Stores the record, logs "JSON" followed by the text, and forces the
    // store out to permanent storage at once.
    void Save();

    void describe(FieldVisitor& v) override;

private:
    void describeRecord(FieldVisitor& v);
};

}  // namespace ah
