// BMP files into 8-bit pictures in the display palette.
//
// Everything read from the file is untrusted: every offset, size and run is
// checked against the bytes actually there, sizes are computed in 64 bits,
// and anything that does not add up gives an empty picture.
#include <cstring>
#include <new>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr int64_t kMaxPixels = int64_t(16) << 20;  // 16 M pixels
constexpr int64_t kMaxFileBytes = int64_t(160) << 20;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct Header {
    int64_t width = 0;
    int64_t height = 0;  // always positive here
    bool topDown = false;
    uint32_t bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits
    size_t tableOffset = 0;
    size_t tableEntrySize = 4;
    size_t pixelOffset = 0;
};

// Nearest display entry (squared distance, lowest index on ties), with a
// small direct-mapped cache: true-colour pictures repeat their colours.
class ColourMatcher {
public:
    explicit ColourMatcher(const Rgb palette[256]) : palette_(palette), cache_(kSlots) {}

    uint8_t match(uint8_t r, uint8_t g, uint8_t b) {
        const uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
        Slot& slot = cache_[(key * 2654435761u) >> (32 - kSlotBits)];
        if (slot.used && slot.key == key) return slot.index;
        slot = {key, search(r, g, b), true};
        return slot.index;
    }

private:
    static constexpr int kSlotBits = 14;
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    struct Slot {
        uint32_t key = 0;
        uint8_t index = 0;
        bool used = false;
    };

    uint8_t search(uint8_t r, uint8_t g, uint8_t b) const {
        int best = 0;
        int32_t bestDistance = INT32_MAX;
        for (int i = 0; i < 256; ++i) {
            const int32_t dr = int32_t(palette_[i].red) - r;
            const int32_t dg = int32_t(palette_[i].green) - g;
            const int32_t db = int32_t(palette_[i].blue) - b;
            const int32_t d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
                if (d == 0) break;
            }
        }
        return uint8_t(best);
    }

    const Rgb* palette_;
    std::vector<Slot> cache_;
};

bool parseHeader(const uint8_t* bytes, size_t size, Header& h) {
    if (size < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    h.pixelOffset = le32(bytes + 10);
    const uint32_t infoSize = le32(bytes + 14);
    if (infoSize > size - 14) return false;
    if (infoSize == 12) {  // the old core header: 16-bit sizes, 3-byte colours
        h.width = le16(bytes + 18);
        h.height = le16(bytes + 20);
        if (le16(bytes + 22) != 1) return false;
        h.bitCount = le16(bytes + 24);
        h.tableEntrySize = 3;
        h.tableOffset = 14 + 12;
    } else if (infoSize >= 40) {
        h.width = int32_t(le32(bytes + 18));
        const int64_t height = int32_t(le32(bytes + 22));
        h.topDown = height < 0;
        h.height = height < 0 ? -height : height;
        if (le16(bytes + 26) != 1) return false;
        h.bitCount = le16(bytes + 28);
        h.compression = le32(bytes + 30);
        h.colorsUsed = le32(bytes + 46);
        h.tableOffset = 14 + size_t(infoSize);
        if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
            // A 40-byte header keeps its masks just behind it; the later
            // headers hold them in their own fields at the same place.
            const size_t masksAt = 14 + 40;
            if (size < masksAt + 12) return false;
            for (int i = 0; i < 3; ++i) h.masks[i] = le32(bytes + masksAt + 4 * i);
            if (infoSize == 40) h.tableOffset += h.compression == kAlphaBitfields ? 16 : 12;
        }
    } else {
        return false;
    }
    if (h.width <= 0 || h.height <= 0) return false;
    if (h.width * h.height > kMaxPixels) return false;
    return h.pixelOffset < size;
}

// Colours in the file's table: biClrUsed, or all that the bit count can
// address, but no more than fit before the pixel data (writers often leave
// out the unused ones).
uint32_t tableColours(const Header& h) {
    const uint32_t maxColours = 1u << h.bitCount;
    uint32_t count = h.colorsUsed == 0 || h.colorsUsed > maxColours ? maxColours : h.colorsUsed;
    if (h.pixelOffset > h.tableOffset) {
        const size_t room = (h.pixelOffset - h.tableOffset) / h.tableEntrySize;
        if (room < count) count = uint32_t(room);
    }
    return count;
}

// The file's colours mapped to display entries. A colour that already sits
// at the same index of the display palette keeps its index; indices beyond
// the table show display entry 0.
bool readColourTable(const uint8_t* bytes, size_t size, const Header& h, const Rgb palette[256],
                     ColourMatcher& matcher, uint8_t map[256]) {
    const uint32_t count = tableColours(h);
    const uint64_t tableEnd = uint64_t(h.tableOffset) + uint64_t(count) * h.tableEntrySize;
    if (tableEnd > size) return false;
    std::memset(map, 0, 256);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* c = bytes + h.tableOffset + i * h.tableEntrySize;
        const bool shared = c[2] == palette[i].red && c[1] == palette[i].green && c[0] == palette[i].blue;
        map[i] = shared ? uint8_t(i) : matcher.match(c[2], c[1], c[0]);
    }
    return true;
}

// Output row for file row fileRow (files are bottom-up unless topDown).
uint8_t* outputRow(uint8_t* pixels, const Header& h, int64_t fileRow) {
    const int64_t y = h.topDown ? fileRow : h.height - 1 - fileRow;
    return pixels + y * h.width;
}

// Rows are padded to 4 bytes; the last row's padding may be missing.
int64_t rowStride(const Header& h) { return (h.width * h.bitCount + 31) / 32 * 4; }
bool uncompressedDataFits(const Header& h, size_t size) {
    const int64_t lastRowBytes = (h.width * h.bitCount + 7) / 8;
    return int64_t(h.pixelOffset) + rowStride(h) * (h.height - 1) + lastRowBytes <= int64_t(size);
}

void decodeUncompressedIndexed(const uint8_t* bytes, const Header& h, const uint8_t map[256], uint8_t* pixels) {
    const int64_t stride = rowStride(h);
    const uint32_t bits = h.bitCount;
    const uint32_t mask = (1u << bits) - 1;
    for (int64_t row = 0; row < h.height; ++row) {
        const uint8_t* in = bytes + h.pixelOffset + row * stride;
        uint8_t* out = outputRow(pixels, h, row);
        for (int64_t x = 0; x < h.width; ++x) {
            const int64_t bit = x * bits;
            const uint32_t shift = 8 - bits - uint32_t(bit & 7);
            out[x] = map[(in[bit >> 3] >> shift) & mask];
        }
    }
}

// Position of a mask's lowest set bit and its width, for scaling to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maxValue = 0;
};

Channel channelOf(uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (mask == 0) return c;
    while (((mask >> c.shift) & 1) == 0) ++c.shift;
    c.maxValue = mask >> c.shift;
    return c;
}

uint8_t channelValue(const Channel& c, uint32_t pixel) {
    if (c.maxValue == 0) return 0;
    const uint64_t v = (pixel & c.mask) >> c.shift;
    return uint8_t((v * 255 + c.maxValue / 2) / c.maxValue);
}

void decodeTrueColour(const uint8_t* bytes, const Header& h, ColourMatcher& matcher, uint8_t* pixels) {
    const int64_t stride = rowStride(h);
    const int64_t bytesPerPixel = h.bitCount / 8;
    uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
    const bool fields = h.compression == kBitfields || h.compression == kAlphaBitfields;
    if (!fields && h.bitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    const Channel red = channelOf(masks[0]), green = channelOf(masks[1]), blue = channelOf(masks[2]);
    const bool plain = h.bitCount == 24 || (h.bitCount == 32 && !fields);
    for (int64_t row = 0; row < h.height; ++row) {
        const uint8_t* in = bytes + h.pixelOffset + row * stride;
        uint8_t* out = outputRow(pixels, h, row);
        for (int64_t x = 0; x < h.width; ++x, in += bytesPerPixel) {
            if (plain) {
                out[x] = matcher.match(in[2], in[1], in[0]);
                continue;
            }
            const uint32_t p = bytesPerPixel == 2 ? le16(in) : le32(in);
            out[x] = matcher.match(channelValue(red, p), channelValue(green, p), channelValue(blue, p));
        }
    }
}

// RLE8 and RLE4. Runs and deltas that leave the picture are clipped; running
// out of data before the end-of-picture code means the file is truncated.
bool decodeRle(const uint8_t* bytes, size_t size, const Header& h, const uint8_t map[256], uint8_t* pixels) {
    const bool four = h.compression == kRle4;
    size_t at = h.pixelOffset;
    int64_t x = 0, row = 0;
    auto put = [&](uint32_t index) {
        if (x < h.width && row < h.height) outputRow(pixels, h, row)[x] = map[index];
        ++x;
    };
    while (true) {
        if (size - at < 2) return false;
        const uint32_t count = bytes[at], value = bytes[at + 1];
        at += 2;
        if (count > 0) {
            for (uint32_t i = 0; i < count && x < h.width; ++i)
                put(four ? (i & 1 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of picture
            return true;
        } else if (value == 2) {  // delta
            if (size - at < 2) return false;
            x += bytes[at];
            row += bytes[at + 1];
            at += 2;
        } else {  // literal run of value pixels, padded to 16 bits
            const size_t dataBytes = four ? (value + 1) / 2 : value;
            const size_t padded = (dataBytes + 1) & ~size_t(1);
            if (size - at < padded) return false;
            for (uint32_t i = 0; i < value; ++i) {
                const uint32_t byte = bytes[at + (four ? i / 2 : i)];
                put(four ? (i & 1 ? byte & 0x0F : byte >> 4) : byte);
            }
            at += padded;
        }
        if (row > h.height) return true;  // everything further is outside
    }
}

}  // namespace

Image8 imageDecodeBmp(const uint8_t* bytes, size_t size, const Rgb palette[256]) {
    Image8 image;
    Header h;
    if (bytes == nullptr || palette == nullptr || !parseHeader(bytes, size, h)) return image;

    const bool indexed = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8;
    const bool trueColour = h.bitCount == 16 || h.bitCount == 24 || h.bitCount == 32;
    bool valid = false;
    if (h.compression == kRgb) valid = indexed || trueColour;
    else if (h.compression == kRle8) valid = h.bitCount == 8;
    else if (h.compression == kRle4) valid = h.bitCount == 4;
    else if (h.compression == kBitfields || h.compression == kAlphaBitfields)
        valid = h.bitCount == 16 || h.bitCount == 32;
    if (!valid) return image;
    // RLE pictures are bottom-up by definition.
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    if (h.topDown && rle) return image;
    if (!rle && !uncompressedDataFits(h, size)) return image;

    ColourMatcher matcher(palette);
    uint8_t map[256];
    if (indexed) {
        if (!readColourTable(bytes, size, h, palette, matcher, map)) return image;
    }

    const size_t count = size_t(h.width * h.height);
    uint8_t* pixels = new (std::nothrow) uint8_t[count];
    if (pixels == nullptr) return image;
    bool ok = true;
    if (rle) {
        std::memset(pixels, map[0], count);  // skipped pixels show colour 0 of the file
        ok = decodeRle(bytes, size, h, map, pixels);
    } else if (indexed) {
        decodeUncompressedIndexed(bytes, h, map, pixels);
    } else {
        decodeTrueColour(bytes, h, matcher, pixels);
    }
    if (!ok) {
        delete[] pixels;
        return image;
    }
    image.width = int32_t(h.width);
    image.height = int32_t(h.height);
    image.pitch = image.width;
    image.pixels = pixels;
    return image;
}

Image8 imageLoadBmp(const char* fileName, const Rgb palette[256]) {
    if (fileName == nullptr) return {};
    std::vector<uint8_t> bytes;
    if (fileRead(fileName, static_cast<size_t>(kMaxFileBytes), bytes) != FileStatus::ok) return {};
    return imageDecodeBmp(bytes.data(), bytes.size(), palette);
}

void imageFree(Image8& image) {
    delete[] image.pixels;
    image = Image8{};
}

}  // namespace platform
