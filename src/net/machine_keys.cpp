/*
 * Queues the key changes of the joined machines and feeds them into the host's key state. A code
 * in a batch means that the key flipped, not which way, so a batch lost or applied twice would
 * leave the key inverted. add queues batches, and apply drains them through applyOne and copies
 * the result out. applyCount_ stamps each flip, which shows applyOne what already changed in this
 * poll.
 */
#include "net/machine_keys.h"

#include <cstring>

#include "input/key_codes.h"

MachineKeys::MachineKeys() {
    for (Machine& machine : machines_) machine.pending.reserve(kPendingLimit + kLocalCodeCount + 1);
}

void MachineKeys::add(int32_t machine, const net::CodeList& changes) {
    if (machine <= net::kHostMachine || machine > kLastMachine) return;
    Machine& m = machines_[machine - 2];
    // A machine far ahead of the polls (a flood) has its old batches applied
    // at once: taps in them may merge, but nothing grows without bound.
    if (m.pending.size() - m.next + changes.count + 1 > kPendingLimit) applyOne(m, true);
    m.pending.push_back(changes.count);
    for (int32_t i = 0; i < changes.count; ++i) m.pending.push_back(static_cast<uint16_t>(changes.code(i)));
}

void MachineKeys::release(int32_t machine) {
    if (machine <= net::kHostMachine || machine > kLastMachine) return;
    Machine& m = machines_[machine - 2];
    std::memset(m.down, 0, sizeof m.down);
    m.pending.clear();
    m.next = 0;
}

// Without all, this stops at the first batch that touches a key already flipped in this poll, and
// the batches behind it wait too, which keeps their order. With {5} and {5} queued, one apply sets
// key 5 to 0x80 and the next sets it back to 0.
void MachineKeys::applyOne(Machine& m, bool all) {
    while (m.next < m.pending.size()) {
        const size_t count = m.pending[m.next];
        const uint16_t* codes = m.pending.data() + m.next + 1;
        bool clash = false;
        for (size_t i = 0; i < count && !all; ++i) clash = clash || m.changedAt[codes[i]] == applyCount_;
        if (clash) break;
        for (size_t i = 0; i < count; ++i) {
            m.down[codes[i]] ^= 0x80;
            m.changedAt[codes[i]] = applyCount_;
        }
        m.next += 1 + count;
    }
    if (m.next == m.pending.size()) {
        m.pending.clear();
        m.next = 0;
    }
}

void MachineKeys::apply(uint8_t* state) {
    // 0 marks "never changed", so the count skips it.
    applyCount_ = static_cast<uint8_t>(applyCount_ == 255 ? 1 : applyCount_ + 1);
    for (int32_t machine = 2; machine <= kLastMachine; ++machine) {
        Machine& m = machines_[machine - 2];
        applyOne(m, false);
        // The machine's whole block is overwritten, so keys cleared by release reach state here.
        std::memcpy(state + machineCode(machine, 0), m.down, sizeof m.down);
    }
}

bool MachineKeys::isDown(int32_t machine, int32_t localCode) const {
    if (machine <= net::kHostMachine || machine > kLastMachine) return false;
    if (localCode < 0 || localCode >= kLocalCodeCount) return false;
    return (machines_[machine - 2].down[localCode] & 0x80) != 0;
}
