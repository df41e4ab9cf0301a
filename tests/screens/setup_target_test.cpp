// The match target on the setup screen: T steps it on its own line, the
// score reset starts a new match.
#include <gtest/gtest.h>

#include "game/match.h"
#include "game/settings.h"
#include "screens/setup_screen.h"
#include "support/setup_fixture.h"

namespace {

class SetupTargetTest : public SetupFixture {
protected:
    void SetUp() override {
        SetupFixture::SetUp();
        if (HasFatalFailure()) return;
        resetSettings();
        showSetup();
    }
};

}  // namespace

TEST_F(SetupTargetTest, TStepsTheTargetOnItsOwnLine) {
    EXPECT_TRUE(shows(10, 190, "T   - TARGET: OFF", 23));
    const char* const steps[] = {"T   - TARGET: AUTO (10)", "T   - TARGET: 50", "T   - TARGET: 100",
                                 "T   - TARGET: 200",       "T   - TARGET: 500", "T   - TARGET: OFF"};
    for (const char* line : steps) {
        press({key::t});
        EXPECT_TRUE(shows(10, 190, line, 23)) << line;
    }
    // AUTO follows the seats: four active seats play to 30.
    press({key::t});
    for (int s = 2; s < 4; ++s) seat(s).active = 1;
    showSetup();
    EXPECT_TRUE(shows(10, 190, "T   - TARGET: AUTO (30)", 23));
    EXPECT_STREQ(settingValue("target"), "auto");
}

TEST_F(SetupTargetTest, TheScoreResetStartsANewMatch) {
    g_matchRounds = 4;
    const int32_t match = g_matchNumber;
    press({key::rightAlt, key::leftAlt});
    EXPECT_EQ(g_matchNumber, match + 1);
    EXPECT_EQ(g_matchRounds, 0);
}
