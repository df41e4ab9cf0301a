// The one boundary between the game and the machine it runs on.
//
// Plain functions and structs only. Two implementations exist and one is
// chosen at link time: platform/sdl (the real game) and platform/headless
// (virtual clock, scripted keys, captured frames, for tests and tools).
// Nothing outside src/platform includes SDL, FreeType, fontconfig or
// operating-system headers.
//
// Threads: the main thread owns the window and pumps its events; the frame
// thread runs the game. Functions marked "frame thread" are only called there,
// "main thread" only there, "any thread" from either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace platform {

// Result codes. 0 is success everywhere; every failure is non-zero and is kept
// by the device objects for diagnostics.
constexpr int32_t kOk = 0;
constexpr int32_t kFailed = -1;           // generic failure of a platform call
constexpr int32_t kInputLost = -2;        // keyboard: input was taken away (focus loss)
constexpr int32_t kNotAcquired = -3;      // keyboard: read while not acquired
constexpr int32_t kSurfaceLost = -4;      // display: render target lost, restore needed
constexpr int32_t kUnsupportedMode = -5;  // display: mode/format not available

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// ---------------------------------------------------------------- window ----

struct WindowOptions {
    bool windowed = false;  // false: full-screen desktop mode; true: resizable window
};

enum class WindowEvent {
    none,          // nothing happened (timeout); call again
    focusLost,
    focusGained,
    closeRequested,  // window manager, Ctrl+C, SIGTERM, SIGHUP or windowRequestClose()
};

// Main thread. Creates and shows the one game window; false if it cannot.
bool windowCreate(const WindowOptions& options);
// Main thread. Why the last windowCreate failed, in the system's own words
// (no display to reach, say); "" after a success.
const char* windowCreateFailure();
// Main thread. Blocks until the next window event (presenting any frame the
// frame thread handed over meanwhile) and returns it.
WindowEvent windowNextEvent();
// Main thread. Like windowNextEvent, but never waits: none when no event is
// pending.
WindowEvent windowPollEvent();
// Any thread. Asks for an orderly close: windowNextEvent reports closeRequested.
void windowRequestClose();
// Main thread. Takes the window off the screen at once; it still exists and
// windowPollEvent still reports close requests until windowDestroy.
void windowHide();
// Main thread. Destroys the window; windowNextEvent must not be called after.
void windowDestroy();
// Main thread. Hides or shows the mouse cursor over the window.
void cursorShow(bool visible);
// Main thread. Raises (true) or lowers (false) the process' scheduling
// priority where the system allows it without privileges; best effort.
void setHighPriority(bool high);

// ------------------------------------------------------------- keyboard ----

// The set-up steps of the keyboard source, in the order they run.
enum class KeyboardStep { createInput, openDevice, setDataFormat, setCooperativeLevel, acquire };

// Main thread, at start-up. Runs one set-up step; kOk or a failure code.
int32_t keyboardSetUpStep(KeyboardStep step);
// Frame thread. Copies a consistent snapshot of the 256-byte key state,
// indexed by DirectInput scan code, bit 7 set while the key is down. A key
// that went down since the previous read reads as down even when it is up
// again: a tap shorter than a refresh is seen once, and up from the read after.
// Returns kInputLost once after a focus loss (the state then is all up),
// kNotAcquired while not acquired, otherwise kOk.
int32_t keyboardRead(uint8_t state[256]);
// Frame thread. Re-acquires the keyboard after kInputLost.
int32_t keyboardAcquire();
// Main thread, at shutdown.
void keyboardRelease();
// Frame thread. Asks for the whole keyboard (true) or gives it back (false).
// While it is grabbed, the desktop's own shortcuts (Ctrl+Alt+Left switching
// workspaces, say) reach the game as keys. The grab holds only while the
// window is full screen and has the focus: a focus loss lets go at once, the
// focus's return grabs again while it is still asked for, and a window made
// with WindowOptions::windowed never grabs. Cheap when the answer is the same
// as last time, so it may be asked every frame.
void keyboardGrab(bool grab);

// ------------------------------------------------------------- gamepads ----

// Every input of a gamepad is a key code above the keyboard's 256:
// kPadCodeBase + kPadInputs x (pad number - 1) + input. Pads are numbered
// 1 to kPadCount in the order they are first seen and keep their number when
// unplugged and plugged in again.
constexpr int32_t kPadCount = 8;
constexpr int32_t kPadInputs = 64;
constexpr int32_t kPadCodeBase = 0x100;
constexpr int32_t kPadCodeCount = kPadCount * kPadInputs;

// The inputs of one pad. Buttons of a pad with a known layout come first, in
// that layout's order; a stick counts as pressed in a direction past half its
// travel; a plain joystick without a known layout gives its hat as the four
// directions, its first two axes as the left stick, the next two as the right
// stick and its buttons as button1 on.
namespace padInput {
constexpr int32_t a = 0;
constexpr int32_t b = 1;
constexpr int32_t x = 2;
constexpr int32_t y = 3;
constexpr int32_t back = 4;
constexpr int32_t guide = 5;
constexpr int32_t start = 6;
constexpr int32_t leftStickButton = 7;
constexpr int32_t rightStickButton = 8;
constexpr int32_t leftShoulder = 9;
constexpr int32_t rightShoulder = 10;
constexpr int32_t up = 11;
constexpr int32_t down = 12;
constexpr int32_t left = 13;
constexpr int32_t right = 14;
constexpr int32_t misc = 15;
constexpr int32_t paddle1 = 16;  // to paddle4 = 19
constexpr int32_t touchpad = 20;
constexpr int32_t leftStickLeft = 21;  // then right, up, down
constexpr int32_t rightStickLeft = 25;  // then right, up, down
constexpr int32_t leftTrigger = 29;
constexpr int32_t rightTrigger = 30;
constexpr int32_t button1 = 32;  // plain joystick buttons 1 to 32
constexpr int32_t namedButtonCount = 21;
}  // namespace padInput

// Frame thread. Copies a consistent snapshot of every pad input,
// kPadCodeCount bytes indexed by code - kPadCodeBase, bit 7 set while down.
// A pad that is not connected reads as all up. A press that began and ended
// since the previous read reads as down once.
void padRead(uint8_t state[kPadCodeCount]);

// -------------------------------------------------------------- display ----

struct Font;  // see text, below

// The set-up steps of the screen, in the order they run.
enum class DisplayStep { createDevice, accessInterface, setCooperativeLevel, setDisplayMode, createPrimary, createBuffer };

// Main thread, at start-up. Runs one set-up step for a width x height mode
// with bitsPerPixel colour depth; kOk or a failure code.
int32_t displaySetUpStep(DisplayStep step, int32_t width, int32_t height, int32_t bitsPerPixel);
// Main thread, after createBuffer succeeded. The back buffer memory, owned by
// the platform until displayRelease: pixel (0, 0), rows *pitch bytes apart.
uint8_t* displayBackBuffer(int32_t* pitch);
// The rows top to bottom - 1 of the back buffer, those drawn since the last
// present that succeeded. Every other row still holds what that present
// was given, so the screen need not look at it again.
struct DrawnRows {
    int32_t top = 0;
    int32_t bottom = 0;
};
constexpr DrawnRows kAllRows = {0, 0x7fffffff};

// Frame thread. Hands the rectangle (0, 0)-(copyWidth, copyHeight) of the
// back buffer, shown through palette, to the screen. Never blocks on the main
// thread. kOk, kSurfaceLost or another failure code.
int32_t displayPresent(const uint8_t* pixels, int32_t pitch, int32_t copyWidth, int32_t copyHeight,
                       const Rgb palette[256], DrawnRows drawn);
// A rectangle of a frame; right and bottom are outside it.
struct PaintedRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
// Frame thread. Memory to draw the next frame in instead of the back buffer,
// for a frame that paints every pixel of `painted` afresh (the title): each
// pixel outside it holds what the frame handed over last shows, each inside
// anything at all. Given to displayPresent (pitch *pitch) in place of the
// back buffer, with the rows drawn on it marked as ever, it reaches the
// screen without being copied. Valid until that present; nullptr where the
// screen has nothing to lend, and then the frame is drawn in the back buffer.
uint8_t* displayLendFrame(PaintedRect painted, int32_t* pitch);
// Frame thread. Recreates lost render targets after kSurfaceLost.
void displayRestore();
// Frame thread. Blocks until the start of the next vertical blank: a steady
// 60 Hz clock, independent of the monitor.
void waitVerticalBlank();
// Main thread, at shutdown. Frees the back buffer and the screen resources.
void displayRelease();

// Any thread (the game sets it on the frame thread). A short line of text,
// cut after kOverlayLength characters, that every present from now on draws
// centred over the frame in a dark box: on the screen's copy of the frame,
// never into the back buffer, so the playing field stays as it is. nullptr
// or "" removes it.
constexpr int32_t kOverlayLength = 40;
void displaySetOverlay(const char* text);
// Any thread. The line set last ("" for none), for a host that shows it on
// the machines that joined it too.
void displayOverlayText(char (&text)[kOverlayLength + 1]);
// Main thread at set-up and shutdown; the frame thread of a joined game
// when the host's colours arrive. The face and the palette indices of the overlay's text and box; font
// nullptr means the built-in face. The font must outlive the setting.
// Until set: the built-in face, index 255 on index 0.
void displaySetOverlayStyle(const Font* font, uint8_t textColour, uint8_t boxColour);

// ----------------------------------------------------------- pacing event ----

// An auto-reset event: set wakes one wait (or the next one) and clears itself.
struct Event;
Event* eventCreate();  // not signalled
void eventSet(Event* event);    // any thread
void eventReset(Event* event);  // any thread
// Frame thread. Waits until set or until milliseconds pass; true when set.
bool eventWait(Event* event, int32_t milliseconds);
void eventDestroy(Event* event);

// ----------------------------------------------------------------- sound ----

// Main thread. Plays a WAV file synchronously: returns when it has played to
// its end, after limitMilliseconds (negative: no limit), after soundStop, or
// as soon as stopEarly, asked every few milliseconds on the calling thread,
// says true. Returns at once when there is no audio device or the file
// cannot be read.
void soundPlaySync(const char* fileName, int32_t limitMilliseconds = -1, bool (*stopEarly)() = nullptr);
// Stops any sound that is playing.
void soundStop();
// Any thread. Whether fileName holds a sound soundPlaySync can play.
bool soundFileReadable(const char* fileName);

// The sounds of the rounds: short cues, a few mixed at once on the audio
// device, started by the frame thread without ever waiting for it.
enum class SoundCue : uint8_t { getReady, crash, escape, roundEnd, matchWon };
constexpr int32_t kSoundCueCount = 5;
// Main thread, once, after windowCreate. Reads the cues' WAV files
// (fileNames in the order of SoundCue) and opens the audio device on a
// thread of its own, so the window need not wait for either. Until that is
// done, and for good without an audio device, cues are not heard; a file
// that cannot be read leaves its cue silent. Nothing is said about either.
void soundCuesOpen(const char* const fileNames[kSoundCueCount]);
// Frame thread. Never waits: the cue starts with the device's next buffer.
// When every voice is busy the one that has played longest makes room; a
// match won ends a round's end that still plays.
void soundCuePost(SoundCue cue);
// Frame thread. Ends every cue that plays.
void soundCuesSilence();
// Main thread, at shutdown, before the closing sound: the device goes.
void soundCuesClose();

// ------------------------------------------------------------------ text ----

// A rasterised font: monochrome glyphs in fixed-width cells.
struct Font;
// Opens the face matching name (bold when asked) at the given cell height in
// pixels. nullptr when no face can be opened.
Font* fontOpen(const char* faceName, int32_t cellHeight, bool bold);
// Starts opening that face on a thread of its own: the next fontOpen with
// the same arguments takes it, waiting for it if need be. Fontconfig and
// FreeType then do their work while the window comes up. One at a time.
void fontPrepare(const char* faceName, int32_t cellHeight, bool bold);
// The built-in fallback face, used when fontOpen fails; never nullptr.
Font* fontFallback(int32_t cellHeight);
void fontClose(Font* font);
int32_t fontCellWidth(const Font* font);
int32_t fontCellHeight(const Font* font);
// Draws count characters of text with the top-left of the first cell at (x, y)
// into an 8-bit buffer of width x height pixels, rows pitch bytes apart.
// Glyph pixels get foreground; when background >= 0 every pixel of the count
// cells is first filled with it. Everything is clipped to the buffer.
void fontDrawText(const Font* font, uint8_t* pixels, int32_t pitch, int32_t width, int32_t height,
                  int32_t x, int32_t y, const char* text, int32_t count, uint8_t foreground,
                  int32_t background);

// --------------------------------------------------------------- pictures ----

// An 8-bit picture decoded from a BMP file. Empty (pixels nullptr, sizes 0)
// when the file is missing, malformed, truncated or too large.
struct Image8 {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;          // equals width
    uint8_t* pixels = nullptr;  // owned; free with imageFree
};
// Decodes a BMP file (1, 4, 8, 24, 32 bits; uncompressed, RLE4, RLE8) into
// palette indices. An 8-bit file whose colour table equals palette keeps its
// indices exactly; other colours go to the nearest palette entry.
Image8 imageLoadBmp(const char* fileName, const Rgb palette[256]);
Image8 imageDecodeBmp(const uint8_t* bytes, size_t size, const Rgb palette[256]);
void imageFree(Image8& image);

// ------------------------------------------------------------------ files ----

// What became of reading or writing a file.
enum class FileStatus {
    ok,
    notFound,      // no such file, or no such folder
    notRegular,    // a folder, FIFO, device or socket: never read, never replaced
    noPermission,  // the player may not read it, or may not replace it
    tooLarge,      // read: the file goes on past the bytes asked for
    diskFull,      // write: no space left, quota or file-size limit reached
    failed,        // anything else
};

// Reads fileName, when it is a regular file, into bytes: at most maxBytes of
// them. Never blocks on a FIFO or device of that name (they are notRegular).
// tooLarge when the file goes on past maxBytes; bytes then hold the first
// maxBytes. On any other failure bytes are empty.
FileStatus fileRead(const char* fileName, size_t maxBytes, std::vector<uint8_t>& bytes);

// fileName opened for reading as a stream, when it is a regular file; never
// blocks on a FIFO or device of that name. nullptr when it is not a regular
// file or cannot be opened.
std::FILE* fileOpenRead(const char* fileName);

// Replaces fileName with size bytes, never leaving a half-written file: the
// bytes go to a temporary file in the same folder, are flushed, and are
// renamed over fileName only when every write succeeded; leftover temporary
// files of an earlier, killed write are removed first. A symlink the player
// owns is followed and the file it names is replaced; one of another user
// is not followed (noPermission, with the reason on stderr). A new file gets
// the permission bits 0600; a replaced one keeps its own. An existing file without its owner's
// write bit, or owned by another user, is not replaced (noPermission, also
// for root). When the folder takes no new file but the file may be written,
// it is rewritten in place. On any failure but the in-place write, the old
// file is untouched and no temporary file is left. A file-size limit gives
// diskFull, never the signal that would end the process.
FileStatus fileWriteAtomic(const char* fileName, const uint8_t* bytes, size_t size);

// Appends text and a line end to fileName, a regular file made with the
// permission bits 0600 when it is not there, in one write, flushed to the
// disk. A file whose last line was cut (no line end: power went mid-write)
// gets its line end first, so the new line stands on its own. Never blocks
// on a FIFO or device of that name (notRegular).
FileStatus fileAppendLine(const char* fileName, const char* text, size_t size);

// Any thread. The calendar time now, in the local time zone.
struct CalendarTime {
    int32_t year = 0;
    int32_t month = 0;  // 1 to 12
    int32_t day = 0;    // 1 to 31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t utcOffsetMinutes = 0;  // east of UTC positive
};
CalendarTime calendarNow();

// Any thread. Writes the absolute path of the folder that holds the running
// executable, without a trailing slash, into folder (size bytes); false (and
// folder empty) when the system does not tell or the path does not fit.
bool executableFolder(char* folder, size_t size);
// Any thread. Creates folder and any missing folders above it, each new one
// with the permission bits 0700 (only the owner may look inside); folders that
// exist keep their own. true when folder exists afterwards.
bool folderCreatePrivate(const char* folder);

// --------------------------------------------------------- background work ----

// Work that must not hold up a frame (files kept after a round) runs on one
// background thread, one job after another in the order posted.
using BackgroundJob = void (*)(void* data);
// Any thread. Queues job(data) and returns at once; the job owns data and
// frees it. false when the job could not be queued (the caller keeps data).
bool backgroundPost(BackgroundJob job, void* data);
// Any thread but a job's. Waits until every job posted before has run.
// Shutdown calls it, so nothing posted is lost when the game ends.
void backgroundFinish();

}  // namespace platform
