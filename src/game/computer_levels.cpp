// The computer levels around the game's own player (NORMAL, think): EASY
// sees less and now and then misjudges a side; HARD and MASTER look at the
// room each choice leaves, at where the other cycles are heading, and, for
// MASTER, at the gaps that crashes blew into the wall.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/computer_level.h"
#include "game/look_ahead.h"
#include "game/player.h"
#include "effects/random.h"
#include "game/room_search.h"
#include "effects/wrap.h"

const AheadTuning kHardTuning = {250, 1, false, 0};
const AheadTuning kMasterTuning = {1000, 6, true, 260};

namespace {

constexpr int32_t kStepX[4] = {0, 1, 0, -1};
constexpr int32_t kStepY[4] = {-1, 0, 1, 0};

// EASY: shorter looks (it reacts later) and a misjudged side about one
// decision in twenty.
constexpr int32_t kEasyFirstLook = 6;
constexpr int32_t kEasySecondLook = 12;
constexpr int32_t kEasyMisjudgeChance = 1638;  // out of 32768

constexpr int32_t kLocalLook = 15;  // NORMAL's first look beyond clearance
// A one-key press is rare next to a decision a frame: it may look as far as
// MASTER does.
constexpr int32_t kOneKeyBudget = 1000;

// Options in the order straight, left, right.
constexpr int kStraight = 0;
constexpr int kLeft = 1;
constexpr int kRight = 2;

int32_t headingOf(int32_t direction, int option) {
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(direction) % 4);
    if (option == kLeft) return (d + 3) % 4;
    if (option == kRight) return (d + 1) % 4;
    return d;
}

struct GapTarget {
    bool found = false;
    int32_t x = 0;
    int32_t y = 0;
};

// The gap in the wall nearest to (x, y), and a point beyond it in the margin:
// runs of at least three free pixels on the wall's lines.
GapTarget nearestGap(const uint8_t* field, int32_t pitch, int32_t x, int32_t y, int32_t reach) {
    GapTarget best;
    int32_t bestDistance = reach + 1;
    auto consider = [&](int32_t tx, int32_t ty) {
        const int32_t distance = std::abs(tx - x) + std::abs(ty - y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = {true, tx, ty};
        }
    };
    auto scan = [&](bool rowLine, int32_t line, int32_t outside) {
        int32_t runStart = -1;
        for (int32_t i = 31; i <= (rowLine ? 770 : 570); ++i) {
            const bool free = i < (rowLine ? 770 : 570) &&
                              field[rowLine ? static_cast<ptrdiff_t>(line) * pitch + i
                                            : static_cast<ptrdiff_t>(i) * pitch + line] == 0;
            if (free && runStart < 0) runStart = i;
            if (!free && runStart >= 0) {
                if (i - runStart >= 3) {
                    const int32_t middle = (runStart + i - 1) / 2;
                    if (rowLine) {
                        consider(middle, outside);
                    } else {
                        consider(outside, middle);
                    }
                }
                runStart = -1;
            }
        }
    };
    scan(true, 30, 12);
    scan(true, 570, 588);
    scan(false, 30, 12);
    scan(false, 770, 788);
    return best;
}

// The game's own first look at one option, straight on ahead by 2.
int32_t localScore(Player& player, int option) {
    const int32_t look = wrapAdd(player.clearance, kLocalLook);
    if (option == kLeft) return player.evaluateLeft(look);
    if (option == kRight) return player.evaluateRight(look);
    return wrapAdd(player.evaluateStraight(look), 2);
}

// The roomy option that leads out of the arena soonest: through a gap the
// flood found, or towards the nearest gap further off. -1 when none.
int exitOption(const Player& player, const AheadTuning& tuning, int32_t speed, int32_t heading,
               const bool (&candidate)[kMaxRoomStarts], const RoomResult& room) {
    int chosen = -1;
    int32_t bestSteps = 0;
    for (int option = kStraight; option <= kRight; ++option) {
        if (!candidate[option] || room.exitSteps[option] < 0) continue;
        if (chosen < 0 || room.exitSteps[option] < bestSteps) {
            chosen = option;
            bestSteps = room.exitSteps[option];
        }
    }
    if (chosen >= 0) return chosen;
    const GapTarget gap = nearestGap(player.backBuffer, player.backBufferPitch, player.x, player.y, tuning.gapReach);
    if (!gap.found) return -1;
    int32_t bestDistance = 0;
    for (int option = kStraight; option <= kRight; ++option) {
        if (!candidate[option]) continue;
        const int32_t d = headingOf(heading, option);
        const int32_t distance =
            std::abs(gap.x - (player.x + speed * kStepX[d])) + std::abs(gap.y - (player.y + speed * kStepY[d]));
        if (chosen < 0 || distance < bestDistance) {
            chosen = option;
            bestDistance = distance;
        }
    }
    return chosen;
}

}  // namespace

void Player::decide(int32_t speed) {
    switch (levelOf(*this)) {
    case ComputerLevel::easy:
        thinkEasy();
        return;
    case ComputerLevel::hard:
        thinkAhead(kHardTuning, speed);
        return;
    case ComputerLevel::master:
        thinkAhead(kMasterTuning, speed);
        return;
    case ComputerLevel::normal:
        break;
    }
    think();
}

void Player::thinkEasy() {
    const bool misjudged = g_random.draw() < kEasyMisjudgeChance;
    thinkWithLooks(kEasyFirstLook, kEasySecondLook, misjudged);
}

void Player::thinkAhead(const AheadTuning& tuning, int32_t speed) {
    if (speed < 1) speed = 1;
    if (speed > 9) speed = 9;
    const int32_t heading = static_cast<int32_t>(static_cast<uint32_t>(direction) % 4);

    // Out in the margin: straight for the nearest screen edge that is clear.
    if (RoomSearch::outsideWall(x, y)) {
        int best = -1;
        int32_t bestDistance = 0;
        for (int option = kStraight; option <= kRight; ++option) {
            const int32_t d = headingOf(heading, option);
            const int32_t distance = d == 0 ? y - 1 : d == 1 ? 799 - x : d == 2 ? 599 - y : x - 1;
            if (distance <= 0 || freeRun(distance, d) < distance) continue;
            if (best < 0 || distance < bestDistance) {
                best = option;
                bestDistance = distance;
            }
        }
        if (best == kLeft) turnLeft();
        if (best == kRight) turnRight();
        if (best >= 0) return;
    }

    RoomSearch search(backBuffer, backBufferPitch, speed);
    search.block(x, y);
    RoomStart starts[kMaxRoomStarts];
    bool safe[kMaxRoomStarts] = {};
    for (int option = kStraight; option <= kRight; ++option) {
        const int32_t d = headingOf(heading, option);
        // This frame's move paints speed pixels from the head; the next
        // move starts on the pixel after them.
        safe[option] = freeRun(speed + 1, d) >= speed + 1;
        if (!safe[option]) continue;
        starts[option] = {x + speed * kStepX[d], y + speed * kStepY[d], true};
    }

    // The other cycles run on: their next frames' straight runs and the
    // pixels beside their heads, where a turn would take them.
    for (Player* other : g_players) {
        if (other == nullptr || other == this || other->alive == 0) continue;
        const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(other->direction) % 4);
        const int32_t reach = speed * tuning.predictFrames;
        for (int32_t k = 0; k <= reach; ++k) {
            const int32_t px = other->x + k * kStepX[d];
            const int32_t py = other->y + k * kStepY[d];
            if (px < 2 || px > 798 || py < 2 || py > 598) break;
            if (backBuffer[static_cast<ptrdiff_t>(py) * backBufferPitch + px] != 0) break;
            search.block(px, py);
        }
        for (int32_t k = 1; k <= speed; ++k) {
            const int32_t side = (d + 1) % 4;
            search.block(other->x + k * kStepX[side], other->y + k * kStepY[side]);
            search.block(other->x - k * kStepX[side], other->y - k * kStepY[side]);
        }
    }

    const RoomResult room = search.search(starts, tuning.roomBudget);
    int32_t value[kMaxRoomStarts];
    int32_t bestValue = -1;
    for (int option = kStraight; option <= kRight; ++option) {
        value[option] = -1;
        if (!safe[option] || !starts[option].used) continue;
        value[option] = room.open[option] ? 2 * tuning.roomBudget : room.room[option];
        if (value[option] > bestValue) bestValue = value[option];
    }
    // Nothing safe: the seat is lost whatever it does; the game's own rule
    // picks how.
    if (bestValue < 0) {
        think();
        return;
    }
    bool candidate[kMaxRoomStarts] = {};
    for (int option = kStraight; option <= kRight; ++option)
        candidate[option] = value[option] >= 0 && value[option] >= bestValue - bestValue / 5;

    int chosen = -1;
    if (tuning.seekExits) chosen = exitOption(*this, tuning, speed, heading, candidate, room);
    if (chosen < 0) {
        // The game's own decision, unless it runs into less room than
        // another choice leaves.
        const int32_t keptDirection = direction;
        const int32_t keptRight = rightTurns;
        const int32_t keptLeft = leftTurns;
        think();
        const int taken = direction == heading ? kStraight : direction == headingOf(heading, kLeft) ? kLeft : kRight;
        if (candidate[taken]) return;
        direction = keptDirection;
        rightTurns = keptRight;
        leftTurns = keptLeft;
        for (int option = kStraight; option <= kRight; ++option)
            if (value[option] == bestValue && (chosen < 0 || localScore(*this, option) > localScore(*this, chosen))) chosen = option;
    }
    if (chosen == kLeft) turnLeft();
    if (chosen == kRight) turnRight();
}

void Player::turnSafer(int32_t speed) {
    if (speed < 1) speed = 1;
    if (speed > 9) speed = 9;
    const int32_t heading = static_cast<int32_t>(static_cast<uint32_t>(direction) % 4);
    RoomSearch search(backBuffer, backBufferPitch, speed);
    search.block(x, y);
    RoomStart starts[kMaxRoomStarts];
    bool safe[kMaxRoomStarts] = {};
    for (int option = kLeft; option <= kRight; ++option) {
        const int32_t d = headingOf(heading, option);
        safe[option] = freeRun(speed + 1, d) >= speed + 1;
        if (!safe[option]) continue;
        starts[option] = {x + speed * kStepX[d], y + speed * kStepY[d], true};
    }
    const RoomResult room = search.search(starts, kOneKeyBudget);
    auto valueOf = [&](int option) {
        if (!safe[option]) return -1;
        return room.open[option] ? 2 * kOneKeyBudget : room.room[option];
    };
    const int32_t left = valueOf(kLeft);
    const int32_t right = valueOf(kRight);
    bool goLeft = left > right;
    if (left == right) {
        // As roomy either way: the side with more free space near by; left
        // when even that is level.
        const int32_t look = wrapAdd(clearance, kLocalLook);
        goLeft = evaluateLeft(look) >= evaluateRight(look);
    }
    if (goLeft) {
        turnLeft();
    } else {
        turnRight();
    }
}
