#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/prefs/PreferenceStore.h"
#include "tests/platform/prefs/ProfileTest.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

// Two copies of the game on one profile, each on its own connection, both adding their run to
// the total at once: on a fresh profile both also create it. Every run counts, and nothing is
// said.
TEST_F(ProfileTest, TwoCopiesOfTheGameOnOneProfileBothCount) {
    for (bool fresh : {true, false}) {
        for (int round = 0; round < 15; ++round) {
            const std::filesystem::path dir =
                dir_ / ((fresh ? "fresh-" : "kept-") + std::to_string(round));
            int before = 0;
            if (!fresh) {
                PreferenceStore(dir).SetInt("games", before = 5);
            }
            test::LogCapture messages;
            auto game = [&] {
                PreferenceStore store(dir);
                EXPECT_TRUE(store.IsPersistent());
                EXPECT_TRUE(store.RunAtomically([&] {
                    int games = store.GetInt("games", 0);
                    // The game-over save takes a while: the other copy commits meanwhile.
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    store.SetInt("games", games + 1);
                }));
            };
            std::thread other(game);
            game();
            other.join();
            EXPECT_EQ(PreferenceStore(dir).GetInt("games", 0), before + 2)
                << (fresh ? "fresh, round " : "kept, round ") << round;
            EXPECT_EQ(messages.Text(), "");
        }
    }
}

}  // namespace
}  // namespace fg
