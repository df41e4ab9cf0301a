// Text output into the back buffer: fixed-width fields at (textX, textY) in
// one colour. Opening text output is what holding the drawing context used
// to be: while it is open the display presents nothing.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/platform.h"
#include "video/display.h"

namespace {

constexpr uint32_t kOpenedByField = 1;  // a field drawn while closed is transparent
constexpr int32_t kFieldLimit = static_cast<int32_t>(sizeof(Display::textLine)) - 1;

struct FontClose {
    void operator()(platform::Font* face) const { platform::fontClose(face); }
};

// The built-in face at the cell height of the mode, made once and kept for
// the run; only needed when the real font could not be opened.
const platform::Font* fallbackFace(int32_t modeHeight) {
    static const std::unique_ptr<platform::Font, FontClose> tall(platform::fontFallback(18));
    static const std::unique_ptr<platform::Font, FontClose> small(platform::fontFallback(14));
    return modeHeight > 0 && modeHeight <= 500 ? small.get() : tall.get();
}

// A palette-relative colour, 0x02bbggrr, becomes the entry nearest to it;
// an entry colour, 0x010000ii, is entry ii.
uint8_t paletteIndexOf(const Palette& palette, uint32_t colour) {
    if ((colour >> 24) == 0x01) return static_cast<uint8_t>(colour);
    return nearestPaletteIndex(palette, static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                               static_cast<uint8_t>(colour >> 16));
}

}  // namespace

int32_t Display::beginText(int32_t transparent, uint32_t colour) {
    // Nested opens change nothing: the first opener's settings hold.
    if (dcHeld) return 1;
    if (backBuffer == nullptr) return 0;
    dcHeld = 1;
    const Palette& colours = shownPalette();
    textColor = paletteIndexOf(colours, colour);
    textTransparent = transparent ? 1 : 0;
    textBackground = paletteIndexOf(colours, kTextBackground);
    if (font == nullptr) {
        const int32_t savedX = textX;
        const int32_t savedY = textY;
        textX = 10;
        textY = 10;
        drawTextRight("Could not select FONT", 50);
        textX = savedX;
        textY = savedY;
    }
    return 1;
}

void Display::endText() { dcHeld = 0; }

namespace {

// text cut or padded with spaces to exactly count characters, on the
// left or the right, as "%-*.*s" and "%*.*s" would make it (the menu draws
// a few fields every frame; this leaves out the formatter).
void formatField(char* line, const char* text, int32_t count, bool left) {
    size_t length = 0;
    while (text != nullptr && length < size_t(count) && text[length] != '\0') ++length;
    const size_t pad = size_t(count) - length;
    char* textAt = left ? line : line + pad;
    std::memset(left ? line + length : line, ' ', pad);
    if (length > 0) std::memcpy(textAt, text, length);
    line[count] = '\0';
}

void drawField(Display& display, bool left, const char* text, int32_t fieldWidth) {
    const bool ownsOutput = !display.dcHeld;
    if (!display.beginText(kOpenedByField, kTextColour)) return;
    // The width is both field width and precision, so the line is exactly
    // that many characters; it is held to what textLine can take, and a
    // negative width is an empty field rather than an uncut one.
    const int32_t count = std::clamp<int32_t>(fieldWidth, 0, kFieldLimit);
    formatField(display.textLine, text, count, left);
    if (count > 0) {
        const platform::Font* face = display.font != nullptr ? display.font : fallbackFace(display.height);
        platform::fontDrawText(face, display.backBuffer, display.pitch, display.width, display.height,
                               display.textX, display.textY, display.textLine, count, display.textColor,
                               display.textTransparent ? -1 : display.textBackground);
        const int64_t bottom = int64_t(display.textY) + platform::fontCellHeight(face);
        display.markDrawn(display.textY, static_cast<int32_t>(std::min<int64_t>(bottom, Display::kAllDrawn)));
    }
    if (ownsOutput) display.endText();
}

}  // namespace

void Display::drawTextRight(const char* text, int32_t fieldWidth) { drawField(*this, false, text, fieldWidth); }

void Display::drawTextLeft(const char* text, int32_t fieldWidth) { drawField(*this, true, text, fieldWidth); }

void Display::styleOverlay() {
    const Palette& colours = shownPalette();
    const platform::Font* face = font != nullptr ? font : fallbackFace(height);
    platform::displaySetOverlayStyle(face, paletteIndexOf(colours, kTextColour),
                                     paletteIndexOf(colours, kTextBackground));
}

int32_t Display::textCellWidth() const { return platform::fontCellWidth(font != nullptr ? font : fallbackFace(height)); }

int32_t Display::textCellHeight() const {
    return platform::fontCellHeight(font != nullptr ? font : fallbackFace(height));
}
