// The process-wide settings: the chosen mode and the boot-splash flag for this
// run only, and the user settings kept in the key-value store: the music and
// sound volumes and the look sensitivity, and beside them the picture's
// brightness, the inverted look and the camera's field of view.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class ProjectSettings : public Component {
public:
    // The one live settings object. The first copy registers and survives
    // scene loads; a later copy (the first scene loaded again) removes its
    // own object.
    static inline Handle<ProjectSettings> Instance;

    bool Easy = false;
    bool Normal = false;
    bool Hard = false;
    bool Ghost = false;
    bool BootScreen = false;   // the boot splash has played in this run
    float volumeMusic = 0.5f;  // key "volume", 0..1
    float volumeSound = 0.8f;  // key "volumeSound", 0..1
    float Sensitivity = 0.5f;  // key "sensitivity", slider value; the look factor is this * 12
    float brightness = 1.0f;   // key "brightness", multiplies the lit picture, 0.5..1.5
    bool invertLook = false;   // key "invertLook": moving up looks down
    float fieldOfView = 60.0f; // key "fieldOfView", the player camera's vertical angle, degrees, 50..90

    static constexpr float kLookFactorPerSensitivity = 12.0f;

    // Reads the settings, each keeping its current value when its key is absent
    // (or holds a value out of its range).
    void Load();
    // Writes every key every time; does not force the store to disk.
    void Save();
    // A control of the settings screens moved: stores its value and writes
    // every key (a move of any control saves them all). False when there is no
    // settings object, so the caller applies nothing.
    template <class T>
    static bool Store(T ProjectSettings::*field, T value) {
        ProjectSettings* s = Instance.get();
        if (!s) return false;
        s->*field = value;
        s->Save();
        return true;
    }

    void awake() override;
    void describe(FieldVisitor& v) override;
};

}  // namespace ah
