/*
 * Builds one byte record per frame out of the keys that changed at each poll. begin sets the keys
 * the first poll is compared with, noteFrame starts a record, noteExtraPoll adds to it, and close
 * fills in the head. The record then stays readable until the next begin or noteFrame clears it.
 */
#include "net/frame_feed.h"

#include <cstring>

#include "net/messages.h"

namespace {

// Flags, poll count, then a poll; the rest is reserved on its own.
constexpr size_t kReserved = 64 * 1024;

}  // namespace

FrameFeed::FrameFeed() { record.reserve(kReserved); }

void FrameFeed::begin(const uint8_t held[kKeyCodeCount]) {
    std::memcpy(lastHeld_, held, sizeof lastHeld_);
    frame = 0;
    open = false;
    record.clear();
}

void FrameFeed::notePoll(const uint8_t held[kKeyCodeCount]) {
    // The count is known only after the scan, so two zero bytes hold its place.
    const size_t countAt = record.size();
    record.push_back(0);
    record.push_back(0);
    uint16_t count = 0;
    for (int32_t code = 0; code < kKeyCodeCount; ++code) {
        // Only bit 0x80 counts as a change; other differing bits are ignored.
        if (((held[code] ^ lastHeld_[code]) & 0x80) == 0) continue;
        lastHeld_[code] = held[code];
        record.push_back(static_cast<uint8_t>(code));
        record.push_back(static_cast<uint8_t>(code >> 8));
        ++count;
    }
    record[countAt] = static_cast<uint8_t>(count);
    record[countAt + 1] = static_cast<uint8_t>(count >> 8);
    ++pollCount_;
}

void FrameFeed::noteFrame(const uint8_t held[kKeyCodeCount], bool play) {
    record.clear();
    record.push_back(play ? 1 : 0);
    record.push_back(0);
    record.push_back(0);
    pollCount_ = 0;
    open = true;
    notePoll(held);
}

void FrameFeed::noteExtraPoll(const uint8_t held[kKeyCodeCount]) {
    if (open) notePoll(held);
}

bool FrameFeed::close(bool last, const uint64_t* hash) {
    if (!open) return false;
    open = false;
    // A playing last frame with a hash gets 1 + 2 + 4 = 7.
    record[0] = static_cast<uint8_t>(record[0] | (hash != nullptr ? 2 : 0) | (last ? 4 : 0));
    record[1] = static_cast<uint8_t>(pollCount_);
    record[2] = static_cast<uint8_t>(pollCount_ >> 8);
    if (hash != nullptr)
        for (int i = 0; i < 8; ++i) record.push_back(static_cast<uint8_t>(*hash >> (8 * i)));
    ++frame;
    return true;
}
