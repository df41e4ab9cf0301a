// Every test process runs in an empty folder of its own, removed at its
// end: rounds that end in a test keep their replays, the rounds folder and
// the history in the game folder (the current folder in tests), and none of
// that may land in the build tree. Tests that need their own folder still
// make one (TempDir) inside it.
#include <gtest/gtest.h>

#include "game/settings_file.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

class OwnFolder : public ::testing::Environment {
public:
    void SetUp() override {
        // A death test's child ends without tearing anything down; it runs
        // in its parent's folder, and leaves none of its own behind.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
        folder_ = std::make_unique<TempDir>();
    }
    void TearDown() override {
        // Files still being written must not land after the folder is gone.
        platform::backgroundFinish();
        flushSettings();
        folder_.reset();
    }

private:
    std::unique_ptr<TempDir> folder_;
};

[[maybe_unused]] ::testing::Environment* const s_ownFolder = ::testing::AddGlobalTestEnvironment(new OwnFolder);

}  // namespace
