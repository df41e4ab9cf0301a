// The keys of the machines that joined, as the host's polls see them: each
// machine's key batches (one per poll of that machine) are applied in order,
// as many per host poll as arrived, except that a batch that would change a
// key already changed in this poll waits for the next one, so a tap (down,
// then up) shorter than a poll still reaches the handlers as a press.
#pragma once

#include <cstdint>
#include <vector>

#include "input/key_state.h"
#include "net/messages.h"

class MachineKeys {
public:
    static constexpr int32_t kMachines = kLastMachine - net::kHostMachine;  // machines 2 to 10
    // Waiting codes per machine before its older batches are applied at once.
    static constexpr size_t kPendingLimit = 16 * 1024;

    MachineKeys();
    // One batch of machine (2-10): its local codes (below kLocalCodeCount) that changed.
    void add(int32_t machine, const net::CodeList& changes);
    // The machine is gone: everything it held reads as released from the
    // next apply on, and its waiting batches are dropped.
    void release(int32_t machine);
    // One host poll: the machines' keys into state (kKeyCodeCount bytes,
    // bit 7 down), at their machine codes.
    void apply(uint8_t* state);
    bool isDown(int32_t machine, int32_t localCode) const;

private:
    struct Machine {
        uint8_t down[kLocalCodeCount] = {};
        uint8_t changedAt[kLocalCodeCount] = {};  // the apply in which the key last changed, mod 256
        std::vector<uint16_t> pending;  // batches: count, then the codes
        size_t next = 0;                // the first batch not yet applied
    };
    Machine machines_[kMachines];
    uint8_t applyCount_ = 1;

    void applyOne(Machine& machine, bool all);
};
