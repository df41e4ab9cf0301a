/*
 * Turns a seat's stored level byte into one of four computer levels, steps that byte round a cycle
 * and names the level.
 */
#include "game/computer_level.h"

#include "game/player.h"

// A byte that matches no level reads as normal, so any stored value gives a usable level.
ComputerLevel levelOf(const Player& player) {
    switch (player.level) {
    case static_cast<uint8_t>(ComputerLevel::easy):
        return ComputerLevel::easy;
    case static_cast<uint8_t>(ComputerLevel::hard):
        return ComputerLevel::hard;
    case static_cast<uint8_t>(ComputerLevel::master):
        return ComputerLevel::master;
    default:
        return ComputerLevel::normal;
    }
}

uint8_t nextLevel(uint8_t level) {
    switch (level) {
    case static_cast<uint8_t>(ComputerLevel::easy):
        return static_cast<uint8_t>(ComputerLevel::normal);
    case static_cast<uint8_t>(ComputerLevel::hard):
        return static_cast<uint8_t>(ComputerLevel::master);
    case static_cast<uint8_t>(ComputerLevel::master):
        return static_cast<uint8_t>(ComputerLevel::easy);
    // Normal and unknown bytes both step to hard, in line with levelOf, which reads unknown bytes
    // as normal.
    default:
        return static_cast<uint8_t>(ComputerLevel::hard);
    }
}

const char* levelName(ComputerLevel level) {
    switch (level) {
    case ComputerLevel::easy:
        return "EASY";
    case ComputerLevel::hard:
        return "HARD";
    case ComputerLevel::master:
        return "MASTER";
    case ComputerLevel::normal:
        break;
    }
    // Outside the switch, so a value that is no enumerator also gets a name.
    return "NORMAL";
}

// The steering value alone is not enough: a seat with human 0 never counts.
bool isOneKeySeat(const Player& player) { return player.human != 0 && player.steering == kOneKeySteering; }
