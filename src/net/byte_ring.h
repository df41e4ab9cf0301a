// Messages from one thread to one other without a lock: the writer never
// waits for the reader (a full ring refuses the message and says so) and the
// reader never waits for the writer. The frame thread and the network thread
// talk through two of these.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class ByteRing {
public:
    // capacity: bytes, rounded up to a power of two; made once, here.
    explicit ByteRing(size_t capacity);
    ByteRing(const ByteRing&) = delete;
    ByteRing& operator=(const ByteRing&) = delete;

    // Writer. false (and nothing written) when the ring has no room for it.
    bool push(const uint8_t* data, size_t size);
    // Reader. Moves the oldest message into out (resized to it; no
    // allocation once out has the capacity) and returns true; false when
    // the ring is empty.
    bool pop(std::vector<uint8_t>& out);
    // Reader. Size of the oldest message, or 0 when the ring is empty.
    size_t peekSize() const;
    // Either side. Bytes in the ring; the other side may change it at once.
    size_t used() const { return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire); }
    size_t capacity() const { return buffer_.size(); }

private:
    std::vector<uint8_t> buffer_;
    size_t mask_ = 0;
    // Bytes written and bytes read since the start; each is stored by one
    // side only.
    std::atomic<size_t> written_{0};
    std::atomic<size_t> read_{0};

    void copyIn(size_t at, const uint8_t* data, size_t size);
    void copyOut(size_t at, uint8_t* data, size_t size) const;
};
