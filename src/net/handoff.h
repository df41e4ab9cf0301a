// What the network thread and the frame thread hand each other through their
// two rings: one kind byte, then the kind's own bytes.
#pragma once

#include <cstdint>

namespace handoff {

// Frame thread to network thread.
constexpr uint8_t kRoundStart = 'R';  // the start state as a replay file begins
constexpr uint8_t kFrame = 'F';       // a frame record
constexpr uint8_t kScreen = 'S';      // a screen message, ready to send
constexpr uint8_t kKeyBatch = 'K';    // joined machine: u16 count, then its local codes that changed
constexpr uint8_t kLeave = 'Q';       // joined machine: the player left
constexpr uint8_t kPalette = 'P';     // host: a palette message, ready to send
constexpr uint8_t kOverlay = 'O';     // host: an overlay message, ready to send
constexpr uint8_t kSound = 'M';       // host: a sound message, ready to send
constexpr uint8_t kCue = 'C';         // host: a cue message, ready to send

// Network thread to frame thread.
constexpr uint8_t kMachineKeys = 'k';     // host: machine u8, u16 count, codes
constexpr uint8_t kMachineJoined = 'j';   // host: machine u8
constexpr uint8_t kMachineGone = 'g';     // host: machine u8
constexpr uint8_t kWelcome = 'w';         // joined: machine u8
constexpr uint8_t kStartRound = 'r';      // joined: delay u8, then the start state
constexpr uint8_t kRoundFrame = 'f';      // joined: a frame record
constexpr uint8_t kShowScreen = 's';      // joined: a screen message
constexpr uint8_t kHostPalette = 'p';     // joined: a palette message
constexpr uint8_t kHostOverlay = 'o';     // joined: an overlay message
constexpr uint8_t kHostSound = 'm';       // joined: a sound message
constexpr uint8_t kHostCue = 'c';         // joined: a cue message
constexpr uint8_t kHostEnded = 'b';       // joined: the host ended the game
constexpr uint8_t kHostLost = 'l';        // joined: why the link is gone, as text

}  // namespace handoff
