// Little-endian fields in and out of a message. The reader never reads past
// its bytes: a read that would sets failed and yields 0, and every later read
// fails too, so a decoder checks once at the end (or where a count decides
// how much follows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class WireWriter {
public:
    std::vector<uint8_t>& out;
    explicit WireWriter(std::vector<uint8_t>& bytes) : out(bytes) {}
    void u8(uint8_t value) { out.push_back(value); }
    void u16(uint16_t value) { put(value, 2); }
    void u32(uint32_t value) { put(value, 4); }
    void u64(uint64_t value) { put(value, 8); }
    void bytes(const uint8_t* data, size_t size) { out.insert(out.end(), data, data + size); }

private:
    void put(uint64_t value, int count) {
        for (int i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
};

class WireReader {
public:
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    bool failed = false;

    WireReader(const uint8_t* bytes, size_t count) : data(bytes), size(count) {}
    size_t left() const { return failed ? 0 : size - position; }
    bool atEnd() const { return !failed && position == size; }
    uint8_t u8() { return static_cast<uint8_t>(get(1)); }
    uint16_t u16() { return static_cast<uint16_t>(get(2)); }
    uint32_t u32() { return static_cast<uint32_t>(get(4)); }
    uint64_t u64() { return get(8); }
    // count bytes in place, or nullptr (and failed) when fewer are left.
    const uint8_t* bytes(size_t count) {
        if (failed || size - position < count) {
            failed = true;
            return nullptr;
        }
        const uint8_t* at = data + position;
        position += count;
        return at;
    }

private:
    uint64_t get(int count) {
        const uint8_t* at = bytes(static_cast<size_t>(count));
        if (at == nullptr) return 0;
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
        return value;
    }
};
