// What a joined machine's PAUSE and ESC mean on the host: PAUSE pauses the
// round for everyone, and neither can be a seat's key.
#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "input/key_state.h"
#include "screens/player_setup.h"
#include "screens/round_screen.h"
#include "support/game_fixture.h"

namespace {

class JoinedMachineKeys : public GameFixture {};

KeyState pressedOnly(int32_t code) {
    KeyState keys = {};
    keys.pressed[code] = 0x80;
    keys.held[code] = 0x80;
    return keys;
}

}  // namespace

TEST_F(JoinedMachineKeys, PauseOnAnyMachinePausesAndResumesTheRound) {
    for (int32_t machine : {2, 7, 10}) {
        g_playEnabled.store(1);
        playKeys(pressedOnly(machineCode(machine, key::pause)));
        EXPECT_EQ(g_playEnabled.load(), 0) << "machine " << machine;
        playKeys(pressedOnly(machineCode(machine, key::pause)));
        EXPECT_EQ(g_playEnabled.load(), 1) << "machine " << machine;
    }
    // Another of its keys is a key like any other.
    playKeys(pressedOnly(machineCode(3, key::space)));
    EXPECT_EQ(g_playEnabled.load(), 1);
}

TEST_F(JoinedMachineKeys, TheirPauseAndEscapeAreNoSeatsKeys) {
    resetKeyReservations();
    for (int32_t machine = 2; machine <= kLastMachine; ++machine) {
        EXPECT_NE(g_keyReservations[machineCode(machine, key::pause)], 0) << machine;
        EXPECT_NE(g_keyReservations[machineCode(machine, key::escape)], 0) << machine;
        EXPECT_EQ(g_keyReservations[machineCode(machine, 0x1E)], 0) << machine;
    }
}
