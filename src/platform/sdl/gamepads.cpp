// The gamepad source: every connected pad's inputs as key codes above the
// keyboard's, kept by the main thread from SDL's pad events and read as one
// snapshot by the frame thread.
#include <array>
#include <cstring>
#include <mutex>

#include "platform/platform.h"
#include "platform/sdl/gamepad_events.h"
#include "platform/sdl/sdl_handles.h"

namespace {

constexpr uint8_t kDown = 0x80;
// A stick or trigger counts as pressed past half of its travel.
constexpr Sint16 kDeadZone = 16384;

struct PadSlot {
    bool seen = false;       // the number belongs to this kind of pad
    bool connected = false;
    SDL_JoystickGUID guid = {};
    SDL_JoystickID instance = -1;
    sdl::GameControllerHandle controller;  // a pad SDL knows the layout of
    sdl::JoystickHandle joystick;          // or a plain joystick
};

struct PadsState {
    std::mutex mutex;  // guards down and latched; the slots are the main thread's
    std::array<uint8_t, platform::kPadCodeCount> down{};
    // Pressed since the last read: a tap between two reads is still seen once.
    std::array<uint8_t, platform::kPadCodeCount> latched{};
    std::array<PadSlot, platform::kPadCount> slots;
    sdl::Subsystem subsystem;
};

PadsState& padsState() {
    static PadsState state;
    return state;
}

bool sameGuid(const SDL_JoystickGUID& a, const SDL_JoystickGUID& b) { return std::memcmp(a.data, b.data, sizeof a.data) == 0; }

// A returning pad takes the lowest free number its kind had; a new one the
// first number never used. Several pads of one kind thus keep their order.
int slotFor(const SDL_JoystickGUID& guid) {
    auto& slots = padsState().slots;
    for (int i = 0; i < platform::kPadCount; ++i) {
        if (slots[i].seen && !slots[i].connected && sameGuid(slots[i].guid, guid)) return i;
    }
    for (int i = 0; i < platform::kPadCount; ++i) {
        if (!slots[i].seen) return i;
    }
    return -1;
}

int slotOfInstance(SDL_JoystickID instance) {
    const auto& slots = padsState().slots;
    for (int i = 0; i < platform::kPadCount; ++i) {
        if (slots[i].connected && slots[i].instance == instance) return i;
    }
    return -1;
}

void setInput(int slot, int input, bool down) {
    if (slot < 0 || input < 0 || input >= platform::kPadInputs) return;
    PadsState& state = padsState();
    const size_t index = static_cast<size_t>(slot * platform::kPadInputs + input);
    std::lock_guard lock(state.mutex);
    state.down[index] = down ? kDown : 0;
    if (down) state.latched[index] = kDown;
}

void clearSlot(int slot) {
    PadsState& state = padsState();
    std::lock_guard lock(state.mutex);
    const size_t first = static_cast<size_t>(slot * platform::kPadInputs);
    std::memset(state.down.data() + first, 0, platform::kPadInputs);
    std::memset(state.latched.data() + first, 0, platform::kPadInputs);
}

// One axis as two directions (negative first) past the dead zone.
void setAxis(int slot, int negativeInput, Sint16 value) {
    setInput(slot, negativeInput, value < -kDeadZone);
    setInput(slot, negativeInput + 1, value > kDeadZone);
}

void addDevice(int deviceIndex) {
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(deviceIndex);
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0 || slotOfInstance(instance) >= 0) return;
    const int slot = slotFor(guid);
    if (slot < 0) return;  // more kinds of pad than numbers: this one is not used
    PadSlot& pad = padsState().slots[static_cast<size_t>(slot)];
    if (SDL_IsGameController(deviceIndex)) {
        pad.controller.reset(SDL_GameControllerOpen(deviceIndex));
        if (!pad.controller) return;
    } else {
        pad.joystick.reset(SDL_JoystickOpen(deviceIndex));
        if (!pad.joystick) return;
    }
    pad.seen = true;
    pad.connected = true;
    pad.guid = guid;
    pad.instance = instance;
    clearSlot(slot);
}

void removeDevice(SDL_JoystickID instance) {
    const int slot = slotOfInstance(instance);
    if (slot < 0) return;
    PadSlot& pad = padsState().slots[static_cast<size_t>(slot)];
    pad.controller.reset();
    pad.joystick.reset();
    pad.connected = false;
    pad.instance = -1;
    // Its seats' keys are up until the pad is back.
    clearSlot(slot);
}

// Joystick events come for every pad; a pad with a known layout is read
// through its controller events alone.
int plainJoystickSlot(SDL_JoystickID instance) {
    const int slot = slotOfInstance(instance);
    if (slot < 0 || padsState().slots[static_cast<size_t>(slot)].controller) return -1;
    return slot;
}

int controllerSlot(SDL_JoystickID instance) {
    const int slot = slotOfInstance(instance);
    if (slot < 0 || !padsState().slots[static_cast<size_t>(slot)].controller) return -1;
    return slot;
}

void controllerAxis(const SDL_ControllerAxisEvent& event) {
    const int slot = controllerSlot(event.which);
    switch (event.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: setAxis(slot, platform::padInput::leftStickLeft, event.value); break;
    case SDL_CONTROLLER_AXIS_LEFTY: setAxis(slot, platform::padInput::leftStickLeft + 2, event.value); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: setAxis(slot, platform::padInput::rightStickLeft, event.value); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: setAxis(slot, platform::padInput::rightStickLeft + 2, event.value); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: setInput(slot, platform::padInput::leftTrigger, event.value > kDeadZone); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: setInput(slot, platform::padInput::rightTrigger, event.value > kDeadZone); break;
    default: break;
    }
}

void joystickAxis(const SDL_JoyAxisEvent& event) {
    const int slot = plainJoystickSlot(event.which);
    if (event.axis < 4) setAxis(slot, platform::padInput::leftStickLeft + 2 * event.axis, event.value);
}

void joystickHat(const SDL_JoyHatEvent& event) {
    if (event.hat != 0) return;
    const int slot = plainJoystickSlot(event.which);
    setInput(slot, platform::padInput::up, (event.value & SDL_HAT_UP) != 0);
    setInput(slot, platform::padInput::down, (event.value & SDL_HAT_DOWN) != 0);
    setInput(slot, platform::padInput::left, (event.value & SDL_HAT_LEFT) != 0);
    setInput(slot, platform::padInput::right, (event.value & SDL_HAT_RIGHT) != 0);
}

void joystickButton(const SDL_JoyButtonEvent& event) {
    if (event.button >= platform::kPadInputs - platform::padInput::button1) return;
    setInput(plainJoystickSlot(event.which), platform::padInput::button1 + event.button, event.state == SDL_PRESSED);
}

void controllerButton(const SDL_ControllerButtonEvent& event) {
    if (event.button >= platform::padInput::namedButtonCount) return;
    setInput(controllerSlot(event.which), event.button, event.state == SDL_PRESSED);
}

}  // namespace

namespace sdl {

void padsOpen() {
    PadsState& state = padsState();
    if (state.subsystem) return;
    state.subsystem = Subsystem(SDL_INIT_GAMECONTROLLER);
}

void padsClose() {
    PadsState& state = padsState();
    for (PadSlot& pad : state.slots) pad = PadSlot{};
    {
        std::lock_guard lock(state.mutex);
        state.down.fill(0);
        state.latched.fill(0);
    }
    state.subsystem.reset();
}

bool padEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_JOYDEVICEADDED: addDevice(event.jdevice.which); return true;
    case SDL_JOYDEVICEREMOVED: removeDevice(event.jdevice.which); return true;
    case SDL_JOYAXISMOTION: joystickAxis(event.jaxis); return true;
    case SDL_JOYHATMOTION: joystickHat(event.jhat); return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: joystickButton(event.jbutton); return true;
    case SDL_CONTROLLERAXISMOTION: controllerAxis(event.caxis); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: controllerButton(event.cbutton); return true;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED: return true;  // handled through the joystick device events
    default: return false;
    }
}

void padsFocusLost() {
    PadsState& state = padsState();
    std::lock_guard lock(state.mutex);
    state.down.fill(0);
    state.latched.fill(0);
}

}  // namespace sdl

namespace platform {

void padRead(uint8_t state[kPadCodeCount]) {
    PadsState& pads = padsState();
    std::lock_guard lock(pads.mutex);
    for (size_t i = 0; i < pads.down.size(); ++i) state[i] = pads.down[i] | pads.latched[i];
    pads.latched.fill(0);
}

}  // namespace platform
