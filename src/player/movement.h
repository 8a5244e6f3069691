// The player's locomotion and look.
//
// Every frame (Update), in this order:
//   1. unless `mov` is set, Inputed(): input into Move, Look, the run
//      requirement and the run/crouch wishes;
//   2. the footstep loop follows the walk: a non-zero Move on either axis
//      plays it once, and exactly zero, or `mov` set, stops it;
//   3. unless `mov` is set, Output(): look, move (unless `mov`), transition.
//
// The body (this entity) carries the yaw, `CameraHolder` the pitch. The
// controller is moved with a constant fall speed, steepened on a downward
// slope so the capsule hugs the surface. The height blend is a distance in
// height units, so the crouched height never leaves normalHeight by more
// than 1. The entity's pivot is the capsule's foot: the controller's centre
// is kept at half its height and the camera at the height plus 0.3.
#pragma once

#include <string>

#include "interfaces/player_controls.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui_elements.h"
#include "interfaces/move_mode.h"

namespace ah {

class Movement : public Component, public IPlayerControls, public LevelCheckable {
public:
    ControllerMode controllerMode = ControllerMode::PC;
    float gravity = 10.0f;      // constant fall speed, units/s, >= 0
    float walkSpeed = 3.0f;     // units/s; also scales the run threshold
    float runSpeed = 6.0f;      // units/s
    float crouchSpeed = 1.5f;   // units/s
    MoveMode moveMode = MoveMode::Walk;
    float crouchHeight = 0.9f;  // controller height crouched, units, below normalHeight
    float normalHeight = 1.38f; // controller height standing, units
    float weightCrouch = 3.0f;  // per second: crouch blend rate and the speed rate towards crouchSpeed
    Handle<UiImage> image;      // the mobile crouch button's picture
    std::string sit;            // sprite shown while crouch is off
    std::string down;           // sprite shown while crouch is on
    Handle<AudioSource> _footAudio;  // the looping footstep sound
    float minVerticalLook = -80.0f;  // degrees; negative pitch looks up
    float maxVerticalLook = 80.0f;   // degrees
    float sensitivty = 6.0f;         // look factor; the settings write stored sensitivity * 12
    bool invertLook = false;         // moving up (mouse, finger, stick) looks down
    Handle<Entity> CameraHolder;     // child carrying the camera: pitched and raised here
    float screenTouchForCamera = 0.5f;  // fraction of the screen width left of which touches never look
    bool mobileCrouch = false;
    bool mobileRun = false;
    Handle<CharacterController> charcc;  // found on this entity at Start
    Vec2 Look;   // x yaw, y pitch, degrees
    bool isRunning = false;
    bool isCrouching = false;
    float currentWeightCrouch = 0;  // 0 standing .. 1 crouched
    float speed = 0;                // units/s, blends towards the mode's target
    float requirementMoveZRun = 0;  // forward input * walkSpeed
    bool testFoot = false;          // the footstep loop is playing; cleared to restart it

    // Ray length of the slope test below the pivot, units.
    static constexpr float kSlopeRay = 0.2f;
    // Forward input beyond this share of walkSpeed allows running.
    static constexpr float kRunShare = 0.6f;
    // Rate of the speed blend towards walkSpeed and runSpeed, per second.
    static constexpr float kSpeedRate = 7.0f;

    void describe(FieldVisitor& v) override;
    void awake() override;
    void SetControlsEnabled(bool on) override { setEnabled(on); }
    void LookUpdate() override { Looking(); }
    // Scales walkSpeed, runSpeed and crouchSpeed from the paces they had at
    // the first call (the authored ones).
    void SetMoveSpeed(float moveSpeed) override;
    void SetLookFactor(float factor) override { sensitivty = factor; }
    float LookFactor() const override { return sensitivty; }
    void SetInvertLook(bool invert) override { invertLook = invert; }
    void start() override;
    void onDestroy() override;
    void onDisable() override;
    void update() override;
    void checkLevel(std::vector<std::string>& faults) const override;

    void Inputed() override;
    void Output() override;
    // "run" flips the run toggle, "crouch" the crouch toggle and its picture.
    void ButtonMobile(std::string act);

    // Turns the body's yaw and the camera's pitch (clamped) so that the
    // camera's centre looks at `point`, through Look, and applies it at once.
    void lookAtPoint(Vec3 point);
    bool hasStarted() const { return m_started; }

private:
    void inputedAndroid();
    void inputedPC();
    void Looking();
    void Moving();
    void Transition();

    bool m_started = false;
    // The authored paces that SetMoveSpeed scales (walk, run, crouch).
    float m_paces[3] = {0, 0, 0};
    bool m_pacesKept = false;
    float m_appliedYaw = 0;  // the body yaw Looking() last wrote, degrees
    bool m_appliedYawValid = false;
    bool m_warnedNoJoystick = false;
    bool m_warnedNoController = false;
};

}  // namespace ah
