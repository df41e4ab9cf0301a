// The gamepad source: every connected pad's inputs as key codes above the
// keyboard's. The main thread opens and closes pads as SDL reports them; the
// frame thread has SDL read the pads right before each of its reads, so an
// input is seen at the next read, and SDL never has to wake the main thread
// every millisecond to look at the pads (which it does while it reads them
// itself and any pad is plugged in).
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/platform.h"
#include "platform/sdl/gamepad_events.h"
#include "platform/sdl/sdl_handles.h"

namespace {

constexpr uint8_t kDown = 0x80;
// A stick or trigger counts as pressed past half of its travel.
constexpr Sint16 kDeadZone = 16384;
constexpr Uint64 kLookForPadsMs = 250;

struct PadSlot {
    bool seen = false;       // the number belongs to this kind of pad
    bool connected = false;
    SDL_JoystickGUID guid = {};
    SDL_JoystickID instance = -1;
    sdl::GameControllerHandle controller;  // a pad SDL knows the layout of
    sdl::JoystickHandle joystick;          // or a plain joystick
};

// Where a connected pad's inputs go, for the thread that takes them.
struct PadRoute {
    SDL_JoystickID instance = -1;
    bool controller = false;
};

struct PadsState {
    // Guards down, latched and routes. Taken inside SDL's pad lock (inputs
    // arrive while SDL reads the pads), so SDL is never called with it held.
    std::mutex mutex;
    std::array<uint8_t, platform::kPadCodeCount> down{};
    // Pressed since the last read: a tap between two reads is still seen once.
    std::array<uint8_t, platform::kPadCodeCount> latched{};
    std::array<PadRoute, platform::kPadCount> routes;
    std::array<PadSlot, platform::kPadCount> slots;  // the main thread's
    // Held while SDL reads the pads, so the subsystem cannot stop meanwhile.
    std::mutex reading;
    bool open = false;        // under reading
    Uint64 lastLookMs = 0;    // under reading: when SDL last looked for pads
    sdl::Subsystem subsystem;
};

PadsState& padsState() {
    static PadsState state;
    return state;
}

// Under the state's mutex.
bool anyConnected(const PadsState& state) {
    for (const PadRoute& route : state.routes)
        if (route.instance >= 0) return true;
    return false;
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

// The input functions below run with the mutex held.
void setInput(PadsState& state, int slot, int input, bool down) {
    if (slot < 0 || input < 0 || input >= platform::kPadInputs) return;
    const size_t index = static_cast<size_t>(slot * platform::kPadInputs + input);
    state.down[index] = down ? kDown : 0;
    if (down) state.latched[index] = kDown;
}

void clearSlot(PadsState& state, int slot) {
    const size_t first = static_cast<size_t>(slot * platform::kPadInputs);
    std::memset(state.down.data() + first, 0, platform::kPadInputs);
    std::memset(state.latched.data() + first, 0, platform::kPadInputs);
}

// One axis as two directions (negative first) past the dead zone.
void setAxis(PadsState& state, int slot, int negativeInput, Sint16 value) {
    setInput(state, slot, negativeInput, value < -kDeadZone);
    setInput(state, slot, negativeInput + 1, value > kDeadZone);
}

void addDevice(int deviceIndex) {
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(deviceIndex);
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0 || slotOfInstance(instance) >= 0) return;
    const int slot = slotFor(guid);
    if (slot < 0) return;  // more kinds of pad than numbers: this one is not used
    PadsState& state = padsState();
    PadSlot& pad = state.slots[static_cast<size_t>(slot)];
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
    std::lock_guard lock(state.mutex);
    state.routes[static_cast<size_t>(slot)] = PadRoute{instance, static_cast<bool>(pad.controller)};
    clearSlot(state, slot);
}

void removeDevice(SDL_JoystickID instance) {
    const int slot = slotOfInstance(instance);
    if (slot < 0) return;
    PadsState& state = padsState();
    {
        // Its seats' keys are up until the pad is back.
        std::lock_guard lock(state.mutex);
        state.routes[static_cast<size_t>(slot)] = PadRoute{};
        clearSlot(state, slot);
    }
    PadSlot& pad = state.slots[static_cast<size_t>(slot)];
    pad.controller.reset();
    pad.joystick.reset();
    pad.connected = false;
    pad.instance = -1;
}

// Joystick events come for every pad; a pad with a known layout is read
// through its controller events alone.
int routeOf(const PadsState& state, SDL_JoystickID instance, bool controller) {
    for (int i = 0; i < platform::kPadCount; ++i) {
        const PadRoute& route = state.routes[static_cast<size_t>(i)];
        if (route.instance == instance && instance >= 0) return route.controller == controller ? i : -1;
    }
    return -1;
}

void controllerAxis(PadsState& state, const SDL_ControllerAxisEvent& event) {
    const int slot = routeOf(state, event.which, true);
    switch (event.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: setAxis(state, slot, platform::padInput::leftStickLeft, event.value); break;
    case SDL_CONTROLLER_AXIS_LEFTY: setAxis(state, slot, platform::padInput::leftStickLeft + 2, event.value); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: setAxis(state, slot, platform::padInput::rightStickLeft, event.value); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: setAxis(state, slot, platform::padInput::rightStickLeft + 2, event.value); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        setInput(state, slot, platform::padInput::leftTrigger, event.value > kDeadZone);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        setInput(state, slot, platform::padInput::rightTrigger, event.value > kDeadZone);
        break;
    default: break;
    }
}

void joystickAxis(PadsState& state, const SDL_JoyAxisEvent& event) {
    const int slot = routeOf(state, event.which, false);
    if (event.axis < 4) setAxis(state, slot, platform::padInput::leftStickLeft + 2 * event.axis, event.value);
}

void joystickHat(PadsState& state, const SDL_JoyHatEvent& event) {
    if (event.hat != 0) return;
    const int slot = routeOf(state, event.which, false);
    setInput(state, slot, platform::padInput::up, (event.value & SDL_HAT_UP) != 0);
    setInput(state, slot, platform::padInput::down, (event.value & SDL_HAT_DOWN) != 0);
    setInput(state, slot, platform::padInput::left, (event.value & SDL_HAT_LEFT) != 0);
    setInput(state, slot, platform::padInput::right, (event.value & SDL_HAT_RIGHT) != 0);
}

void joystickButton(PadsState& state, const SDL_JoyButtonEvent& event) {
    if (event.button >= platform::kPadInputs - platform::padInput::button1) return;
    setInput(state, routeOf(state, event.which, false), platform::padInput::button1 + event.button,
             event.state == SDL_PRESSED);
}

void controllerButton(PadsState& state, const SDL_ControllerButtonEvent& event) {
    if (event.button >= platform::padInput::namedButtonCount) return;
    setInput(state, routeOf(state, event.which, true), event.button, event.state == SDL_PRESSED);
}

bool isPadInput(Uint32 type) {
    switch (type) {
    case SDL_JOYAXISMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: return true;
    default: return false;
    }
}

// Pad inputs are taken as SDL makes them, on the thread that has it read
// the pads; SDL runs this for every event it queues, on any thread.
int SDLCALL takePadInput(void*, SDL_Event* event) {
    if (!isPadInput(event->type)) return 0;
    PadsState& state = padsState();
    std::lock_guard lock(state.mutex);
    switch (event->type) {
    case SDL_JOYAXISMOTION: joystickAxis(state, event->jaxis); break;
    case SDL_JOYHATMOTION: joystickHat(state, event->jhat); break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: joystickButton(state, event->jbutton); break;
    case SDL_CONTROLLERAXISMOTION: controllerAxis(state, event->caxis); break;
    default: controllerButton(state, event->cbutton); break;
    }
    return 0;
}

}  // namespace

namespace sdl {

void padsOpen() {
    PadsState& state = padsState();
    if (state.subsystem) return;
    state.subsystem = Subsystem(SDL_INIT_GAMECONTROLLER);
    if (!state.subsystem) return;
    SDL_AddEventWatch(takePadInput, nullptr);
    std::lock_guard reading(state.reading);
    state.open = true;
}

void padsClose() {
    PadsState& state = padsState();
    {
        std::lock_guard reading(state.reading);
        state.open = false;
    }
    if (state.subsystem) SDL_DelEventWatch(takePadInput, nullptr);
    {
        std::lock_guard lock(state.mutex);
        state.routes.fill(PadRoute{});
        state.down.fill(0);
        state.latched.fill(0);
    }
    for (PadSlot& pad : state.slots) pad = PadSlot{};
    state.subsystem.reset();
}

bool padEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_JOYDEVICEADDED: addDevice(event.jdevice.which); return true;
    case SDL_JOYDEVICEREMOVED: removeDevice(event.jdevice.which); return true;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED: return true;  // handled through the joystick device events
    default: return isPadInput(event.type);     // already taken as SDL made it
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
    bool connected = false;
    {
        std::lock_guard lock(pads.mutex);
        connected = anyConnected(pads);
    }
    {
        // SDL reads the pads here, for this read; their inputs come in
        // through takePadInput, and plugged or unplugged pads as device
        // events for the main thread. Without a pad it only looks for new
        // ones, four times a second.
        std::lock_guard reading(pads.reading);
        const Uint64 now = SDL_GetTicks64();
        if (pads.open && (connected || now - pads.lastLookMs >= kLookForPadsMs)) {
            SDL_JoystickUpdate();
            pads.lastLookMs = now;
        }
    }
    std::lock_guard lock(pads.mutex);
    for (size_t i = 0; i < pads.down.size(); ++i) state[i] = pads.down[i] | pads.latched[i];
    pads.latched.fill(0);
}

}  // namespace platform
