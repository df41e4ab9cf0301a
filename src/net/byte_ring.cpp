/*
 * Passes whole messages through a fixed circular buffer without a lock, from one pushing thread to
 * one popping thread. Each message is stored as a four-byte length followed by its bytes. The two
 * positions only grow and are masked when the buffer is touched; each side advances its own and
 * reads the other's.
 */
#include "net/byte_ring.h"

#include <cstring>

namespace {

constexpr size_t kLengthBytes = 4;

size_t roundUp(size_t value) {
    // The size must be a power of two for the mask to work as a remainder: 100 becomes 128.
    size_t power = 64;
    while (power < value) power <<= 1;
    return power;
}

}  // namespace

// mask_ is computed from buffer_, so buffer_ has to be declared before it in the class.
ByteRing::ByteRing(size_t capacity) : buffer_(roundUp(capacity)), mask_(buffer_.size() - 1) {}

void ByteRing::copyIn(size_t at, const uint8_t* data, size_t size) {
    const size_t start = at & mask_;
    // Splits a copy that runs over the end: in 64 bytes, 10 bytes from 60 go 4 to the end and 6 to
    // the front.
    const size_t first = size < buffer_.size() - start ? size : buffer_.size() - start;
    std::memcpy(buffer_.data() + start, data, first);
    std::memcpy(buffer_.data(), data + first, size - first);
}

void ByteRing::copyOut(size_t at, uint8_t* data, size_t size) const {
    const size_t start = at & mask_;
    const size_t first = size < buffer_.size() - start ? size : buffer_.size() - start;
    std::memcpy(data, buffer_.data() + start, first);
    std::memcpy(data + first, buffer_.data(), size - first);
}

bool ByteRing::push(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return false;
    const size_t written = written_.load(std::memory_order_relaxed);
    const size_t read = read_.load(std::memory_order_acquire);
    // written - read is the space in use. A message that does not fit with its length is refused
    // whole; a 64-byte ring takes at most 60 bytes of data.
    if (buffer_.size() - (written - read) < kLengthBytes + size) return false;
    uint8_t length[kLengthBytes];
    // Lowest byte first: 300 is stored as 2C 01 00 00.
    for (size_t i = 0; i < kLengthBytes; ++i) length[i] = static_cast<uint8_t>(size >> (8 * i));
    copyIn(written, length, kLengthBytes);
    if (size != 0) copyIn(written + kLengthBytes, data, size);
    // Released after both copies, so a reader that sees the new position also sees the complete
    // message.
    written_.store(written + kLengthBytes + size, std::memory_order_release);
    return true;
}

// For the popping thread. 0 means either an empty ring or an empty message; pop's result tells
// them apart.
size_t ByteRing::peekSize() const {
    const size_t read = read_.load(std::memory_order_relaxed);
    if (written_.load(std::memory_order_acquire) == read) return 0;
    uint8_t length[kLengthBytes];
    copyOut(read, length, kLengthBytes);
    size_t size = 0;
    for (size_t i = 0; i < kLengthBytes; ++i) size |= static_cast<size_t>(length[i]) << (8 * i);
    return size;
}

bool ByteRing::pop(std::vector<uint8_t>& out) {
    const size_t read = read_.load(std::memory_order_relaxed);
    if (written_.load(std::memory_order_acquire) == read) return false;
    const size_t size = peekSize();
    out.resize(size);
    if (size != 0) copyOut(read + kLengthBytes, out.data(), size);
    // Moved only after the copy, since the pushing thread may reuse the space as soon as it sees
    // this.
    read_.store(read + kLengthBytes + size, std::memory_order_release);
    return true;
}
