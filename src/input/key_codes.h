// The whole key code space: every input a seat can be given.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The keyboard's 256 DirectInput scan codes, then every gamepad input
// (platform::kPadCodeBase on), then the phones' two touch areas, then the
// keyboards and pads of joined machines.
constexpr int32_t kKeyboardCodeCount = 256;
static_assert(platform::kPadCodeBase == kKeyboardCodeCount);
// What one machine has of its own: its keyboard and its pads.
constexpr int32_t kLocalCodeCount = platform::kPadCodeBase + platform::kPadCodeCount;

// Phone n (1 to kPhoneCount) turns left with kPhoneCodeBase + 2 (n - 1),
// right with the code after it.
constexpr int32_t kPhoneCount = 10;
constexpr int32_t kPhoneCodeBase = 0x300;
constexpr int32_t kPhoneCodeCount = 2 * kPhoneCount;
static_assert(kPhoneCodeBase >= kLocalCodeCount);
constexpr int32_t phoneLeftCode(int32_t phone) { return kPhoneCodeBase + 2 * (phone - 1); }
constexpr int32_t phoneRightCode(int32_t phone) { return phoneLeftCode(phone) + 1; }

// Joined machines are numbered 2 to kLastMachine (the host is 1); each has
// a block of kMachineCodeStride codes holding its local codes.
constexpr int32_t kLastMachine = 10;
constexpr int32_t kMachineCodeBase = 0x800;
constexpr int32_t kMachineCodeStride = 0x300;
static_assert(kMachineCodeStride >= kLocalCodeCount);
static_assert(kMachineCodeBase >= kPhoneCodeBase + kPhoneCodeCount);
constexpr int32_t machineCode(int32_t machine, int32_t localCode) {
    return kMachineCodeBase + kMachineCodeStride * (machine - 2) + localCode;
}

constexpr int32_t kKeyCodeCount = machineCode(kLastMachine + 1, 0);
static_assert(kKeyCodeCount == 0x2300);
// Replays store codes as 16 bits.
static_assert(kKeyCodeCount <= 0x10000);

constexpr bool isKeyboardCode(int32_t code) { return code >= 0 && code < kKeyboardCodeCount; }
constexpr bool isPhoneCode(int32_t code) { return code >= kPhoneCodeBase && code < kPhoneCodeBase + kPhoneCodeCount; }
constexpr bool isMachineCode(int32_t code) {
    return code >= kMachineCodeBase && code < kKeyCodeCount && (code - kMachineCodeBase) % kMachineCodeStride < kLocalCodeCount;
}
// For a machine code: the machine's number and its own code.
constexpr int32_t machineOf(int32_t code) { return (code - kMachineCodeBase) / kMachineCodeStride + 2; }
constexpr int32_t localCodeOf(int32_t code) { return (code - kMachineCodeBase) % kMachineCodeStride; }
