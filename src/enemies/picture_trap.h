// A picture that falls once as the player ("player" by name) passes under it:
// the crash always sounds, and in Normal and Hard the teacher comes to where
// the picture hangs, whatever she was doing, a chase included.
#pragma once

#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class MonsterSystem;
class Rigidbody;

class PictureTrap : public Component {
public:
    Handle<MonsterSystem> _monsterSystem;
    Handle<AudioSource> _dropPicture;  // the crash
    Handle<Rigidbody> _pictureRb;      // released so the picture falls
    Handle<Entity> _picture;
    bool _close = false;               // fallen already

    void describe(FieldVisitor& v) override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace ah
