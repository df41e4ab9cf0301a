// Shows a test screen of the game's text on the real display for a few
// seconds: the fields, sizes and backgrounds the screens use, so spacing,
// baseline and clipping can be judged by eye.
//
//   brask_text_screen [--window] [--seconds N] [--palette FILE.bmp]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/platform.h"
#include "video/display.h"

namespace {

struct Options {
    bool windowed = false;
    double seconds = 4.0;
    const char* palette = nullptr;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            options.windowed = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            options.seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--palette") == 0 && i + 1 < argc) {
            options.palette = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--window] [--seconds N] [--palette FILE.bmp]\n", argv[0]);
            return false;
        }
    }
    return true;
}

void fillRect(Display& d, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
    for (int32_t row = y; row < y + h && row < d.height; ++row) {
        for (int32_t column = x; column < x + w && column < d.width; ++column) d.backBuffer[row * d.pitch + column] = colour;
    }
    d.markDrawn(y, y + h);
}

void line(Display& d, int32_t x, int32_t y, const char* text, int32_t width, bool right = false) {
    d.textX = x;
    d.textY = y;
    if (right) {
        d.drawTextRight(text, width);
    } else {
        d.drawTextLeft(text, width);
    }
}

void drawTestScreen(Display& d) {
    d.clear();
    const Palette& palette = *d.palette;
    // Stripes under some of the text show which fields are opaque.
    const uint8_t stripe = nearestPaletteIndex(palette, 40, 80, 160);
    const uint8_t grey = nearestPaletteIndex(palette, 96, 96, 96);
    fillRect(d, 0, 0, d.width, 2, kWallColour);
    fillRect(d, 0, d.height - 2, d.width, 2, kWallColour);
    fillRect(d, 0, 0, 2, d.height, kWallColour);
    fillRect(d, d.width - 2, 0, 2, d.height, kWallColour);
    fillRect(d, 250, 36, 420, 104, stripe);

    // Round start: names around the arena, transparent, in fields of 12.
    d.beginText(1, kTextColour);
    line(d, 10, 40, "Gerhardt", 12, true);
    line(d, 150, 40, "Ilse", 12);
    line(d, 260, 40, "over stripes", 30);
    d.endText();

    // Setup screen: opaque fields, the last redrawn in place.
    d.beginText(0, kTextColour);
    line(d, 260, 70, "            SETUP", 17);
    line(d, 260, 90, "1-9           -    SPEED: 7", 50);
    line(d, 260, 90, "1-9           -    SPEED: 2", 50);
    line(d, 260, 110, "UP/DOWN       -    Wait States 0", 50);
    line(d, 10, 150, "##  Player Name    Active?      Left Key     Right Key    Games   Points", 80);
    line(d, 10, 170, " 1     Gerhardt        YES          LEFT         RIGHT       12      340", 80);
    line(d, 10, 190, "10  Computer 10         NO          RALT       NUMPAD6        0        0", 80);
    d.endText();

    // Statistics: transparent table, header and rows in fields of 80.
    d.beginText(1, kTextColour);
    line(d, 300, 230, "  Player Statistics", 25);
    line(d, 10, 270, "Name        Survived  Escaped   Score  Victories  Games  Escapes   Total Score", 80);
    line(d, 10, 290, "Gerhardt         YES       NO      45          3     12        1           340", 80);
    line(d, 10, 310, "Ilse              NO       NO      10          0     12        0           125", 80);
    line(d, 10, 330, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", 80);
    line(d, 300, 350, "Press Space to continue", 25);
    // Clipped at the right edge and the bottom.
    line(d, 700, 370, "clipped at the right edge", 25);
    line(d, 300, d.height - 9, "cut at the bottom", 25);
    d.endText();

    // The small face of modes with 500 rows or fewer.
    platform::Font* gameFont = d.font;
    platform::Font* small = platform::fontOpen("Courier New", 14, true);
    if (small != nullptr) {
        d.font = small;
        d.beginText(0, kTextColour);
        fillRect(d, 10, 400, 780, 2, grey);
        line(d, 10, 410, "Cell 14: Name        Survived  Escaped   Score  Victories  Games", 80);
        line(d, 10, 425, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 .,:;!?", 80);
        d.endText();
    }
    // The built-in face, as when no font can be found.
    d.font = nullptr;
    d.beginText(1, kTextColour);
    line(d, 10, 470, "FALLBACK FACE: PLAYER SETUP 0123456789 .,:;!?()-+=", 80);
    line(d, 10, 490, "Lower case shows as capitals: Gerhardt", 80);
    d.endText();
    d.font = gameFont;
    platform::fontClose(small);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;

    platform::WindowOptions windowOptions;
    windowOptions.windowed = options.windowed;
    if (!platform::windowCreate(windowOptions)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    Display display;
    display.setUp(800, 600, 1);
    if (!display.ready) {
        std::fprintf(stderr, "display set-up failed: %s (%d)\n", display.lastError, display.lastResult);
        platform::windowDestroy();
        return 1;
    }
    if (options.palette != nullptr) display.attachPalette(options.palette);
    if (display.font == nullptr) std::fprintf(stderr, "no font: the fallback face is shown\n");

    // Drawing and presenting are the frame thread's, as in the game.
    std::atomic<bool> stop{false};
    std::thread frames([&] {
        drawTestScreen(display);
        const long frameCount = static_cast<long>(options.seconds * 60.0);
        for (long frame = 0; frame < frameCount && !stop.load(); ++frame) {
            platform::waitVerticalBlank();
            display.present();
        }
        platform::windowRequestClose();
    });
    while (platform::windowNextEvent() != platform::WindowEvent::closeRequested) {
    }
    stop.store(true);
    frames.join();
    display.release();
    platform::windowDestroy();
    return 0;
}
