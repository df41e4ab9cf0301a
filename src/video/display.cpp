// The display device: set-up of the 8-bit mode and back buffer through the
// platform's screen, the present of each frame, and the release at shutdown.
// Text output lives in text.cpp, clearing in back_buffer.cpp, trails in
// trail.cpp.
#include "video/display.h"

#include <cstdio>
#include <new>

#include "platform/file_places.h"
#include "platform/platform.h"

namespace {

struct SetUpStep {
    platform::DisplayStep step;
    const char* failureText;
};

constexpr SetUpStep kScreenSteps[] = {
    {platform::DisplayStep::createDevice, "Could not create Direct Draw Object"},
    {platform::DisplayStep::accessInterface, "Could not access Direct Draw 7 Interface"},
    {platform::DisplayStep::setCooperativeLevel, "Could not set Direct Draw Cooperative Level"},
    {platform::DisplayStep::setDisplayMode, "Could not set Display Mode"},
    {platform::DisplayStep::createPrimary, "Could not create Primary Surface"},
    {platform::DisplayStep::createBuffer, "Failed to create Buffer Surface"},
};

constexpr const char* kPaletteFile = "palette.bmp";
constexpr const char* kFaceName = "Courier New";

// The text face's cell height for a mode of that many rows.
int32_t textCellHeightFor(int32_t modeHeight) { return modeHeight <= 500 ? 14 : 18; }

void markHeld(Display& display, platform::DisplayStep step) {
    switch (step) {
    case platform::DisplayStep::createPrimary: display.primaryOpen = 1; break;
    case platform::DisplayStep::createBuffer: display.bufferOpen = 1; break;
    default: display.deviceOpen = 1; break;
    }
}

}  // namespace

Display::~Display() { release(); }

void Display::setUp(int32_t modeWidth, int32_t modeHeight, int32_t modeBytesPerPixel) {
    // A second set-up starts from nothing rather than leaking the first.
    release();
    ready = 0;
    width = modeWidth;
    height = modeHeight;
    bytesPerPixel = modeBytesPerPixel;

    for (const SetUpStep& s : kScreenSteps) {
        lastResult = platform::displaySetUpStep(s.step, width, height, 8 * bytesPerPixel);
        if (lastResult != platform::kOk) {
            recordFailure(s.failureText, 1);
            return;
        }
        markHeld(*this, s.step);
    }

    palette = loadPalette(dataFilePath(kPaletteFile).text);
    if (palette == nullptr) {
        lastResult = platform::kFailed;
        recordFailure("Failed to load Palette", 1);
        return;
    }
    // The palette is handed over with every present, so attaching it to the
    // screen cannot fail here.

    int32_t bufferPitch = 0;
    uint8_t* pixels = platform::displayBackBuffer(&bufferPitch);
    if (pixels == nullptr) {
        recordFailure("Failed to get Buffer Pointer", 0);
        return;
    }
    backBuffer = pixels;
    pitch = bufferPitch;
    markAllDrawn();

    font = platform::fontOpen(kFaceName, textCellHeightFor(height), true);
    lineHeight = height <= 500 ? 15 : 20;
    dcHeld = 0;
    ready = 1;
    styleOverlay();
}

void Display::prepareTextFace(int32_t modeHeight) {
    platform::fontPrepare(kFaceName, textCellHeightFor(modeHeight), true);
}

int32_t Display::attachPalette(const char* fileName) {
    Palette* loaded = loadPalette(fileName);
    if (loaded == nullptr) return 0;
    // Nothing presents yet (the frame thread starts later), so the old one can go.
    delete palette;
    palette = loaded;
    lastResult = platform::kOk;
    styleOverlay();
    return 1;
}

bool Display::takeColours(const uint8_t rgb[768]) {
    if (palette == nullptr) {
        palette = new (std::nothrow) Palette(defaultPalette());
        if (palette == nullptr) return false;
    }
    for (int i = 0; i < 256; ++i)
        palette->entries[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], palette->entries[i].flags};
    // The overlay's text and box entries are the nearest in these colours.
    styleOverlay();
    markAllDrawn();
    return true;
}

void Display::lendFrame(const platform::PaintedRect& painted) {
    if (ownBuffer != nullptr || backBuffer == nullptr || palette == nullptr || dcHeld != 0 || drawnTop < drawnBottom)
        return;
    int32_t lentPitch = 0;
    uint8_t* lent = platform::displayLendFrame(painted, &lentPitch);
    if (lent == nullptr) return;
    ownBuffer = backBuffer;
    ownPitch = pitch;
    backBuffer = lent;
    pitch = lentPitch;
}

void Display::present() {
    if (ownBuffer == nullptr && ownBehind) {
        markAllDrawn();
        ownBehind = false;
    }
    if (beforePresent != nullptr) beforePresent();
    presentBuffer();
    if (ownBuffer == nullptr) return;
    // Shown or not, the lent frame is gone.
    backBuffer = ownBuffer;
    pitch = ownPitch;
    ownBuffer = nullptr;
    ownBehind = true;
}

void Display::presentBuffer() {
    if (dcHeld != 0 || backBuffer == nullptr || palette == nullptr) return;
    platform::Rgb colours[256];
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = palette->entries[i];
        colours[i] = platform::Rgb{e.red, e.green, e.blue};
    }
    // The rectangle's right and bottom edges are outside it: the screen's
    // last column and row are never updated, as the game always did.
    lastResult = platform::displayPresent(backBuffer, pitch, width - 1, height - 1, colours,
                                          platform::DrawnRows{drawnTop, drawnBottom});
    if (lastResult == platform::kOk) {
        if (drawnTop < drawnBottom) ++drawnPresents;
        drawnTop = drawnBottom = 0;
        return;
    }
    recordFailure("Failed to copy Buffer", 0);
    if (lastResult == platform::kSurfaceLost) restoreSurfaces();
}

void Display::restoreSurfaces() {
    if (primaryOpen != 0 || bufferOpen != 0) platform::displayRestore();
}

void Display::recordFailure(const char* text, int32_t releaseAll) {
    std::snprintf(lastError, sizeof lastError, "%s", text);
    if (releaseAll != 0) release();
}

void Display::release() {
    delete palette;
    palette = nullptr;
    if (bufferOpen != 0 || primaryOpen != 0 || deviceOpen != 0) platform::displayRelease();
    bufferOpen = 0;
    primaryOpen = 0;
    deviceOpen = 0;
    backBuffer = nullptr;
    ownBuffer = nullptr;
    ownBehind = false;
    ready = 0;
    // The overlay must not keep the face that is about to go.
    if (font != nullptr) {
        platform::displaySetOverlayStyle(nullptr, 255, 0);
        platform::fontClose(font);
    }
    font = nullptr;
}
