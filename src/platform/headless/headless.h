// Controls of the headless platform, for tests and tools.
//
// The headless platform never touches a screen, keyboard or sound device:
// the vertical blank is a virtual clock that returns at once and counts,
// the keyboard is a script, presents are captured, sound calls are recorded,
// and focus and close events are injected by the test.
//
// Every control may be called from any thread. The accessors that return a
// reference (lastFrame, lastPalette, soundCalls, ...) give a view that is only
// steady while no other thread presents or plays; read them once the frame
// thread is idle or stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/network.h"
#include "platform/platform.h"

namespace headless {

// Back to the initial state: no script, no hooks, counters 0, nothing
// captured, no injected failures, no queued window events, back buffer pitch
// 800, cursor shown, normal priority. Frees the back buffer, so no Display may
// still be using it.
void reset();

// --- virtual clock
uint64_t verticalBlanks();           // waitVerticalBlank calls so far
uint64_t virtualMilliseconds();      // advanced 1000/60 ms per blank and by timed-out event waits
// Called on the waiting thread at the end of every waitVerticalBlank, with the
// number of blanks so far (1 for the first). Lets a tool stop after n frames.
void onVerticalBlank(std::function<void(uint64_t blanks)> hook);

// --- keyboard script. Called once per successful keyboardRead with the
// read's number (0, 1, 2, ..., counting every read, failed ones included) and
// a state to fill (all up on entry); bit 7 = down. The keys set down with
// keyDown are added after the script ran.
using KeyScript = std::function<void(uint64_t readIndex, uint8_t state[256])>;
void setKeyScript(KeyScript script);
// Convenience: from now on these scan codes read as down / up. A key set
// down reads as down in the next successful read even if set up before it,
// as the platform keyboard latches a short tap.
void keyDown(int scanCode);
void keyUp(int scanCode);
void releaseAllKeys();
uint64_t keyboardReads();     // keyboardRead calls so far, failed ones included
uint64_t keyboardAcquires();  // keyboardAcquire calls so far
// The keyboard grab as last asked for with keyboardGrab (false after reset).
bool keyboardGrabAsked();
// The next read reports kInputLost (as after a focus loss) and an empty
// state; the keyboard is then not acquired until keyboardAcquire. Keys set
// down with keyDown stay down.
void loseInput();
// --- gamepads, by key code (platform::kPadCodeBase and above); codes
// outside the pads are ignored. An unplugged pad reads as all up until it is
// plugged in again; what was set down on it stays.
void padDown(int code);
void padUp(int code);
void padPlugged(int padNumber, bool plugged);  // pads numbered 1 to 8; all start plugged
uint64_t padReads();
// Makes one keyboard or display set-up step fail with code, from now on;
// code kOk makes it succeed again. A failing acquire step also makes
// keyboardAcquire fail.
void failKeyboardStep(platform::KeyboardStep step, int32_t code);
void failDisplayStep(platform::DisplayStep step, int32_t code);
// The steps run since reset, in order.
const std::vector<platform::KeyboardStep>& keyboardStepsRun();
const std::vector<platform::DisplayStep>& displayStepsRun();
// True while a set-up step has succeeded and no release has followed.
bool keyboardHeld();
bool displayHeld();
uint64_t keyboardReleases();
uint64_t displayReleases();
// displayBackBuffer hands out nullptr from now on (true) or the memory again.
void failBackBuffer(bool fail);
// The next count presents fail with code (kSurfaceLost or another).
void failPresents(int32_t code, int count = 1);
uint64_t displayRestores();
// Pitch of the back buffer the next createBuffer step makes (>= width).
void setBackBufferPitch(int32_t pitch);
// Whether displayLendFrame lends memory (the default, as the real screen
// does) or hands out nullptr, and how many frames it has lent.
void lendFrames(bool lend);
uint64_t framesLent();

// --- captured presents
uint64_t presents();                       // successful presents so far
uint64_t failedPresents();                 // presents that reported a failure
// The screen: width x height, rows width bytes apart, all 0 after the mode is
// set; each present overwrites only the rectangle it was given.
const std::vector<uint8_t>& lastFrame();
int32_t frameWidth();                      // of the display mode (800), 0 before
int32_t frameHeight();
const std::vector<platform::Rgb>& lastPalette();  // 256 entries
// Writes the last frame as a 24-bit BMP for a person to look at.
bool saveLastFrameBmp(const std::string& fileName);

// --- sound
const std::vector<std::string>& soundCalls();  // "play <file>" / "stop", in order
// How long every sound played from now on lasts on the virtual clock (0, the
// start, ends it at once). Its stop-early check is asked every 5 ms of it.
void setSoundLength(uint64_t milliseconds);
// Called on the calling thread after each sound call is recorded, with the
// call as soundCalls shows it; lets a test see what else holds at that moment.
void onSoundCall(std::function<void(const std::string& call)> hook);
// The round sounds: the cues posted so far, in order; how often every cue
// was silenced; the files soundCuesOpen was given (empty before it and after
// soundCuesClose).
const std::vector<platform::SoundCue>& soundCues();
void clearSoundCues();
uint64_t soundCueSilences();
const std::vector<std::string>& soundCueFiles();

// --- phones: the phone server's twin. Its connections say texts through the
// game's decoder and the same checks as the real server's; what the game
// sends each one is kept. Connecting needs the server turned on (0 if not).
int32_t phoneConnect();
// false when the server closed the connection for it (or it was closed).
bool phoneSay(int32_t connection, const std::string& text);
void phoneHangUp(int32_t connection);
std::vector<std::string> phoneTexts(int32_t connection);
bool phoneOpen(int32_t connection);
// The join code the running server was started with; "" while stopped.
std::string phoneJoinCode();
// The machine's addresses as phoneAddresses gives them (one, by default).
void setPhoneAddresses(std::vector<std::string> addresses);
// How often the server was started since the reset.
int32_t phoneServerStarts();
// phoneServerStart fails (as with every port taken) from now on, or not.
void failPhoneServer(bool fail);

// --- window events, delivered by windowNextEvent in order
void injectWindowEvent(platform::WindowEvent event);
// windowCreate fails (returns false) from now on, or succeeds again.
void failWindowCreate(bool fail);
bool windowExists();                // created and not yet destroyed
bool windowShown();                 // created and neither hidden nor destroyed
platform::WindowOptions windowOptions();  // as last given to windowCreate
// Called (on the waiting thread) whenever eventWait would block, before it
// decides; lets a test set the event "during" a wait.
void onEventWait(std::function<void()> hook);
uint64_t eventWaits();              // eventWait calls so far
bool cursorVisible();
bool highPriority();



// --- virtual network: endpoints joined by links with scripted delay,
// jitter (which reorders) and loss, on a clock the test advances. Channel 0
// is reliable (in order, nothing lost); on the others a datagram may be lost,
// and one that arrives after a newer one from the same sender is dropped, as
// a sequenced channel does. Endpoint 0 listens; every other endpoint
// connects to it and calls it peer 0; endpoint 0 calls each its number.
struct LinkScript {
    uint32_t delayMilliseconds = 0;   // one way
    uint32_t jitterMilliseconds = 0;  // up to this much more, drawn per datagram
    uint32_t lossPercent = 0;         // of datagrams on the unreliable channels
    // Of reliable datagrams, the share lost on the way and sent again
    // resendMilliseconds later; the reliable ones after it wait behind it,
    // while unreliable ones sent later may overtake it, as on a real link.
    uint32_t reliableLossPercent = 0;
    uint32_t resendMilliseconds = 0;
};
class VirtualNetwork {
public:
    VirtualNetwork();
    ~VirtualNetwork();
    VirtualNetwork(const VirtualNetwork&) = delete;
    VirtualNetwork& operator=(const VirtualNetwork&) = delete;
    // The listening endpoint's transport.
    platform::Transport* host();
    // A new endpoint that starts connecting to endpoint 0; its number is the
    // host's peer number for it.
    platform::Transport* join(uint32_t address, int32_t* number = nullptr);
    void script(int32_t endpoint, const LinkScript& link);  // both directions between it and the host
    void advance(uint32_t milliseconds);
    uint32_t now() const;
    // The endpoint goes silent: nothing it sends arrives, nothing reaches it.
    void cut(int32_t endpoint);
    uint64_t datagramsSent() const;
    // The host holds at most limit peers at once (0: any number), as ENet's
    // peer table does: a connect that finds it full is ignored, and its
    // endpoint asks again every 250 ms for five seconds.
    void limitPeers(int32_t limit);
    struct State;

private:
    State* state_;
};
}  // namespace headless
