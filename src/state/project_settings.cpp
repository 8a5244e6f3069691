#include "state/project_settings.h"

#include "platform/core/world.h"
#include "platform/store/store_system.h"

namespace ah {

namespace {
constexpr const char* kVolume = "volume";
constexpr const char* kVolumeSound = "volumeSound";
constexpr const char* kSensitivity = "sensitivity";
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
    volumeMusic = s.getFloat(kVolume, volumeMusic);
    volumeSound = s.getFloat(kVolumeSound, volumeSound);
    Sensitivity = s.getFloat(kSensitivity, Sensitivity);
}

void ProjectSettings::Save() {
    KeyValueStore& s = preferences(world());
    s.setFloat(kVolume, volumeMusic);
    s.setFloat(kVolumeSound, volumeSound);
    s.setFloat(kSensitivity, Sensitivity);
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
    v.method("Load", *this, &ProjectSettings::Load);
    v.method("Save", *this, &ProjectSettings::Save);
}

}  // namespace ah
