#include "screens/phones_screen.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/play_control.h"
#include "game/phone_seats.h"
#include "game/phone_switch.h"
#include "game/player.h"
#include "game/settings.h"
#include "input/keyboard.h"
#include "platform/phones.h"
#include "screens/setup_screen.h"
#include "video/display.h"
#include "video/large_text.h"

namespace {

constexpr int32_t kLegendX = kSetupLegendX;
// The legend ends a line's height above the code's own line.
constexpr int32_t kTitleY = 30;
constexpr int32_t kLegendY = 70;
// The code stands at the left, as large as the room beside the list allows:
// 1.8 times that on a 1080p screen, enough to scan from across a room.
constexpr int32_t kQrLeft = 20;
constexpr int32_t kQrTop = 170;
constexpr int32_t kQrRoom = 350;
// The quiet zone scanners need around the code, in modules.
constexpr int32_t kQuietModules = 4;
constexpr int32_t kListX = 400;
constexpr int32_t kListY = 170;
constexpr int32_t kListWidth = 40;
// Under the code, the address twice the text's size, to be read and typed
// from across the room when a camera will not scan.
constexpr int32_t kAddressY = kQrTop + kQrRoom + 10;
constexpr int32_t kAddressScale = 2;
// The machine's other networks' addresses under the list, a line below the
// room for every phone; as many as fit the screen.
constexpr int32_t kOthersShown = 3;

uint32_t g_shownChanges = 0;
bool g_startFailed = false;

uint8_t nearestEntry(uint8_t red, uint8_t green, uint8_t blue) {
    const Display& display = *g_display;
    return display.palette != nullptr ? nearestPaletteIndex(*display.palette, red, green, blue) : 0;
}

void fill(int32_t left, int32_t top, int32_t size, uint8_t colour) {
    Display& display = *g_display;
    for (int32_t y = top; y < top + size && y < display.height; ++y)
        for (int32_t x = left; x < left + size && x < display.width; ++x)
            display.backBuffer[y * display.pitch + x] = colour;
    display.markDrawn(top, top + size);
}

// The QR code of the address, dark modules on light, square pixels.
void drawQrCode(const char* address) {
    std::vector<uint8_t> modules;
    const int32_t width = platform::qrEncode(address, modules);
    if (width == 0) return;
    const int32_t scale = kQrRoom / (width + 2 * kQuietModules);
    const int32_t side = scale * (width + 2 * kQuietModules);
    const uint8_t light = nearestEntry(255, 255, 255);
    const uint8_t dark = nearestEntry(0, 0, 0);
    fill(kQrLeft, kQrTop, side, light);
    const int32_t left = kQrLeft + kQuietModules * scale;
    const int32_t top = kQrTop + kQuietModules * scale;
    for (int32_t row = 0; row < width; ++row)
        for (int32_t column = 0; column < width; ++column)
            if (modules[static_cast<size_t>(row * width + column)] != 0)
                fill(left + column * scale, top + row * scale, scale, dark);
}

void line(int32_t x, int32_t y, const char* text, int32_t width) {
    Display& display = *g_display;
    display.textX = x;
    display.textY = y;
    display.drawTextLeft(text, width);
}

const char* stateOf(const PhoneRecord& record) { return record.connection != 0 ? "HERE" : "AWAY"; }

// Text output is open.
void drawList() {
    Display& display = *g_display;
    char row[64];
    int32_t y = kListY;
    line(kListX, y, "##  SEAT  NAME", kListWidth);
    y += 2 * display.lineHeight;
    int shown = 0;
    for (int32_t phone = 1; phone <= kPhoneCount; ++phone) {
        const PhoneRecord& record = g_phones[phone - 1];
        if (!record.known) {
            line(kListX, y, "", kListWidth);
        } else {
            std::snprintf(row, sizeof row, "%2d  %4d  %-11.11s %s", phone, record.seat + 1, g_players[record.seat]->name,
                          stateOf(record));
            line(kListX, y, row, kListWidth);
            ++shown;
        }
        y += display.lineHeight;
    }
    if (shown == 0 && phonesListening()) line(kListX, kListY + 2 * display.lineHeight, "NO PHONES YET", kListWidth);
}

// Text output is open, in the text colour.
void drawAddresses(const char* address) {
    Display& display = *g_display;
    // The longest, "http://255.255.255.255:65535/#k=123456", ends 20 pixels
    // short of the screen's edge.
    display.textX = kQrLeft;
    display.textY = kAddressY;
    drawLargeText(display, address, static_cast<int32_t>(std::strlen(address)), display.textColor, kAddressScale);
    // Where the machine is on more than one network, the phone may be on
    // any of them: the others are listed too.
    const std::vector<std::string> addresses = platform::phoneAddresses();
    if (addresses.size() < 2) return;
    int32_t y = kListY + (2 + kPhoneCount + 1) * display.lineHeight;
    line(kListX, y, "OR ON ANOTHER NETWORK:", kListWidth);
    char text[80];
    for (size_t i = 1; i < addresses.size() && i <= size_t(kOthersShown); ++i) {
        y += display.lineHeight;
        std::snprintf(text, sizeof text, "http://%s:%d/#k=%s", addresses[i].c_str(), platform::phoneServerPort(),
                      g_joinCode);
        line(kListX, y, text, kListWidth);
    }
}

void drawWholeScreen() {
    Display& display = *g_display;
    display.clear();
    char address[80];
    phoneJoinAddress(address);
    if (address[0] != '\0') drawQrCode(address);
    display.beginText(0, kTextColour);
    line(kLegendX, kTitleY, "            PHONES", 18);
    line(kLegendX, kLegendY, "ESC           -    SETUP", 40);
    line(kLegendX, kLegendY + display.lineHeight,
         phonesListening() ? "P             -    PHONE SERVER OFF" : "P             -    PHONE SERVER ON", 40);
    line(kLegendX, kLegendY + 2 * display.lineHeight, "X             -    LET EVERY PHONE GO", 40);
    if (!phonesListening()) {
        char text[64];
        if (g_startFailed) {
            std::snprintf(text, sizeof text, "NO FREE PORT FROM %d ON", g_phonesPort);
        } else {
            std::snprintf(text, sizeof text, "THE PHONE SERVER IS OFF");
        }
        line(kQrLeft, kQrTop, text, 36);
    } else if (address[0] == '\0') {
        line(kQrLeft, kQrTop, "NO NETWORK: JOIN THE WI-FI FIRST", 36);
    } else {
        line(kQrLeft, kQrTop - display.lineHeight - 4, "SCAN WITH YOUR PHONE (SAME WI-FI):", 36);
        drawAddresses(address);
    }
    drawList();
    display.endText();
    display.present();
    g_shownChanges = g_phonesChanged;
}

// The switch is kept for the next start of the game.
void turnOn() {
    g_startFailed = !phonesOn();
    changeSettingOn("phones", !g_startFailed);
}

}  // namespace

void showPhones() {
    g_keyboard->install(phonesKeys);
    g_screen = 0;
    if (!phonesListening()) turnOn();
    changeSettingOn("phones", phonesListening());
    drawWholeScreen();
}

void phonesKeys(const KeyState& keys) {
    if (isPressed(keys, key::escape)) {
        showSetup();
        return;
    }
    bool redraw = g_shownChanges != g_phonesChanged;
    if (isPressed(keys, key::p)) {
        if (phonesListening()) {
            phonesOff();
            changeSettingOn("phones", false);
            g_startFailed = false;
        } else {
            turnOn();
        }
        redraw = true;
    }
    if (isPressed(keys, key::x)) {
        dropAllPhones("x dropped");
        redraw = true;
    }
    if (!redraw) return;
    // The list alone changes most of the time; the whole screen is cheap
    // enough to draw again for it.
    drawWholeScreen();
}
