/*
 * Checks that a tip card draws a tip each time it is shown and pairs its text with the picture of
 * the same index. The world and a second generator in the test start from one seed, so the test
 * can predict a draw as long as both sides draw equally often and in the same order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Scripts/UI/Game/Tips.h"
#include "platform/core/World.h"
#include "platform/util/Random.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

constexpr std::uint64_t kSeed = 2024;
const std::array<std::string, 6> kTipTexts{"one", "two", "three", "four", "five", "six"};
const std::array<std::string, 6> kTipPictures{"1.svg", "2.svg", "3.svg", "4.svg", "5.svg", "6.svg"};

// The game's own tip card on an object that starts hidden, as it does inside a closed panel.
class TipsTest : public ::testing::Test {
  protected:
    World world{kSeed};
    GameObject& card = world.CreateObject("TipCard");
    UiImage& image = world.CreateObject("Picture", &card).AddComponent<UiImage>();
    RichLabel& text = world.CreateObject("Text", &card).AddComponent<RichLabel>();
    Tips* tips = nullptr;

    void SetUp() override {
        card.SetActive(false);
        // Added while the card is hidden, so the lists and widgets are in place before the first
        // showing.
        tips = &card.AddComponent<Tips>();
        tips->TipsTexts.assign(kTipTexts.begin(), kTipTexts.end());
        tips->TipsImages.assign(kTipPictures.begin(), kTipPictures.end());
        tips->TipImage = &image;
        tips->TipText = &text;
    }
    // Hides the card first so that showing it is a real change even when it is already visible.
    void Reshow() {
        card.SetActive(false);
        card.SetActive(true);
    }
};

TEST_F(TipsTest, EachShowingDrawsATipAndShowsItsTextWithItsPicture) {
    Random expected(kSeed);
    std::vector<int> seen;
    for (int showing = 0; showing < 12; ++showing) {
        Reshow();
        int i = expected.Range(0, static_cast<int>(kTipTexts.size()));
        seen.push_back(i);
        EXPECT_EQ(text.text, kTipTexts[i]) << showing;
        EXPECT_EQ(image.picture, kTipPictures[i]) << showing;
    }
    // The seed is one that reaches more than one tip, so the draw is really used.
    EXPECT_NE(std::count(seen.begin(), seen.end(), seen[0]), 12);
}

TEST_F(TipsTest, MissingPictureIsReportedAndTheTextStillShown) {
    tips->TipsImages.resize(1);
    Random expected(kSeed);
    int i = 0;
    // The test draws ahead of the card. After a 0 the card is shown once to catch up; after any
    // other value the loop ends with the card one draw behind, so the next Reshow draws that same
    // i.
    while ((i = expected.Range(0, 6)) == 0) {
        Reshow();  // draws 0: its picture exists
    }
    std::string before = image.picture;
    test::LogCapture messages;
    Reshow();
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"tip " + std::to_string(i) +
                                       " has a text but no picture (1 pictures)"});
    EXPECT_EQ(text.text, kTipTexts[i]);
    EXPECT_EQ(image.picture, before);
}

TEST_F(TipsTest, NoTipsLeavesTheCardAsItWas) {
    tips->TipsTexts.clear();
    text.text = "unchanged";
    Reshow();
    EXPECT_EQ(text.text, "unchanged");
}

}  // namespace
}  // namespace fg
