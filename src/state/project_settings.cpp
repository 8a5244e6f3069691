/*
 * Keeps one settings object alive across scene loads and moves its user settings to and from the
 * key-value store. awake registers the first copy and then loads the stored values. Load and Save
 * must use the same key constants and the same encoding, so a new stored setting needs a line in
 * both.
 */
#include "state/project_settings.h"

#include "platform/core/world.h"
#include "platform/store/store_system.h"

namespace ah {

namespace {
constexpr const char* kVolume = "volume";
constexpr const char* kVolumeSound = "volumeSound";
constexpr const char* kSensitivity = "sensitivity";
constexpr const char* kBrightness = "brightness";
constexpr const char* kInvertLook = "invertLook";
constexpr const char* kFieldOfView = "fieldOfView";

// Rejects rather than clamps: with the range 0.5 to 1.5, a stored 2.0 gives the fallback, not 1.5.
// NaN fails the comparisons and gives the fallback too.
float inRange(float v, float lo, float hi, float fallback) { return v >= lo && v <= hi ? v : fallback; }
}  // namespace

void ProjectSettings::awake() {
    if (!Instance) {
        Instance = Handle<ProjectSettings>(this);
        world().dontDestroyOnLoad(entity());
    } else if (Instance.get() != this) {
        world().destroy(entity());
    }
    Load();
}

void ProjectSettings::Load() {
    KeyValueStore& s = preferences(world());
    // The current value is passed as the default, which is how an absent key leaves its field
    // alone.
    volumeMusic = s.getFloat(kVolume, volumeMusic);
    volumeSound = s.getFloat(kVolumeSound, volumeSound);
    Sensitivity = s.getFloat(kSensitivity, Sensitivity);
    brightness = inRange(s.getFloat(kBrightness, brightness), 0.5f, 1.5f, brightness);
    // The flag is stored as a float, 1 or 0; any non-zero value reads back as true.
    invertLook = s.getFloat(kInvertLook, invertLook ? 1.0f : 0.0f) != 0.0f;
    fieldOfView = inRange(s.getFloat(kFieldOfView, fieldOfView), 50.0f, 90.0f, fieldOfView);
}

void ProjectSettings::Save() {
    KeyValueStore& s = preferences(world());
    s.setFloat(kVolume, volumeMusic);
    s.setFloat(kVolumeSound, volumeSound);
    s.setFloat(kSensitivity, Sensitivity);
    s.setFloat(kBrightness, brightness);
    s.setFloat(kInvertLook, invertLook ? 1.0f : 0.0f);
    s.setFloat(kFieldOfView, fieldOfView);
}

void ProjectSettings::describe(FieldVisitor& v) {
    v.field("Easy", Easy);
    v.field("Normal", Normal);
    v.field("Hard", Hard);
    v.field("Ghost", Ghost);
    v.field("BootScreen", BootScreen);
    v.field("volumeMusic", volumeMusic);
    v.field("volumeSound", volumeSound);
    v.field("Sensitivity", Sensitivity);
    v.field("brightness", brightness);
    v.field("invertLook", invertLook);
    v.field("fieldOfView", fieldOfView);
    v.method("Load", *this, &ProjectSettings::Load);
    v.method("Save", *this, &ProjectSettings::Save);
}

}  // namespace ah
