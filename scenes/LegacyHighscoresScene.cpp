/*
 * Builds a complete scene around the LeaderboardOld component: a table of five scores beside a
 * card where a number can be typed and tried, with a name prompt laid over both. The widgets are
 * created under one root and handed to the component through its pointer fields. That root stays
 * inactive until the last pointer is set. A tried score goes from the input field through a strict
 * integer parse to CheckIsHighscore, and the name prompt's button leads to SaveScore.
 */
#include "scenes/LegacyHighscoresScene.h"

#include <charconv>
#include <limits>
#include <string>

#include "Scripts/Archive/LeaderboardOld.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiEventSystem.h"
#include "scenes/UiKit.h"

namespace fg {

namespace {

// Both cards side by side fit a 4:3 screen (1440 reference units wide) with a margin.
constexpr Vec2 kTableSize{760, 820};
// The cards and their gap add up to 760 + 40 + 560 = 1360, which leaves 40 units on either side of
// a 1440-unit screen.
constexpr Vec2 kTrySize{560, 820};
constexpr float kCardGap = 40;
constexpr Vec2 kRowSize{680, 96};
constexpr float kRowsTop = 170;
// Rows are 96 tall, so 22 units separate them. The fifth starts at 170 + 4 * 118 = 642 and ends at
// 738, inside the 820-unit card.
constexpr float kRowPitch = 118;
// Room for the largest short form ("10.00M") and a name of the input's sixteen characters.
constexpr int kNameCharacters = 16;
// Ten digits hold every score a 32-bit row can keep.
constexpr int kScoreCharacters = 10;
constexpr Vec2 kFieldSize{480, 96};
// Sixteen of the widest letter at the field's font, with its padding.
constexpr Vec2 kNameFieldSize{760, 96};
constexpr Vec2 kButtonSize{480, 120};

constexpr const char* kTitle = "High scores";
constexpr const char* kTryTitle = "Try a score";
constexpr const char* kScorePlaceholder = "Score";
constexpr const char* kTry = "Try";
constexpr const char* kToggle = "Show / hide table";
constexpr const char* kNotHigh = "Not a high score.";
constexpr const char* kNotANumber = "Type a whole number.";
constexpr const char* kNewTitle = "New high score!";
constexpr const char* kNamePlaceholder = "Your name";
constexpr const char* kSave = "Save";

// Gives both inputs of the scene one look. The limit caps the characters typed, not the value, so
// callers still have to check what the text means.
InputField& Field(World& world, GameObject& parent, const std::string& name, float top,
                  const char* placeholder, int limit, Vec2 size) {
    InputField& field = ui::PlaceWidget<InputField>(world, parent, name, ui::kTop, {0, top}, size);
    field.placeholder = placeholder;
    field.characterLimit = limit;
    field.cornerRadius = 20;
    field.backgroundColor = kit::kText;
    field.textColor = kit::kInk;
    field.placeholderColor = Color::Rgb(0x243b55, 0.5f);
    field.fontSize = 44;
    return field;
}

void BuildTable(World& world, GameObject& table, LeaderboardOld& board) {
    kit::Caption(world, table, "Title", ui::kTop, {0, 40}, {640, 100}, kTitle, 68);
    // Addresses of the component's pointer fields, so that the loop can fill them by index. Both
    // arrays must list the ranks in the same order.
    RichLabel** scores[] = {&board.highscore1, &board.highscore2, &board.highscore3,
                            &board.highscore4, &board.highscore5};
    RichLabel** names[] = {&board.player1, &board.player2, &board.player3, &board.player4,
                           &board.player5};
    for (int i = 0; i < 5; ++i) {
        float y = kRowsTop + static_cast<float>(i) * kRowPitch;
        UiImage& row = kit::Picture(world, table, "Row" + std::to_string(i + 1), ui::kTop, {0, y},
                                    kRowSize, "art/ui/score_row.svg");
        // Lets the picture stretch to the full row size instead of keeping its own proportions.
        row.preserveAspect = false;
        GameObject& r = row.gameObject();
        kit::Caption(world, r, "Rank", ui::kLeft, {24, 0}, {60, kRowSize.y}, std::to_string(i + 1),
                     44)
            .color = kit::kTextDim;
        *names[i] = &kit::RichCaption(world, r, "Player", ui::kLeft, {100, 0}, {330, kRowSize.y},
                                      "", 44, TextAlign::Left);
        *scores[i] = &kit::RichCaption(world, r, "Score", ui::kRight, {-36, 0}, {200, kRowSize.y},
                                       "", 48, TextAlign::Right);
    }
}

// The message label belongs to the other card; it is passed in so that saving can clear it.
void BuildNameEntry(World& world, GameObject& overlay, LeaderboardOld& board, Label& message) {
    Panel& card = kit::Card(world, overlay, "Card", ui::kCenter, {0, 0}, {900, 560});
    GameObject& c = card.gameObject();
    kit::Caption(world, c, "Title", ui::kTop, {0, 50}, {800, 100}, kNewTitle, 68);
    board.nameInput =
        &Field(world, c, "Name", 200, kNamePlaceholder, kNameCharacters, kNameFieldSize);
    Button& save =
        kit::TextButton(world, c, "Save", ui::kBottom, {0, -60}, kSave, "primary", kButtonSize);
    // Saves first, then removes any earlier verdict, which would no longer fit the changed table.
    save.onClick.Subscribe(board, [&board, &message] {
        board.SaveScore();
        message.text.clear();
    });
}

}  // namespace

void BuildLegacyHighscoresScene(World& world) {
    GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<CameraComponent>(5.625f);
    // The day sky covers a 4:3 view too at this camera size.
    world.CreateObject("Sky").AddComponent<SpriteRenderer>("art/environment/sky_day.svg",
                                                           Vec2{28, 15.75f}, 0);

    world.CreateObject("EventSystem").AddComponent<UiEventSystem>();
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& root = ui::Fill(world, canvas, "LeaderboardOld");
    // Hidden while it is wired, so the table starts with every label in place.
    root.SetActive(false);
    auto& board = root.AddComponent<LeaderboardOld>();

    // Each card is shifted by half of the other card plus the gap, which centres the pair: -300
    // and 400 here, so the table spans -680 to 80 and the other card 120 to 680.
    float tableX = -(kTrySize.x + kCardGap) / 2;
    float tryX = (kTableSize.x + kCardGap) / 2;
    Panel& table = kit::Card(world, root, "Table", ui::kCenter, {tableX, 0}, kTableSize);
    BuildTable(world, table.gameObject(), board);
    // Only the table card is handed over as the panel, so the card with the toggle button is not
    // part of it.
    board.panel = &table.gameObject();

    Panel& tryCard = kit::Card(world, root, "Try", ui::kCenter, {tryX, 0}, kTrySize);
    GameObject& t = tryCard.gameObject();
    kit::Caption(world, t, "Title", ui::kTop, {0, 40}, {480, 100}, kTryTitle, 60);
    InputField& score =
        Field(world, t, "Score", 190, kScorePlaceholder, kScoreCharacters, kFieldSize);
    Button& tryButton =
        kit::TextButton(world, t, "TryScore", ui::kTop, {0, 320}, kTry, "primary", kButtonSize);
    // Created before the name prompt and the try handler, because both keep a reference to it.
    Label& message = kit::Caption(world, t, "Message", ui::kTop, {0, 460}, {500, 80}, "", 36);
    message.color = kit::kTextDim;
    Button& toggle = kit::TextButton(world, t, "ToggleTable", ui::kBottom, {0, -60}, kToggle,
                                     "gold", kButtonSize);
    toggle.onClick.Subscribe(board, [&board] { board.TogglePanel(); });

    Panel& overlay = ui::FillWidget<Panel>(world, root, "NewHighscore");
    overlay.color = kit::kShade;
    BuildNameEntry(world, overlay.gameObject(), board, message);
    // The prompt starts closed, and is switched off before the root is activated so it does not
    // appear with the scene.
    overlay.gameObject().SetActive(false);
    board.newHighscorePanel = &overlay.gameObject();

    // The captured names are references to components, so the handler depends on those components
    // living on, not on this function's locals.
    tryButton.onClick.Subscribe(board, [&board, &score, &message] {
        const std::string& text = score.text();
        int value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be one int. "12a" stops the parse at the letter, and "9999999999"
        // fits the ten characters but exceeds 2147483647, so both get the message. "-5" parses and
        // goes on to the check.
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
            message.text = kNotANumber;
            return;
        }
        message.text = board.CheckIsHighscore(value) ? "" : kNotHigh;
    });
    // Must stay last: the component's fields, the handlers and the hidden prompt are all in place
    // by now.
    root.SetActive(true);
}

}  // namespace fg
