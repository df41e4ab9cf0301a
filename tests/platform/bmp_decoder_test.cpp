/*
 * Checks the decoder that turns a BMP, from memory or from disk, into 8-bit indices of a given
 * display palette. The tests describe a picture as a BmpLayout, have buildBmp write it as file
 * bytes and compare the decoded pixels, top row first, with indices worked out by hand or by
 * nearestPaletteIndex. One list of formats feeds the parameterised test, in which each entry must
 * give the same 3 x 2 picture, and the damage and loading tests as well. Input that is refused
 * must come back as an image with null pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/bmp_file.h"
#include "video/palette.h"

namespace {

using platform::Image8;
using platform::Rgb;

// The members are in the order red, green, blue, while true-colour pixels in a file are stored
// blue first.
constexpr BmpColour K{0, 0, 0}, R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, W{255, 255, 255};

// Display palette: 0 black, 1 red, 2 green, 3 blue, 4 white, the rest grey.
struct TestPalette {
    Rgb entries[256];
    TestPalette() {
        // Grey first, so that the five colours set below stay. That leaves entries 5 to 255 equal,
        // and a search for the nearest grey has to settle on 5.
        for (Rgb& e : entries) e = {100, 100, 100};
        entries[0] = {0, 0, 0};
        entries[1] = {255, 0, 0};
        entries[2] = {0, 255, 0};
        entries[3] = {0, 0, 255};
        entries[4] = {255, 255, 255};
    }
};

// The 3 x 2 picture every format encodes: top row red, green, blue; bottom
// row white, black, red. In the display palette, top to bottom:
const std::vector<uint8_t> kExpected = {1, 2, 3, 4, 0, 1};
// The file's own colour table orders the colours differently: W K R G B.
const std::vector<BmpColour> kFileTable = {W, K, R, G, B};

// Lets byte lists be written as plain ints; a value above 255 would lose its high bits.
std::vector<uint8_t> bytesOf(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

struct Case {
    // Becomes part of the test's name, so it must be unique in the list and made of letters,
    // digits and underscores.
    const char* name;
    BmpLayout layout;
};

// Writes the one picture in each supported form. The LoadBmp test takes entry 1, Bits8, by its
// position, so a new case belongs after it.
std::vector<Case> formatCases() {
    std::vector<Case> cases;
    // A picture with the file's colour table. The pixel data goes in as it is, so callers add the
    // padding that brings each row to a multiple of 4 bytes. The positive height means that the
    // bottom row comes first.
    auto indexed = [](uint16_t bits, std::vector<uint8_t> data) {
        BmpLayout s;
        s.width = 3;
        s.height = 2;
        s.bitCount = bits;
        s.colours = kFileTable;
        s.pixelData = std::move(data);
        return s;
    };
    // File indices: bottom row 0 1 2, top row 2 3 4.
    cases.push_back({"Bits4", indexed(4, bytesOf({0x01, 0x20, 0, 0, 0x23, 0x40, 0, 0}))});
    cases.push_back({"Bits8", indexed(8, bytesOf({0, 1, 2, 0, 2, 3, 4, 0}))});
    // The same rows in the opposite order; the negative height says that the top row comes first.
    BmpLayout topDown = indexed(8, bytesOf({2, 3, 4, 0, 0, 1, 2, 0}));
    topDown.height = -2;
    cases.push_back({"Bits8TopDown", topDown});
    // With a header of 124 bytes the colour table starts later, so the decoder has to go by the
    // size in the header and not by a fixed 40.
    BmpLayout v5 = indexed(8, bytesOf({0, 1, 2, 0, 2, 3, 4, 0}));
    v5.infoSize = 124;
    cases.push_back({"Bits8Header124", v5});
    BmpLayout used = indexed(8, bytesOf({0, 1, 2, 0, 2, 3, 4, 0}));
    used.colorsUsed = 5;
    cases.push_back({"Bits8ColoursUsed", used});
    // The 12-byte header has 16-bit sizes, and its colour table has three bytes per entry instead
    // of four.
    BmpLayout core = indexed(8, bytesOf({0, 1, 2, 0, 2, 3, 4, 0}));
    core.infoSize = 12;
    cases.push_back({"Bits8CoreHeader", core});
    // 0, 3 announces three literal pixels, 0 1 2, and a fill byte follows because literals take an
    // even number of bytes. 0, 0 ends the row; then come three runs of length 1 with the values 2,
    // 3 and 4, and 0, 1 ends the picture.
    BmpLayout rle8 = indexed(8, bytesOf({0, 3, 0, 1, 2, 0, 0, 0, 1, 2, 1, 3, 1, 4, 0, 1}));
    rle8.compression = 1;
    cases.push_back({"Rle8", rle8});
    // Three literal pixels take two bytes here, already an even number, so there is no fill byte.
    // The run 2, 0x34 alternates between the halves of its byte and gives 3 4.
    BmpLayout rle4 = indexed(4, bytesOf({0, 3, 0x01, 0x20, 0, 0, 1, 0x20, 2, 0x34, 0, 1}));
    rle4.compression = 2;
    cases.push_back({"Rle4", rle4});

    // Like indexed, but without a colour table: the pixels carry their colours, and the decoder
    // must find the display entries itself.
    auto trueColour = [](uint16_t bits, std::vector<uint8_t> data) {
        BmpLayout s;
        s.width = 3;
        s.height = 2;
        s.bitCount = bits;
        s.pixelData = std::move(data);
        return s;
    };
    // Three pixels take 9 bytes, so three zeros pad each row to 12.
    cases.push_back({"Bits24", trueColour(24, bytesOf({255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0,  //
                                                       0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}))});
    BmpLayout core24 = trueColour(24, bytesOf({255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0,  //
                                             0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}));
    core24.infoSize = 12;
    cases.push_back({"Bits24CoreHeader", core24});
    // Four bytes a pixel need no padding. The fourth is 0 throughout and must not change the
    // colour.
    cases.push_back({"Bits32", trueColour(32, bytesOf({255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255, 0,  //
                                                       0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}))});
    // 5-5-5: white 7FFF, black 0, red 7C00 / green 03E0, blue 001F; rows padded to 8 bytes.
    cases.push_back({"Bits16", trueColour(16, bytesOf({0xFF, 0x7F, 0, 0, 0, 0x7C, 0, 0,  //
                                                       0, 0x7C, 0xE0, 0x03, 0x1F, 0, 0, 0}))});
    // Bit fields with red in the low byte and blue in the third: the masks decide.
    BmpLayout fields = trueColour(32, bytesOf({255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0,  //
                                             255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0}));
    fields.compression = 3;
    // The bytes 255, 0, 0, 0 read as 0x000000FF, which the first mask makes red; in the plain
    // 32-bit layout they would be blue.
    fields.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    cases.push_back({"Bits32Bitfields", fields});
    return cases;
}

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Case.
// Failures then show the name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class DecodeFormat : public ::testing::TestWithParam<Case> {};

TEST_P(DecodeFormat, GivesTheSamePictureInDisplayIndices) {
    TestPalette palette;
    const std::vector<uint8_t> file = buildBmp(GetParam().layout);
    Image8 image = platform::imageDecodeBmp(file.data(), file.size(), palette.entries);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // The pitch equals the width, whatever padding the file had, so the six pixels can be compared
    // as one block.
    EXPECT_EQ(image.pitch, 3);
    EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + 6), kExpected);
    platform::imageFree(image);
    // imageFree also resets the caller's image, so no dangling pointer stays behind.
    EXPECT_EQ(image.pixels, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeFormat, ::testing::ValuesIn(formatCases()),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(DecodeBmp, OneBitPicture) {
    TestPalette palette;
    BmpLayout s;
    s.width = 3;
    s.height = 2;
    s.bitCount = 1;
    s.colours = {K, W};
    // The highest bit is the left pixel: 0x20 is 0 0 1 and 0xA0 is 1 0 1. Each row is one byte
    // padded to four.
    s.pixelData = bytesOf({0x20, 0, 0, 0, 0xA0, 0, 0, 0});  // bottom: K K W, top: W K W
    const std::vector<uint8_t> file = buildBmp(s);
    Image8 image = platform::imageDecodeBmp(file.data(), file.size(), palette.entries);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + 6), bytesOf({4, 0, 4, 0, 0, 4}));
    platform::imageFree(image);
}

TEST(DecodeBmp, SharedPaletteKeepsIndicesEvenWhereColoursRepeat) {
    // Entries 5 to 255 are all the same grey: nearest matching would give 5
    // for every one of them.
    TestPalette palette;
    BmpLayout s;
    s.width = 256;
    s.height = 1;
    // The file's table is the display palette itself, entry for entry. In that case the indices
    // must be taken over unchanged.
    for (const Rgb& e : palette.entries) s.colours.push_back({e.red, e.green, e.blue});
    // Falling values, so that a pixel's index is not simply its column.
    for (int i = 0; i < 256; ++i) s.pixelData.push_back(uint8_t(255 - i));
    const std::vector<uint8_t> file = buildBmp(s);
    Image8 image = platform::imageDecodeBmp(file.data(), file.size(), palette.entries);
    ASSERT_NE(image.pixels, nullptr);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(image.pixels[i], 255 - i) << i;
    platform::imageFree(image);
}

TEST(DecodeBmp, OtherColoursGoToTheNearestEntry) {
    TestPalette palette;
    BmpLayout s;
    s.width = 4;
    s.height = 1;
    s.bitCount = 24;
    // blue-green-red triplets: near red, near grey, near white, dark blue
    s.pixelData = bytesOf({10, 20, 230, 90, 110, 105, 240, 250, 245, 90, 0, 0});
    const std::vector<uint8_t> file = buildBmp(s);
    Image8 image = platform::imageDecodeBmp(file.data(), file.size(), palette.entries);
    ASSERT_NE(image.pixels, nullptr);
    // The second pixel is nearest to the grey shared by entries 5 to 255, and the first of them
    // wins. The dark blue goes to black: its blue of 90 is 90 away from black but 165 away from
    // full blue.
    EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + 4), bytesOf({1, 5, 4, 0}));
    platform::imageFree(image);
}

// Thousands of colours, so that the decoder's colour cache has to replace
// entries: every pixel must still be the nearest entry of the palette.
TEST(DecodeBmp, ManyColoursAllMatchTheNearestEntry) {
    // The same colours as palette below, in the type nearestPaletteIndex takes; the two must stay
    // equal for the comparison to mean anything.
    Palette reference{};
    Rgb palette[256];
    for (int i = 0; i < 256; ++i) {
        // The products wrap at 256. Because 37 is odd, the 256 red values are all different, and
        // so no entry repeats another.
        palette[i] = {uint8_t(i * 37), uint8_t(i * 91 + 7), uint8_t(i * 53 + 11)};
        reference.entries[i] = {palette[i].red, palette[i].green, palette[i].blue, 0};
    }
    BmpLayout s;
    s.width = 256;
    s.height = 64;
    s.bitCount = 24;
    for (int row = 0; row < 64; ++row)
        for (int x = 0; x < 256; ++x) {
            // Red is the column and green four times the row, so all 256 x 64 = 16384 pixels have
            // different colours. Blue wraps: column 200 in row 3 gives 600, stored as 88.
            s.pixelData.push_back(uint8_t(x * row));  // blue
            s.pixelData.push_back(uint8_t(row * 4));  // green
            s.pixelData.push_back(uint8_t(x));        // red
        }
    const std::vector<uint8_t> file = buildBmp(s);
    Image8 image = platform::imageDecodeBmp(file.data(), file.size(), palette);
    ASSERT_NE(image.pixels, nullptr);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            // The file's rows run from the bottom up and the image's from the top down, so image
            // row 0 was written as row 63.
            const int row = 63 - y;
            ASSERT_EQ(image.pixels[y * 256 + x],
                      nearestPaletteIndex(reference, uint8_t(x), uint8_t(row * 4), uint8_t(x * row)))
                << x << "," << y;
        }
    platform::imageFree(image);
}

TEST(DecodeBmp, RleDeltaSkipsToColourZeroAndOverlongRunsAreClipped) {
    TestPalette palette;
    BmpLayout s;
    s.width = 4;
    s.height = 2;
    s.compression = 1;
    s.colours = kFileTable;  // file index 0 is white
    // Bottom row: a run of 9 black (clipped to 4), end of line; top row:
    // delta 3 right, one red, a delta far out of the picture, end of picture.
    s.pixelData = bytesOf({9, 1, 0, 0, 0, 2, 3, 0, 1, 2, 0, 2, 200, 200, 5, 3, 0, 1});
    const std::vector<uint8_t> file = buildBmp(s);
    Image8 image = platform::imageDecodeBmp(file.data(), file.size(), palette.entries);
    ASSERT_NE(image.pixels, nullptr);
    // The three pixels the delta passes over become 4, because they take file index 0, white here,
    // and not display index 0. The black run fills the lower row and does not spill into the upper
    // one.
    EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + 8), bytesOf({4, 4, 4, 1, 0, 0, 0, 0}));
    platform::imageFree(image);
}

// A small valid picture for the tests to damage. Rows of four bytes need no padding, so the file
// ends with its last pixel and any shorter copy lacks part of the picture.
BmpLayout small8Bit() {
    BmpLayout s;
    s.width = 4;
    s.height = 2;
    s.colours = kFileTable;
    s.pixelData = bytesOf({0, 1, 2, 3, 4, 3, 2, 1});
    return s;
}

TEST(DecodeBmp, EveryTruncationGivesEmpty) {
    TestPalette palette;
    BmpLayout rle = small8Bit();
    rle.compression = 1;
    // Two full rows of four and the end mark. Cut by one byte, the file still has all the pixels
    // but not the whole mark, and must be refused too.
    rle.pixelData = bytesOf({4, 1, 0, 0, 4, 2, 0, 1});
    for (const BmpLayout& layout : {small8Bit(), rle}) {
        const std::vector<uint8_t> file = buildBmp(layout);
        // Starts at 0, an empty file, and stops one byte short of the whole one.
        for (size_t n = 0; n < file.size(); ++n) {
            Image8 image = platform::imageDecodeBmp(file.data(), n, palette.entries);
            EXPECT_EQ(image.pixels, nullptr) << n;
            EXPECT_EQ(image.width, 0);
            // Gets an empty image here, so imageFree has to accept null pixels.
            platform::imageFree(image);
        }
    }
}

TEST(DecodeBmp, MalformedHeadersGiveEmpty) {
    TestPalette palette;
    struct Bad {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*apply)(BmpLayout&);
    };
    // Some sit right at an edge: (16 << 20) + 1 is 16777217, one pixel more than the largest
    // picture allowed, and INT32_MIN has no positive counterpart in 32 bits, so it cannot simply
    // be negated.
    const Bad bads[] = {
        {"huge", [](BmpLayout& s) { s.width = s.height = 100000; }},
        {"over 16 M pixels", [](BmpLayout& s) { s.width = (16 << 20) + 1, s.height = 1; }},
        {"zero width", [](BmpLayout& s) { s.width = 0; }},
        {"negative width", [](BmpLayout& s) { s.width = -4; }},
        {"zero height", [](BmpLayout& s) { s.height = 0; }},
        {"most negative height", [](BmpLayout& s) { s.height = INT32_MIN; }},
        {"bit count 7", [](BmpLayout& s) { s.bitCount = 7; }},
        {"bit count 0", [](BmpLayout& s) { s.bitCount = 0; }},
        {"RLE8 on 24 bits", [](BmpLayout& s) { s.compression = 1, s.bitCount = 24; }},
        {"RLE4 on 8 bits", [](BmpLayout& s) { s.compression = 2; }},
        {"JPEG inside", [](BmpLayout& s) { s.compression = 4; }},
        {"header size 30", [](BmpLayout& s) { s.infoSize = 30; }},
        {"top-down RLE", [](BmpLayout& s) { s.compression = 1, s.height = -2; }},
    };
    for (const Bad& bad : bads) {
        // A fresh picture each time, so that the changes do not add up.
        BmpLayout s = small8Bit();
        bad.apply(s);
        const std::vector<uint8_t> file = buildBmp(s);
        Image8 image = platform::imageDecodeBmp(file.data(), file.size(), palette.entries);
        EXPECT_EQ(image.pixels, nullptr) << bad.what;
        platform::imageFree(image);
    }

    // From here on the finished bytes are changed. Byte 0 belongs to the "BM" signature.
    std::vector<uint8_t> file = buildBmp(small8Bit());
    file[0] = 'X';
    EXPECT_EQ(platform::imageDecodeBmp(file.data(), file.size(), palette.entries).pixels, nullptr);
    file = buildBmp(small8Bit());
    // Stored low byte first, this makes the pixel offset 0x7FFFFFFF.
    file[10] = 0xFF, file[11] = 0xFF, file[12] = 0xFF, file[13] = 0x7F;  // pixel offset far beyond
    EXPECT_EQ(platform::imageDecodeBmp(file.data(), file.size(), palette.entries).pixels, nullptr);
    file = buildBmp(small8Bit());
    // The info header follows the 14-byte file header and begins with its own size, which becomes
    // 0x7FFFFFF0.
    file[14] = 0xF0, file[15] = 0xFF, file[16] = 0xFF, file[17] = 0x7F;  // header size far beyond
    EXPECT_EQ(platform::imageDecodeBmp(file.data(), file.size(), palette.entries).pixels, nullptr);
    EXPECT_EQ(platform::imageDecodeBmp(nullptr, 0, palette.entries).pixels, nullptr);
}

// Random damage to valid files of every kind must never read or write out
// of bounds (the sanitizer build sees to that); what comes back is either
// empty or a whole picture.
TEST(DecodeBmp, DamagedFilesStayInBounds) {
    TestPalette palette;
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (const Case& c : formatCases()) {
        const std::vector<uint8_t> good = buildBmp(c.layout);
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> file = good;
            // One to four bytes get random values, and up to two more are then cut from the end.
            const int damage = 1 + int(random() % 4);
            for (int d = 0; d < damage; ++d) file[random() % file.size()] = uint8_t(random());
            file.resize(file.size() - random() % 3);
            Image8 image = platform::imageDecodeBmp(file.data(), file.size(), palette.entries);
            // Damage to a colour or a pixel can leave a valid file, so both outcomes are accepted;
            // a picture that does come back must be consistent.
            if (image.pixels != nullptr) {
                EXPECT_GT(image.width, 0);
                EXPECT_GT(image.height, 0);
                EXPECT_EQ(image.pitch, image.width);
                // Multiplied in 64 bits, so that a wild width and height cannot overflow in the
                // check itself.
                EXPECT_LE(int64_t(image.width) * image.height, int64_t(16) << 20);
                // Reading as far as width x height lets the sanitizer notice a buffer smaller than
                // the image claims.
                uint32_t sum = 0;  // touch every byte
                for (int64_t i = 0; i < int64_t(image.width) * image.height; ++i) sum += image.pixels[i];
                (void)sum;
            }
            platform::imageFree(image);
        }
    }
}

TEST(LoadBmp, ReadsAFileAndMissingFilesGiveEmpty) {
    TestPalette palette;
    TempFile file("picture.bmp");
    // Entry 1 is Bits8, so the file on disk must decode to the same kExpected as in memory.
    file.write(buildBmp(formatCases()[1].layout));
    Image8 image = platform::imageLoadBmp(file.path.c_str(), palette.entries);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + 6), kExpected);
    platform::imageFree(image);
    EXPECT_EQ(platform::imageLoadBmp((file.path + ".none").c_str(), palette.entries).pixels, nullptr);
    EXPECT_EQ(platform::imageLoadBmp(nullptr, palette.entries).pixels, nullptr);
}

}  // namespace
