/*
 * Checks the byte image of a Player record: writeRecordImage lays the fields out at fixed
 * little-endian offsets, and readRecordImage takes them back, also from images that are too short,
 * too long or filled with foreign bytes. One table of fields drives the filling, the offset checks
 * and the comparisons after reading. The list links, the back buffer and its pitch belong to the
 * running program, so a read leaves the target's own values in place. The fixture supplies a
 * filled source and a target with a different buffer and pitch to make that visible.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/player.h"
#include "game/record_image.h"

namespace {

// Builds the value byte by byte, so the result depends on neither the host's byte order nor
// alignment: bytes 04 03 02 01 give 0x01020304. Each byte is widened to unsigned first, because
// shifting a promoted int left by 24 could reach the sign bit.
uint32_t le32(const uint8_t* image, size_t offset) {
    return static_cast<uint32_t>(image[offset]) | static_cast<uint32_t>(image[offset + 1]) << 8 |
           static_cast<uint32_t>(image[offset + 2]) << 16 | static_cast<uint32_t>(image[offset + 3]) << 24;
}

// Ties a field's place in the image to a member pointer, so loops can set and check it without
// naming it. The entries must stay sorted by offset: the partial image test counts on the leading
// ones being those that arrive first.
struct FieldCase {
    const char* field;
    size_t offset;
    int32_t Player::*member;
    int32_t value;
};

// Distinct values with all four bytes different, negative ones included, so a
// swapped, misplaced or big-endian field shows.
const FieldCase kFields[] = {
    {"x", 28, &Player::x, 0x01020304},
    {"y", 32, &Player::y, 0x05060708},
    {"leftKey", 36, &Player::leftKey, 0x1D},
    {"rightKey", 40, &Player::rightKey, 0x0A0B0C0D},
    {"rightTurns", 44, &Player::rightTurns, -3},
    {"leftTurns", 48, &Player::leftTurns, 0x7FFFFFFF},
    {"direction", 52, &Player::direction, 0x11121314},
    {"spare0", 56, &Player::spare0, 0x15161718},
    {"totalScore", 60, &Player::totalScore, 0x191A1B1C},
    {"victories", 64, &Player::victories, 0x1D1E1F20},
    {"escapes", 68, &Player::escapes, 0x21222324},
    {"games", 72, &Player::games, 0x25262728},
    {"roundScore", 76, &Player::roundScore, 0x292A2B2C},
    {"active", 80, &Player::active, 0x2D2E2F30},
    {"alive", 84, &Player::alive, 0x31323334},
    {"escaped", 88, &Player::escaped, 0x35363738},
    {"probeEndX", 96, &Player::probeEndX, 0x41424344},
    {"probeEndY", 100, &Player::probeEndY, 0x45464748},
    {"spare3", 104, &Player::spare3, 0x494A4B4C},
    {"spare4", 108, &Player::spare4, 0x4D4E4F50},
    {"noise", 112, &Player::noise, 0x51525354},
    {"hasteChance", 116, &Player::hasteChance, static_cast<int32_t>(0x80000001u)},
    {"spare1", 124, &Player::spare1, 0x595A5B5C},
    {"spare2", 132, &Player::spare2, 0x61626364},
    {"clearance", 136, &Player::clearance, 0x65666768},
    {"hasteCooldown", 140, &Player::hasteCooldown, 0x696A6B6C},
    {"human", 144, &Player::human, 0x6D6E6F70},
};

uint8_t g_bufferA[16];
uint8_t g_bufferB[16];

// Gives the record a recognisable value in each field the image stores. The byte-sized ones and
// the name are set by hand because the table holds only int32_t members.
void fill(Player& p) {
    for (const FieldCase& f : kFields) p.*f.member = f.value;
    std::memset(p.name, 0, sizeof p.name);
    std::strcpy(p.name, "Ann");
    p.name[10] = 'z';  // after the terminator: meaningless but travels
    p.color = 0xF1;
    p.spareByte = 0xF2;
    p.level = 0xF3;
    p.steering = 0xF4;
    p.backBufferPitch = 0x00000400;
}

class RecordImageTest : public ::testing::Test {
protected:
    ListNode neighbour;  // outlives both records, which unlink from it
    Player source{g_bufferA, 800, 4};
    Player target{g_bufferB, 1024, 4};

    void SetUp() override {
        fill(source);
        source.prev = &neighbour;
        source.next = &neighbour;
        target.prev = &neighbour;
    }
    // The links were assigned directly and neighbour does not point back, so they are cleared
    // before the records' destructors would use them to unlink.
    void TearDown() override {
        source.prev = source.next = nullptr;
        target.prev = target.next = nullptr;
    }
};

TEST_F(RecordImageTest, EveryFieldAtItsOffsetLittleEndian) {
    uint8_t image[kRecordImageSize];
    // The filler makes a skipped byte visible: a slot expected to be zero passes only if it was
    // really written.
    std::memset(image, 0xEE, sizeof image);
    writeRecordImage(source, image);
    for (const FieldCase& f : kFields) {
        EXPECT_EQ(le32(image, f.offset), static_cast<uint32_t>(f.value)) << f.field;
    }
    // Compares all 20 name bytes rather than the string, so the 'z' behind the terminator counts
    // too.
    EXPECT_EQ(std::memcmp(image + 8, source.name, 20), 0);
    EXPECT_EQ(image[92], 0xF1);
    EXPECT_EQ(image[93], 0xF2);
    EXPECT_EQ(image[94], 0xF3) << "the level, in what was padding";
    EXPECT_EQ(image[95], 0xF4) << "the steering";
    EXPECT_EQ(le32(image, 128), 0x400u) << "pitch is written as held";
    // Links and backBuffer are zero whatever memory holds.
    EXPECT_EQ(le32(image, 0), 0u);
    EXPECT_EQ(le32(image, 4), 0u);
    EXPECT_EQ(le32(image, 120), 0u);
}

TEST_F(RecordImageTest, EveryByteIsAccountedFor) {
    // Each byte belongs to exactly one field or to a zero slot: a field table
    // with a gap or an overlap leaves a stale or doubled byte.
    uint8_t a[kRecordImageSize];
    uint8_t b[kRecordImageSize];
    std::memset(a, 0x55, sizeof a);
    std::memset(b, 0xAA, sizeof b);
    writeRecordImage(source, a);
    writeRecordImage(source, b);
    // A byte the writer skipped would still be 0x55 in one image and 0xAA in the other.
    EXPECT_EQ(std::memcmp(a, b, kRecordImageSize), 0);
}

TEST_F(RecordImageTest, RoundTripKeepsRunTimeSlots) {
    uint8_t image[kRecordImageSize];
    writeRecordImage(source, image);
    // A foreign file may hold anything in the run-time slots.
    std::memset(image + 0, 0x99, 8);
    std::memset(image + 120, 0x99, 4);
    std::memset(image + 128, 0x99, 4);
    readRecordImage(target, image, sizeof image);

    for (const FieldCase& f : kFields) EXPECT_EQ(target.*f.member, f.value) << f.field;
    EXPECT_EQ(std::memcmp(target.name, source.name, sizeof target.name), 0);
    EXPECT_EQ(target.color, 0xF1);
    EXPECT_EQ(target.spareByte, 0xF2);
    // The target keeps its own buffer, pitch and links, neither the source's nor the 0x99 filler.
    // A pointer taken from a file would mean nothing in this process.
    EXPECT_EQ(target.backBuffer, g_bufferB);
    EXPECT_EQ(target.backBufferPitch, 1024);
    EXPECT_EQ(target.prev, &neighbour);
    EXPECT_EQ(target.next, nullptr);

    // Written again, the image differs only in the pitch slot.
    uint8_t again[kRecordImageSize];
    writeRecordImage(target, again);
    // The first image had its run-time slots overwritten with 0x99, so it is written afresh before
    // the comparison.
    writeRecordImage(source, image);
    // Compared in two pieces around the pitch at bytes 128 to 131. The first piece also covers
    // level and steering at 94 and 95, which shows that they made the round trip.
    EXPECT_EQ(std::memcmp(again, image, 128), 0);
    EXPECT_EQ(le32(again, 128), 1024u);
    EXPECT_EQ(std::memcmp(again + 132, image + 132, kRecordImageSize - 132), 0);
}

TEST_F(RecordImageTest, UnterminatedNameIsCutAtTheLastByte) {
    uint8_t image[kRecordImageSize];
    writeRecordImage(source, image);
    // Fills bytes 8 to 27, the whole name, leaving no terminator; the reader has to supply one in
    // byte 19 at the cost of the last character.
    std::memset(image + 8, 'A', 20);
    readRecordImage(target, image, sizeof image);
    EXPECT_EQ(target.name[19], '\0');
    EXPECT_EQ(std::strlen(target.name), 19u);
    EXPECT_EQ(target.x, 0x01020304) << "the byte after the name is x, not more name";
}

TEST_F(RecordImageTest, PartialImagesTakeOnlyTheBytesPresent) {
    uint8_t image[kRecordImageSize];
    writeRecordImage(source, image);
    std::vector<uint8_t> longer(image, image + kRecordImageSize);
    longer.resize(200, 0x77);  // bytes past one record are not this record's

    const struct {
        size_t size;
        // For a size of 52 the fields from x at 28 to leftTurns at 48 are complete, which is six
        // of four bytes each: 28 + 6 * 4 = 52. The next one, direction, starts just where the data
        // stops.
        size_t fieldsTaken;  // leading entries of kFields that arrive
    } cases[] = {{148, std::size(kFields)}, {200, std::size(kFields)}, {52, 6}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Player p{g_bufferB, 1024, 4};
        // A value found nowhere in the table, so an untouched field can be told from one that was
        // read.
        for (const FieldCase& f : kFields) p.*f.member = -100;
        p.color = 3;
        p.spareByte = 4;
        std::strcpy(p.name, "Old");
        readRecordImage(p, longer.data(), c.size);
        for (size_t i = 0; i < std::size(kFields); ++i) {
            EXPECT_EQ(p.*kFields[i].member, i < c.fieldsTaken ? kFields[i].value : -100) << kFields[i].field;
        }
        const bool whole = c.size >= kRecordImageSize;
        EXPECT_EQ(p.color, whole ? 0xF1 : 3);
        EXPECT_EQ(p.spareByte, whole ? 0xF2 : 4);
        // The name ends at byte 28, so the 52-byte image still brings it, while color and
        // spareByte at 92 and 93 are missing there.
        EXPECT_STREQ(p.name, c.size >= 28 ? "Ann" : "Old");
        EXPECT_EQ(p.backBufferPitch, 1024);
        EXPECT_EQ(p.backBuffer, g_bufferB);
    }
}

TEST_F(RecordImageTest, FieldCutInTheMiddleTakesItsLeadingBytes) {
    uint8_t image[kRecordImageSize] = {};
    image[28] = 0xAA;
    image[29] = 0xBB;
    image[30] = 0xCC;
    image[31] = 0xDD;
    target.x = 0x11223344;
    std::strcpy(target.name, "Old");
    // With 30 bytes only the two low bytes of x are present: AA and BB replace 0x3344, and the
    // upper half 0x1122 stays.
    readRecordImage(target, image, 30);
    EXPECT_EQ(static_cast<uint32_t>(target.x), 0x1122BBAAu);
    EXPECT_STREQ(target.name, "");  // the name was wholly present: all zero
    target.y = 0x55667788;
    readRecordImage(target, image, 30);
    // Field y starts at offset 32, past the 30 bytes given, so nothing of it changes.
    EXPECT_EQ(target.y, 0x55667788);
}

}  // namespace
