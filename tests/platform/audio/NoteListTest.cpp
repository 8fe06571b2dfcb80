/*
 * These tests feed text to ParseNoteList and check the events it returns, or the error it writes
 * when it returns nothing. Good input is compared by frequency and length, bad input by whether
 * the message quotes the offending token.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/NoteList.h"

namespace fg {
namespace {

TEST(NoteList, ReadsPitchesChordsLengthsAndRests) {
    std::string error;
    // One token of each kind: a default length of one beat, a sharp, a chord, a rest and a flat.
    // The bar line and the newline only separate tokens and yield no event.
    const auto notes = ParseNoteList("A4 C#5:0.5 | C4+E4+G4:2\nr:1.5  Bb3", error);
    ASSERT_TRUE(notes) << error;
    ASSERT_EQ(notes->size(), 5u);
    struct Expected {
        std::vector<float> hz;
        float beats;
    };
    const Expected expected[] = {
        {{440}, 1}, {{554.37f}, 0.5f}, {{261.63f, 329.63f, 392.0f}, 2}, {{}, 1.5f}, {{233.08f}, 1}};
    for (std::size_t i = 0; i < notes->size(); ++i) {
        const NoteEvent& note = (*notes)[i];
        EXPECT_EQ(note.beats, expected[i].beats) << "note " << i;
        ASSERT_EQ(note.hz.size(), expected[i].hz.size()) << "note " << i;
        for (std::size_t k = 0; k < note.hz.size(); ++k) {
            EXPECT_NEAR(note.hz[k], expected[i].hz[k], 0.01f) << "note " << i;
        }
    }
    // 1 + 0.5 + 2 + 1.5 + 1 = 6 beats, with the rest counted like a note.
    EXPECT_EQ(TotalBeats(*notes), 6);
}

TEST(NoteList, NamesTheBadToken) {
    const char* bad[] = {"H4",   "C",   "C10", "C4:", "C4:0", "C4:-1",
                         "C4:x", "C4+", "+C4", "C4|", "r:",   "Cx4"};
    for (const char* token : bad) {
        std::string error;
        // The bad token sits between two good ones, so the parser must reject the whole list and
        // still say which token was wrong.
        EXPECT_FALSE(ParseNoteList(std::string("A4 ") + token + " B4", error)) << token;
        EXPECT_NE(error.find(std::string("'") + token + "'"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace fg
