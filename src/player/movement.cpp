/*
 * Turns player input into look, walking, pace and crouch height. While `mov` is false, each update
 * reads the input of the current mode into Look, Move and the run and crouch flags, then Output
 * applies them: the look first, so the step follows the new facing, then the step, then the pace
 * and height. A changed pace therefore reaches Move on the next frame. `mov` holds all of this
 * still, while `chek` only blocks the mobile buttons. start has to run before the body can move,
 * because it finds the CharacterController.
 */
#include "player/movement.h"

#include <cmath>

#include "interfaces/action_bindings.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "player/input_manager.h"

namespace ah {

namespace {

// Shared by every Movement and read only in awake, so a later change does not reach one already
// awake. Empty leaves the authored mode in place.
std::optional<ControllerMode> g_platformMode;

// The rotation that turns `from` onto `to` (both unit), the shortest way.
Quat fromToRotation(Vec3 from, Vec3 to) {
    // The cross product gives the axis and the dot product the angle: from (0, 1, 0) to (0, 0.8,
    // 0.6) is about 36.9 degrees around X. Parallel vectors give no axis and are handled apart.
    Vec3 axis = cross(from, to);
    // Rounding can push the dot product of unit vectors just past 1, where acos has no result.
    float d = clampf(dot(from, to), -1.0f, 1.0f);
    if (axis.sqrMagnitude() < 1e-12f) {
        if (d > 0) return Quat::identity();
        // Opposite: half a turn about any axis square to `from`.
        Vec3 side = std::fabs(from.x) < 0.9f ? cross(from, Vec3::right()) : cross(from, Vec3::forward());
        return Quat::angleAxis(180.0f, side.normalized());
    }
    return Quat::angleAxis(std::acos(d) * kRadToDeg, axis.normalized());
}

// A missing controller counts as not grounded, which also rules out running.
bool groundedOf(const Handle<CharacterController>& cc) {
    CharacterController* c = cc.get();
    return c && c->isGrounded();
}

}  // namespace

std::string controllerModeName(ControllerMode mode) {
    switch (mode) {
        case ControllerMode::PC: return "PC";
        case ControllerMode::Android: return "Android";
    }
    // Reached by a value outside the enum, which is then printed as its number.
    return std::to_string(static_cast<int>(mode));
}

void setPlatformControllerMode(std::optional<ControllerMode> mode) { g_platformMode = mode; }
std::optional<ControllerMode> platformControllerMode() { return g_platformMode; }

void Movement::describe(FieldVisitor& v) {
    v.field("controllerMode", controllerMode);
    v.field("gravity", gravity);
    v.field("walkSpeed", walkSpeed);
    v.field("runSpeed", runSpeed);
    v.field("crouchSpeed", crouchSpeed);
    v.field("moveMode", moveMode);
    v.field("crouchHeight", crouchHeight);
    v.field("normalHeight", normalHeight);
    v.field("weightCrouch", weightCrouch);
    v.field("image", image);
    v.field("sit", sit);
    v.field("down", down);
    v.field("_footAudio", _footAudio);
    v.field("minVerticalLook", minVerticalLook);
    v.field("maxVerticalLook", maxVerticalLook);
    v.field("sensitivty", sensitivty);
    v.field("invertLook", invertLook);
    v.field("CameraHolder", CameraHolder);
    v.field("screenTouchForCamera", screenTouchForCamera);
    v.field("mobileCrouch", mobileCrouch);
    v.field("mobileRun", mobileRun);
    v.field("charcc", charcc);
    v.field("Move", Move);
    v.field("Look", Look);
    v.field("isRunning", isRunning);
    v.field("isCrouching", isCrouching);
    v.field("currentWeightCrouch", currentWeightCrouch);
    v.field("speed", speed);
    v.field("requirementMoveZRun", requirementMoveZRun);
    v.field("testFoot", testFoot);
    v.field("mov", mov);
    v.field("chek", chek);
    v.method("Inputed", *this, &Movement::Inputed);
    v.method("Output", *this, &Movement::Output);
    v.method("ButtonMobile", *this, &Movement::ButtonMobile);
    v.method("SetMoveSpeed", *this, &Movement::SetMoveSpeed);
    v.method("LookUpdate", *this, &Movement::LookUpdate);
}

void Movement::awake() {
    if (g_platformMode) controllerMode = *g_platformMode;
}

// Scales the three paces from the values kept at the first call, so calls do not compound: half of
// kNormalMoveSpeed passed twice gives half the pace, not a quarter.
void Movement::SetMoveSpeed(float moveSpeed) {
    if (!m_pacesKept) {
        m_paces[0] = walkSpeed;
        m_paces[1] = runSpeed;
        m_paces[2] = crouchSpeed;
        m_pacesKept = true;
    }
    float k = moveSpeed / kNormalMoveSpeed;
    walkSpeed = m_paces[0] * k;
    runSpeed = m_paces[1] * k;
    crouchSpeed = m_paces[2] * k;
}

void Movement::start() {
    charcc = Handle<CharacterController>(entity().getComponent<CharacterController>());
    if (controllerMode == ControllerMode::PC) {
        InputSystem& in = input(world());
        in.setCursorVisible(false);
        in.setCursorLocked(true);
    }
    log::info("Controller manager using: ", controllerModeName(controllerMode));
    Look.x += 90.0f;
    // Lets onDestroy release the cursor only if start has taken it.
    m_started = true;
}

void Movement::onDestroy() {
    // The lock is the look's: the menu after the level wants its pointer back.
    if (controllerMode == ControllerMode::PC && m_started) {
        InputSystem& in = input(world());
        in.setCursorLocked(false);
        in.setCursorVisible(true);
    }
}

void Movement::onDisable() {
    // Switched off (caught, climbing, a trap), the body makes no steps.
    if (testFoot) {
        if (AudioSource* a = _footAudio.get()) a->Stop();
        testFoot = false;
    }
}

void Movement::update() {
    // A turn written from outside (the respawn faces the player a set way)
    // becomes the look's own yaw, instead of being undone by the next look.
    if (m_appliedYawValid) {
        float now = transform().localEulerAngles().y;
        float diff = std::fabs(wrapAngle(now - m_appliedYaw + 180.0f) - 180.0f);
        // The 0.01 degree tolerance keeps rounding in the angles read back from passing for an
        // outside turn.
        if (diff > 1e-2f) Look.x = now;
    }
    if (!mov) Inputed();

    // The loop sounds while the player walks, forward or sideways; held still
    // (hidden, sitting, caught) the last Move no longer counts.
    const bool walking = !mov && (Move.x != 0 || Move.y != 0);
    // testFoot remembers that the loop is on, so Play and Stop are called only when walking begins
    // or ends, not every frame.
    if (walking && !testFoot) {
        if (AudioSource* a = _footAudio.get()) a->Play();
        testFoot = true;
    } else if (!walking && testFoot) {
        if (AudioSource* a = _footAudio.get()) a->Stop();
        testFoot = false;
    }

    if (!mov) Output();
}

void Movement::Inputed() {
    switch (controllerMode) {
        case ControllerMode::Android: inputedAndroid(); break;
        case ControllerMode::PC: inputedPC(); break;
    }
}

void Movement::inputedAndroid() {
    Vec2 stick;
    UiJoystick* joy = nullptr;
    if (InputManager* im = InputManager::instance.get()) joy = im->joystickMobile.get();
    if (joy) {
        stick = joy->value();
    } else if (!m_warnedNoJoystick) {
        // An authoring fault: touch mode needs an InputManager with its joystick.
        log::warn(entity().path(), "#Movement: touch mode without an InputManager joystick; the stick reads 0");
        m_warnedNoJoystick = true;
    }

    requirementMoveZRun = stick.y * walkSpeed;
    // update does not come here while `mov` is set, but Inputed can also be called by name, so the
    // test is repeated.
    if (mov) Move = {0, 0};
    else Move = {stick.x * speed, stick.y * speed};

    InputSystem& in = input(world());
    // A share of the screen width in pixels: 0.5 on a 1920 pixel screen lets only touches right of
    // 960 turn the view.
    float where = screenTouchForCamera * static_cast<float>(in.screenWidth());
    float dt = deltaTime();
    InputManager* im = InputManager::instance.get();
    for (const Touch& t : in.touches()) {
        if (!im || !im->verifiedTouch(t, where)) {
            log::debug("stop");
            continue;
        }
        if (t.phase == TouchPhase::Moved) {
            Look.x += t.deltaPosition.x * sensitivty * dt;
            Look.y -= t.deltaPosition.y * sensitivty * dt * (invertLook ? -1.0f : 1.0f);
            log::debug("move");
        }
    }

    // Both sides scale with walkSpeed, so with a positive pace this asks whether the stick's
    // forward pull exceeds kRunShare. Sideways or backward motion never runs.
    isRunning = mobileRun && requirementMoveZRun > walkSpeed * kRunShare && groundedOf(charcc);
    // Running wins when both buttons are on; mobileCrouch stays set, so the crouch returns when
    // the run ends.
    isCrouching = mobileCrouch && !isRunning;
}

void Movement::inputedPC() {
    InputSystem& in = input(world());
    float vertical = in.getAxis("Vertical");
    requirementMoveZRun = vertical * walkSpeed;
    Move.x = in.getAxis("Horizontal") * speed;
    Move.y = vertical * speed;

    // The mouse axis is already the motion of this frame, so it is not multiplied by the frame
    // time.
    Look.x += in.getAxis("Mouse X") * sensitivty;
    Look.y -= in.getAxis("Mouse Y") * sensitivty * (invertLook ? -1.0f : 1.0f);

    isRunning = actionHeld(world(), Action::Run) && requirementMoveZRun > walkSpeed * kRunShare && groundedOf(charcc);
    isCrouching = actionHeld(world(), Action::Crouch) && !isRunning;
}

void Movement::Output() {
    Looking();
    // Also covers a call by name while `mov` is set: the look and the height are still applied,
    // but no step is made.
    if (!mov) Moving();
    Transition();
}

void Movement::Looking() {
    // Clamps the stored pitch, not just the applied one, so input past a limit does not pile up
    // and have to be undone first.
    Look.y = clampf(Look.y, minVerticalLook, maxVerticalLook);
    Transform& body = transform();
    body.setLocalEulerAngles({body.localEulerAngles().x, Look.x, body.eulerAngles().z});
    // Read back rather than copied from Look.x, which may run past 360: a Look.x of 450 reads back
    // as 90, and update compares with that form.
    m_appliedYaw = body.localEulerAngles().y;
    m_appliedYawValid = true;
    // Only the holder pitches, so looking up or down does not tilt the body or its walking
    // direction.
    if (Entity* holder = CameraHolder.get()) {
        Transform& h = holder->transform();
        Vec3 e = h.localEulerAngles();
        h.setLocalEulerAngles({Look.y, e.y, e.z});
    }
}

void Movement::Moving() {
    CharacterController* cc = charcc.get();
    if (!cc) {
        if (!m_warnedNoController) {
            log::warn(entity().path(), "#Movement: no CharacterController on the object; the player cannot move");
            m_warnedNoController = true;
        }
        return;
    }
    float x = Move.x, z = Move.y;
    // Keeps diagonals from being faster: 3 and 3 at speed 3 has length 4.24 and becomes about 2.12
    // each. A shorter pull keeps its length, and a speed of zero gives no walk.
    if (x * x + z * z > speed * speed) {
        float len = std::sqrt(x * x + z * z);
        float s = speed > 0 ? speed / len : 0.0f;
        x *= s;
        z *= s;
    }

    Transform& body = transform();
    // gravity acts as a steady downward speed; nothing builds up between frames.
    float vertical = -gravity;
    RayHit hit;
    if (raycast(world(), body.position(), -Vec3::up(), kSlopeRay, hit)) {
        // The surface normal is a world direction, so the slope test turns the
        // world-space walk onto the surface; tilting the body-local walk would
        // read a downhill walk as uphill whenever the body faces away from +Z.
        Vec3 walk = body.transformDirection({x, 0, z});
        Vec3 along = fromToRotation(Vec3::up(), hit.normal) * Vec3{walk.x, -gravity, walk.z};
        // Follows a descent so the body stays on the slope. With gravity 1, a walk of 5 and normal
        // (0, 0.8, 0.6), going down towards +Z gives -0.8 - 3 = -3.8. Going up gives 2.2, which is
        // dropped, and vertical stays -1.
        if (along.y < 0) vertical = along.y;
    }
    Vec3 step = Vec3{x, vertical, z} * deltaTime();
    // The step was built in the body's own axes and is turned into world axes here.
    cc->Move(body.transformDirection(step));
}

void Movement::Transition() {
    float target = walkSpeed, rate = kSpeedRate;
    if (isRunning) {
        moveMode = MoveMode::Run;
        target = runSpeed;
    } else if (isCrouching) {
        moveMode = MoveMode::Crouch;
        target = crouchSpeed;
        rate = weightCrouch;
    } else {
        moveMode = MoveMode::Walk;
    }
    float dt = deltaTime();
    // Closes a fraction of the gap each frame: from 3 towards 6 with rate * dt at 0.1 gives 3.3,
    // then 3.57. The clamp stops a long frame from overshooting.
    if (speed != target) speed += (target - speed) * clampf(rate * dt, 0.0f, 1.0f);

    currentWeightCrouch = moveTowards(currentWeightCrouch, isCrouching ? 1.0f : 0.0f, weightCrouch * dt);
    // The weight serves as a distance from normalHeight: with heights 2 and 1.2, a weight of 0.5
    // gives 1.5, and from 0.8 on the height stays 1.2.
    float height = moveTowards(normalHeight, crouchHeight, currentWeightCrouch);

    if (CharacterController* cc = charcc.get()) {
        cc->height = height;
        // Half the height keeps the capsule's foot at the object's origin while it shrinks.
        cc->center = {cc->center.x, height * 0.5f, cc->center.z};
    }
    if (Entity* holder = CameraHolder.get()) {
        Transform& h = holder->transform();
        Vec3 p = h.localPosition();
        h.setLocalPosition({p.x, height + 0.3f, p.z});
    }
}

void Movement::ButtonMobile(std::string act) {
    // A press under the lock is dropped, and the run and crouch switches keep their values.
    if (chek) return;
    if (act == "run") {
        mobileRun = !mobileRun;
        log::info("Running: ", mobileRun ? "True" : "False");
    } else if (act == "crouch") {
        UiImage* img = image.get();
        if (img) img->transform().setLocalScale({0.6f, 0.6f, 0.6f});
        if (mobileCrouch) {
            mobileCrouch = false;
            if (img) img->setSprite(sit);
        } else {
            mobileCrouch = true;
            if (img) img->setSprite(down);
        }
        log::info("Crouching: ", mobileCrouch ? "True" : "False");
    }
}

void Movement::lookAtPoint(Vec3 point) {
    Entity* holder = CameraHolder.get();
    Vec3 eye = holder ? holder->transform().position() : transform().position();
    Vec3 d = point - eye;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // A point at the eye gives no direction, so the look is left as it was.
    if (flat < 1e-5f && std::fabs(d.y) < 1e-5f) return;
    // The parent's yaw (if any) counts: Look.x is the body's local yaw.
    float parentYaw = 0;
    if (Transform* p = transform().parent()) parentYaw = p->eulerAngles().y;
    // A point straight above or below has no yaw, so the old one is kept. Otherwise an offset of
    // (1, 0, 1) is 45 degrees, and under a parent turned by 30 the local yaw is 15.
    if (flat > 1e-5f) Look.x = std::atan2(d.x, d.z) * kRadToDeg - parentYaw;
    // A positive pitch looks down.
    Look.y = -std::atan2(d.y, flat) * kRadToDeg;
    // Applies the new look at once, within the pitch limits, without waiting for update.
    Looking();
}

void Movement::checkLevel(std::vector<std::string>& faults) const {
    if (!entity().getComponent<CharacterController>())
        faults.push_back("Movement needs a CharacterController on the same object");
    // Written as a negated test so that equal heights and NaN are reported too.
    if (!(crouchHeight < normalHeight))
        faults.push_back("crouchHeight should be below normalHeight");
    if (!(minVerticalLook <= maxVerticalLook))
        faults.push_back("minVerticalLook is above maxVerticalLook");
    if (controllerMode != ControllerMode::PC && controllerMode != ControllerMode::Android)
        faults.push_back("controllerMode must be 0 (PC) or 1 (Android)");
}

}  // namespace ah
