// The display device: the 800 x 600 8-bit back buffer (which is also the
// playing field), its palette, text output and the present to the screen.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "video/palette.h"

class Display {
public:
    // The platform resources held (the stand-ins of the original's screen
    // objects); each flag says a set-up step succeeded and needs undoing.
    int32_t deviceOpen = 0;    // createDevice + accessInterface + setCooperativeLevel + setDisplayMode
    int32_t primaryOpen = 0;   // createPrimary
    int32_t bufferOpen = 0;    // createBuffer
    Palette* palette = nullptr;
    int32_t lastResult = 0;
    int32_t dcHeld = 0;         // text output is open
    int32_t textTransparent = 1;  // settings of the open text output
    uint8_t textColor = 0;
    uint8_t textBackground = 0;
    int32_t textX = 0;
    int32_t textY = 0;
    platform::Font* font = nullptr;
    int32_t lineHeight = 20;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 0;
    char textLine[200] = {};
    int32_t ready = 0;
    uint8_t* backBuffer = nullptr;
    char lastError[64] = {};
    // The rows drawn since the last present that reached the screen, top
    // to bottom - 1: the screen looks at no other row. Whatever writes into
    // the back buffer marks its rows (markDrawn); a new buffer counts as all
    // drawn.
    int32_t drawnTop = 0;
    int32_t drawnBottom = kAllDrawn;
    static constexpr int32_t kAllDrawn = platform::kAllRows.bottom;
    // Presents that showed something newly drawn: a screen drawn and
    // presented at once, inside a key handler, counts too.
    uint32_t drawnPresents = 0;
    // While a frame is drawn in memory the screen lent (lendFrame), the back
    // buffer's own memory and pitch, given back by the present.
    uint8_t* ownBuffer = nullptr;
    int32_t ownPitch = 0;
    // Since a lent frame, the back buffer's painted rectangle holds an older
    // frame than the screen: its next present looks at every row.
    bool ownBehind = false;
    // Frame thread: runs at the start of every present, before the frame
    // goes to the screen (a host hands it to the machines that joined it from
    // here, a frame presented inside a key handler included).
    void (*beforePresent)() = nullptr;

    Display() = default;
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The palette in use: the default one until a palette is attached.
    const Palette& shownPalette() const { return palette != nullptr ? *palette : defaultPalette(); }

    void setUp(int32_t width, int32_t height, int32_t bytesPerPixel);
    // Has the text face of a mode that many rows high opened ahead, while
    // other start-up work runs; setUp then takes it.
    static void prepareTextFace(int32_t modeHeight);
    int32_t attachPalette(const char* fileName);
    // Frame thread: the colours of another machine's palette (red, green,
    // blue of each entry) from now on; the next present shows every row in
    // them. False, and nothing changed, without memory for a palette.
    bool takeColours(const uint8_t rgb[768]);
    void clear();
    void present();
    // For a frame that paints every pixel of painted afresh (the title): has
    // it drawn straight into the screen's memory where the platform lends
    // that, which saves copying the whole frame there. Only when nothing was
    // drawn in the back buffer since the last present, so the lent memory,
    // which outside painted holds what the screen shows, holds what the back
    // buffer does. The back buffer is itself again after the present, with
    // an older picture inside painted than the screen's.
    void lendFrame(const platform::PaintedRect& painted);
    void restoreSurfaces();
    void recordFailure(const char* text, int32_t releaseAll);
    void release();

    // Text output into the back buffer (colour is a palette-relative COLORREF).
    int32_t beginText(int32_t transparent, uint32_t colour);
    void endText();
    void drawTextRight(const char* text, int32_t fieldWidth);
    void drawTextLeft(const char* text, int32_t fieldWidth);
    // The character cell of the text face, in pixels.
    int32_t textCellWidth() const;
    int32_t textCellHeight() const;
    // Gives the screen's overlay line (PAUSED, REPLAY) the text's face and
    // colour on the darkest entry; run whenever the font or palette changes.
    void styleOverlay();

    // Rows top to bottom - 1 were written into (clipped by the screen).
    void markDrawn(int32_t top, int32_t bottom) {
        if (top >= bottom) return;
        const bool none = drawnTop >= drawnBottom;
        drawnTop = none || top < drawnTop ? top : drawnTop;
        drawnBottom = none || bottom > drawnBottom ? bottom : drawnBottom;
    }
    void markAllDrawn() { markDrawn(0, kAllDrawn); }

    // Moves a head by count pixels, painting the trail; see trail.cpp.
    int32_t drawTrail(int32_t* point, int32_t direction, uint8_t colour, int32_t count);

private:
    void presentBuffer();
};

// 1 when 1 < x < 799 and 1 < y < 599: the head is not on an edge line.
int32_t isInField(int32_t x, int32_t y);

// The text colour every screen uses and the opaque background, as
// palette-relative COLORREFs (0x02bbggrr).
constexpr uint32_t kTextColour = 0x020000CC;
constexpr uint32_t kTextBackground = 0x02000000;
// The text colour dimmed, for what is not lit.
constexpr uint32_t kDimTextColour = 0x02242496;
// A colour that names a palette entry itself (0x010000ii), such as a seat's
// trail colour, rather than the entry nearest to a colour.
constexpr uint32_t paletteEntryColour(uint8_t index) { return 0x01000000u | index; }
constexpr uint8_t kWallColour = 250;

extern Display* g_display;
