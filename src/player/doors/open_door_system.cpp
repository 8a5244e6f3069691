#include "player/doors/open_door_system.h"

#include "interfaces/button_status.h"
#include "player/doors/look_ray.h"
#include "state/project_settings.h"

namespace ah {

void OpenDoorSystem::describe(FieldVisitor& v) {
    v.field("_monsterSystem", _monsterSystem);
    v.field("_clip", _clip);
    v.field("_clipMetal", _clipMetal);
    v.field("_clipWood", _clipWood);
    v.field("_buttonEnter", _buttonEnter);
    v.field("pickableLayerMask", pickableLayerMask);
    v.field("PlayerCamera", PlayerCamera);
    v.field("MaxDistance", MaxDistance);
    v.getter("anim", [this] { return anim; });
    v.getter("doorhit", [this] { return doorhit; });
    v.field("chek", chek);
}

void OpenDoorSystem::update() {
    RayHit hit;
    if (lookRay(PlayerCamera, MaxDistance, pickableLayerMask, hit)) {
        doorhit = hit.entity;
        setActiveIf(_buttonEnter, true);
        chek = true;
        if (ButtonStatus::buttonStatus) doorAction(*hit.entity, *hit.collider);
    } else {
        doorhit.reset();
        chek = false;
        setActiveIf(_buttonEnter, false);
        ButtonStatus::buttonStatus = false;
    }
}

void OpenDoorSystem::doorAction(Entity& door, Collider& collider) {
    Handle<AudioSource>* sound = nullptr;
    if (door.compareTag("Door"))
        sound = &_clip;
    else if (door.compareTag("DoorMetal"))
        sound = &_clipMetal;
    else if (door.compareTag("DoorWood"))
        sound = &_clipWood;
    else
        return;  // not a door: the press stays pending

    if (AudioSource* s = sound->get()) s->Play();
    ProjectSettings* settings = ProjectSettings::Instance.get();
    if (settings && settings->Hard)
        if (ITeacher* teacher = _monsterSystem.get()) teacher->HearNoise(transform().position());
    // A metal door stays as its first use left it.
    if (door.compareTag("DoorMetal")) collider.setEnabled(false);
    // A door without an animator on itself or an ancestor is an authoring
    // fault the level check reports; here it only does not swing.
    anim = door.getComponentInParent<Animator>();
    if (Animator* a = anim.get()) a->SetBool("Opened", !a->GetBool("Opened"));
    ButtonStatus::buttonStatus = false;
}

}  // namespace ah
