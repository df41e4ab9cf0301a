// The title picture, palette file and closing sound the build generates,
// read back through the game's own loaders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/wav_reader.h"
#include "video/display.h"
#include "video/palette.h"
#include "video/seat_colours.h"
#include "video/picture.h"

namespace {

const std::string kData = BRASK_DATA_DIR;
const std::string kTitle = kData + "/quelm4ra.bmp";

std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
}

double distance(const PaletteEntry& a, const PaletteEntry& b) {
    const double dr = double(a.red) - b.red, dg = double(a.green) - b.green, db = double(a.blue) - b.blue;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

double luminance(const PaletteEntry& e) { return 0.299 * e.red + 0.587 * e.green + 0.114 * e.blue; }

TEST(GeneratedTitle, PaletteHasTheColoursTheGameUses) {
    std::unique_ptr<Palette> palette(loadPalette(kTitle.c_str()));
    const PaletteEntry& black = palette->entries[0];
    EXPECT_EQ(black.red + black.green + black.blue, 0);

    // The five seat colours: bright, and far apart from each other.
    for (int i = 250; i <= 254; ++i) {
        const PaletteEntry& e = palette->entries[i];
        EXPECT_GE(std::max({e.red, e.green, e.blue}), 220) << i;
        EXPECT_GE(luminance(e), 100) << i;
        for (int j = 250; j < i; ++j) EXPECT_GE(distance(e, palette->entries[j]), 120) << i << " vs " << j;
    }

    // The text colour has an entry of its own: 249 is nearer to (204, 0, 0)
    // than any other, and still a plain red.
    const uint8_t text = nearestPaletteIndex(*palette, 204, 0, 0);
    EXPECT_EQ(text, 249);
    EXPECT_LE(distance(palette->entries[text], PaletteEntry{204, 0, 0, 0}), 60.0);
    EXPECT_GE(palette->entries[text].red, 4 * std::max(palette->entries[text].green, palette->entries[text].blue));

    // The palette file has the very same colour table.
    std::unique_ptr<Palette> setUp(loadPalette((kData + "/palette.bmp").c_str()));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(setUp->entries[i].red, palette->entries[i].red) << i;
        EXPECT_EQ(setUp->entries[i].green, palette->entries[i].green) << i;
        EXPECT_EQ(setUp->entries[i].blue, palette->entries[i].blue) << i;
    }
}

TEST(GeneratedTitle, PictureLoadsWithTheTitleShapeAndItsOwnIndices) {
    std::unique_ptr<Palette> palette(loadPalette(kTitle.c_str()));
    Picture picture(kTitle.c_str(), *palette);
    ASSERT_NE(picture.pixels, nullptr);
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 240);
    EXPECT_EQ(picture.pitch, 320);

    // The file shares the palette, so every pixel keeps its index: the
    // loaded top row is the file's last stored row.
    const std::vector<uint8_t> file = readFile(kTitle);
    ASSERT_EQ(file.size(), 14u + 40u + 1024u + 320u * 240u);
    const size_t data = 14 + 40 + 1024;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(picture.pixels[y * 320 + x], file[data + size_t(239 - y) * 320 + size_t(x)]) << x << "," << y;

    // Artwork, not a flat fill: many colours in use.
    std::set<uint8_t> used(picture.pixels, picture.pixels + 320 * 240);
    EXPECT_GE(used.size(), 100u);
    // None of them the game's own: the text, the dim text and the seat
    // colours can change without changing the picture.
    const uint8_t dim = nearestPaletteIndex(*palette, kDimTextColour & 0xFF, (kDimTextColour >> 8) & 0xFF,
                                            (kDimTextColour >> 16) & 0xFF);
    for (const uint8_t own : {uint8_t(249), dim}) EXPECT_EQ(used.count(own), 0u) << int(own);
    for (const uint8_t seat : kSeatColours) EXPECT_EQ(used.count(seat), 0u) << int(seat);
}

TEST(GeneratedTitle, MenuTextStandsOnDarkCalmGround) {
    // The menu lines start at screen column 300, rows 450 to 530, and run
    // 28 characters; on the picture (2.5 times smaller) that is about
    // columns 118 to 250 and rows 178 to 214.
    std::unique_ptr<Palette> palette(loadPalette(kTitle.c_str()));
    Picture picture(kTitle.c_str(), *palette);
    ASSERT_NE(picture.pixels, nullptr);
    const PaletteEntry& text = palette->entries[nearestPaletteIndex(*palette, 204, 0, 0)];
    double sum = 0;
    int count = 0;
    for (int y = 178; y <= 214; ++y)
        for (int x = 118; x <= 250; ++x) {
            const PaletteEntry& e = palette->entries[picture.pixels[y * 320 + x]];
            ASSERT_LE(luminance(e), 0.8 * luminance(text)) << x << "," << y;
            ASSERT_LE(e.red, text.red / 2) << x << "," << y;
            sum += luminance(e);
            ++count;
        }
    EXPECT_LE(sum / count, 0.4 * luminance(text));
}

TEST(GeneratedTitle, ClosingSoundIsShortPcm) {
    const platform::WavSound sound = platform::wavLoad((kData + "/delay.wav").c_str());
    ASSERT_FALSE(sound.empty());
    EXPECT_EQ(sound.bitsPerSample, 16);
    EXPECT_GE(sound.durationMilliseconds(), 1000);
    EXPECT_LE(sound.durationMilliseconds(), 2000);
    // Loud near the start, faded out to silence at the end.
    const size_t frames = sound.samples.size() / size_t(sound.bytesPerFrame());
    auto sample = [&](size_t i) {
        return int16_t(uint16_t(sound.samples[2 * i * size_t(sound.channels)] |
                                sound.samples[2 * i * size_t(sound.channels) + 1] << 8));
    };
    int peak = 0;
    for (size_t i = 0; i < frames / 4; ++i) peak = std::max(peak, std::abs(int(sample(i))));
    EXPECT_GE(peak, 8000);
    EXPECT_LE(std::abs(int(sample(frames - 1))), 200);
}

}  // namespace
