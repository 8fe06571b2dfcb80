/*
 * Drives a text field the way a player does: a tap gives it the keyboard, text arrives through the
 * scene's current text sink, and the edit ends by a press elsewhere, a submit or hiding. The tests
 * count change and end notifications as well as the text, since a duplicate would reach
 * subscribers twice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextInputSink.h"
#include "tests/platform/ui/UiTestScene.h"

namespace fg {
namespace {

struct LimitCase {
    std::string name;
    int limit;
    std::vector<std::string> typed;
    std::string expected;
    // Counts notifications, not characters: an insert that adds nothing must stay silent.
    int changes;
};

TEST(InputField, TypedTextKeepsToTheCharacterLimit) {
    // A limit of 0 means no limit. In the byte case, two characters take five bytes and still fill
    // a limit of 2, so the "x" is ignored and one change is reported.
    const LimitCase cases[] = {
        {"no limit", 0, {"ab", "cd"}, "abcd", 2},
        {"cut inside one insert", 3, {"abcdef"}, "abc", 1},
        {"full field ignores more", 3, {"abc", "d", "e"}, "abc", 1},
        {"limit counts characters, not bytes",
         2,
         {"\xC3\xA9\xE2\x82\xAC", "x"},
         "\xC3\xA9\xE2\x82\xAC",
         1},
        {"control characters dropped", 0, {"a\nb\tc\x7F"}, "abc", 1},
        {"malformed bytes become U+FFFD", 0, {"a\xFF"}, "a\xEF\xBF\xBD", 1},
        {"nothing acceptable typed", 0, {"\r\n"}, "", 0},
    };
    for (const LimitCase& c : cases) {
        UiTestScene scene;
        InputField& field = scene.Add<InputField>("name", {0, 0, 600, 100});
        field.characterLimit = c.limit;
        int changes = 0;
        field.onValueChanged.Subscribe([&](const std::string&) { ++changes; });
        scene.Tap({300, 50});
        TextInputSink* sink = scene.events.textInput();
        ASSERT_EQ(sink, &field) << c.name;
        for (const std::string& t : c.typed) {
            sink->InsertText(t);
        }
        EXPECT_EQ(field.text(), c.expected) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
    }
}

TEST(InputField, SetTextAndBackspaceWorkOnWholeCharacters) {
    UiTestScene scene;
    InputField& field = scene.Add<InputField>("name", {0, 0, 600, 100});
    field.characterLimit = 4;
    // The literal is split because a hex escape would otherwise swallow the following "bcdef" as
    // more hex digits. The limit of 4 keeps a, the three-byte euro sign, b and c.
    field.SetText(
        "a\xE2\x82\xAC"
        "bcdef");
    EXPECT_EQ(field.text(),
              "a\xE2\x82\xAC"
              "bc");
    field.BeginEdit();
    field.DeleteBackward();
    field.DeleteBackward();
    // The third deletion removes all three bytes of the euro sign; removing one would leave
    // malformed text.
    field.DeleteBackward();
    EXPECT_EQ(field.text(), "a");
    field.DeleteBackward();
    field.DeleteBackward();  // empty stays empty
    EXPECT_EQ(field.text(), "");
}

class EditSession : public ::testing::Test {
  protected:
    EditSession() {
        // The default member initialisers have already run here, so the field and the list both
        // exist when the handler is attached.
        field.onEndEdit.Subscribe([this](const std::string& text) { ended.push_back(text); });
    }

    void TypeInField(const std::string& text) {
        // Text goes in through the scene's sink rather than the field, so this also proves that
        // the tap gave the field the keyboard.
        scene.Tap(kField);
        ASSERT_NE(scene.events.textInput(), nullptr);
        scene.events.textInput()->InsertText(text);
    }

    // The field spans 600x100 from the origin, so the first point is inside it and the second well
    // outside.
    static constexpr Vec2 kField{300, 50};
    static constexpr Vec2 kElsewhere{1000, 800};

    UiTestScene scene;
    InputField& field = scene.Add<InputField>("name", {0, 0, 600, 100});
    std::vector<std::string> ended;
};

TEST_F(EditSession, PressingElsewhereEndsTheEditOnce) {
    TypeInField("Nimbo");
    scene.Tap(kField);  // pressing the field again keeps editing
    EXPECT_TRUE(field.editing());
    scene.Tap(kElsewhere);
    // The second press finds no edit in progress and must not add another entry to the list.
    scene.Tap(kElsewhere);
    EXPECT_EQ(ended, (std::vector<std::string>{"Nimbo"}));
    EXPECT_EQ(scene.events.textInput(), nullptr);
    field.InsertText("x");  // not editing: ignored
    EXPECT_EQ(field.text(), "Nimbo");
}

TEST_F(EditSession, SubmitEndsTheEditAndReleasesTheKeyboard) {
    TypeInField("Orla");
    scene.events.textInput()->Submit();
    EXPECT_EQ(ended, (std::vector<std::string>{"Orla"}));
    EXPECT_EQ(scene.events.textInput(), nullptr);
}

TEST_F(EditSession, PressingAButtonEndsTheEditBeforeTheButtonActs) {
    Button& save = scene.Add<Button>("save", {0, 200, 300, 100});
    std::string savedName;
    save.onClick.Subscribe([&] { savedName = field.text(); });
    TypeInField("Moss");
    // The button spans 0 to 300 across and 200 to 300 down, so this single tap hits its centre and
    // lies outside the field.
    scene.Tap({150, 250});
    EXPECT_EQ(ended, (std::vector<std::string>{"Moss"}));
    EXPECT_EQ(savedName, "Moss");
}

TEST_F(EditSession, HidingTheFieldEndsTheEdit) {
    TypeInField("Tavi");
    field.gameObject().SetActive(false);
    EXPECT_EQ(ended, (std::vector<std::string>{"Tavi"}));
    EXPECT_EQ(scene.events.textInput(), nullptr);
}

TEST_F(EditSession, NonInteractableFieldTakesNoText) {
    // This comes before the tap, so the field is refused focus rather than losing it.
    field.SetInteractable(false);
    scene.Tap(kField);
    EXPECT_EQ(scene.events.textInput(), nullptr);
    EXPECT_FALSE(field.editing());
}

}  // namespace
}  // namespace fg
