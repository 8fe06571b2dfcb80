/*
 * Describes the one-shot effects as data: each helper returns a recipe of layered oscillators with
 * their own pitch, timing, envelope and filters, plus an overall volume and a fixed seed. Simple
 * effects are written as one initializer, while those with repeated voices start with no layers
 * and append them in loops. GameSoundEffects collects the recipes by name, and MakeGameSoundBank
 * joins them with the songs into one bank. In every layer the attack, decay and release times
 * written out add up to no more than its length, which is worth keeping when tuning.
 */
#include "Scripts/GameSounds.h"

namespace fg {

namespace {

// Above the sample rate the noise oscillator draws a fresh value every sample: plain white noise.
constexpr float kWhite = 44100;

// A whoosh: the noise swells for 0.06 s and fades for 0.16 s, which uses its 0.22 s exactly. Its
// low-pass and high-pass limits both move upwards, so the band of noise rises along with the quiet
// sine sliding from 300 to 520 Hz.
SoundRecipe Throw() {
    return {.layers = {{.wave = Waveform::Noise,
                        .pitch = {kWhite},
                        .length = 0.22f,
                        .envelope = {.attack = 0.06f, .release = 0.16f, .curve = 1.5f},
                        .lowPass = {900, 3200, 0.15f},
                        .highPass = {400, 1200}},
                       {.wave = Waveform::Sine,
                        .pitch = {300, 520, 0.15f},
                        .length = 0.15f,
                        .envelope = {.attack = 0.01f, .release = 0.12f, .curve = 2},
                        .gain = 0.25f}},
            .volume = 0.45f,
            .seed = 11};
}

// A snowball bursting on a beast: a soft thud under a short crunch.
SoundRecipe Hit() {
    // The sine drops from 190 to 70 Hz in the first 0.1 s and stays low for the remaining 0.06 s,
    // which gives the thud its weight. The noise is shorter, 0.12 s, and its low-pass falls to 600
    // Hz, so the crunch is over before the thud is.
    return {.layers = {{.wave = Waveform::Sine,
                        .pitch = {190, 70, 0.1f},
                        .length = 0.16f,
                        .envelope = {.decay = 0.05f, .sustain = 0.4f, .release = 0.1f, .curve = 2}},
                       {.wave = Waveform::Noise,
                        .pitch = {kWhite},
                        .length = 0.12f,
                        .envelope = {.attack = 0.001f,
                                     .decay = 0.03f,
                                     .sustain = 0.3f,
                                     .release = 0.08f,
                                     .curve = 2},
                        .gain = 0.7f,
                        .lowPass = {3500, 600},
                        .highPass = {300}}},
            .volume = 0.6f,
            .seed = 21};
}

// Something striking the wooden fort: a low boom, a knock and a brief rattle.
SoundRecipe FortHit() {
    // The three layers end one after another: the knock at 0.09 s, the rattle at 0.2 s and the
    // boom at 0.35 s. The rattle's noise runs at 8000 Hz instead of kWhite, so it holds each
    // random value longer and sounds rougher.
    return {.layers = {{.wave = Waveform::Sine,
                        .pitch = {120, 48, 0.25f},
                        .length = 0.35f,
                        .envelope = {.attack = 0.003f,
                                     .decay = 0.1f,
                                     .sustain = 0.35f,
                                     .release = 0.22f,
                                     .curve = 2}},
                       {.wave = Waveform::Triangle,
                        .pitch = {260, 180, 0.05f},
                        .length = 0.09f,
                        .envelope = {.attack = 0.001f,
                                     .decay = 0.02f,
                                     .sustain = 0.3f,
                                     .release = 0.06f,
                                     .curve = 2},
                        .gain = 0.5f,
                        .lowPass = {1800}},
                       {.wave = Waveform::Noise,
                        .pitch = {8000},
                        .length = 0.2f,
                        .envelope = {.decay = 0.05f, .sustain = 0.3f, .release = 0.14f, .curve = 2},
                        .gain = 0.4f,
                        .lowPass = {1500, 400},
                        .highPass = {150}}},
            .drive = 0.6f,
            .volume = 0.7f,
            .seed = 31};
}

// The main noise lasts 1.2 s, and its low-pass closes from 4000 to 180 Hz over 0.9 s, so the burst
// starts bright and ends as a rumble. The sine reaches 32 Hz after 0.5 s and holds it until 0.8 s.
// The debris has a high-pass at 1500 Hz, which keeps it apart from the boom.
SoundRecipe Blast() {
    return {.layers = {{.wave = Waveform::Noise,
                        .pitch = {kWhite},
                        .length = 1.2f,
                        .envelope = {.attack = 0.004f,
                                     .decay = 0.25f,
                                     .sustain = 0.35f,
                                     .release = 0.9f,
                                     .curve = 2.5f},
                        .gain = 2.5f,  // filtered this low, noise is much quieter than the boom
                        .lowPass = {4000, 180, 0.9f}},
                       {.wave = Waveform::Sine,
                        .pitch = {90, 32, 0.5f},
                        .length = 0.8f,
                        .envelope = {.attack = 0.003f,
                                     .decay = 0.2f,
                                     .sustain = 0.4f,
                                     .release = 0.5f,
                                     .curve = 2}},
                       {.wave = Waveform::Noise,
                        .pitch = {2500},  // coarse grain: crackling debris
                        .length = 0.5f,
                        .envelope = {.decay = 0.1f, .sustain = 0.2f, .release = 0.35f, .curve = 2},
                        .gain = 0.35f,
                        .highPass = {1500}}},
            .echo = {.delay = 0.12f, .feedback = 0.3f, .repeats = 2},
            .drive = 0.8f,
            .volume = 0.75f,
            .seed = 41};
}

// The whole click lasts 0.04 s. The triangle at 3000 Hz sounds only for the first 0.015 s and
// sharpens the onset, while the sine carries the falling body. Times this short need attacks of a
// millisecond or less, or the click would turn soft.
SoundRecipe Click() {
    return {.layers = {{.wave = Waveform::Sine,
                        .pitch = {1500, 1100, 0.03f},
                        .length = 0.04f,
                        .envelope = {.attack = 0.001f,
                                     .decay = 0.01f,
                                     .sustain = 0.3f,
                                     .release = 0.028f,
                                     .curve = 2}},
                       {.wave = Waveform::Triangle,
                        .pitch = {3000},
                        .length = 0.015f,
                        .envelope = {.attack = 0.0005f, .release = 0.012f, .curve = 2},
                        .gain = 0.2f}},
            .volume = 0.35f,
            .seed = 1};
}

// Boots on packed snow: bright, short crunches.
SoundRecipe StepLight() {
    // Two crunches instead of one: the second, with coarser noise at 12000 Hz, starts 0.015 s late
    // and ends at 0.065 s, inside the first layer's 0.08 s. The high-pass filters at 1200 and 2000
    // Hz take away the low end, so the step has no thump.
    return {.layers = {{.wave = Waveform::Noise,
                        .pitch = {kWhite},
                        .length = 0.08f,
                        .envelope = {.attack = 0.004f,
                                     .decay = 0.02f,
                                     .sustain = 0.4f,
                                     .release = 0.05f,
                                     .curve = 2},
                        .lowPass = {5000, 2500},
                        .highPass = {1200}},
                       {.wave = Waveform::Noise,
                        .pitch = {12000},
                        .start = 0.015f,
                        .length = 0.05f,
                        .envelope = {.attack = 0.003f, .release = 0.04f, .curve = 2},
                        .gain = 0.5f,
                        .highPass = {2000}}},
            .volume = 0.3f,
            .seed = 51};
}

// The counterpart of StepLight, with the balance reversed: a sine falling from 95 to 55 Hz adds a
// thump, and the noise is held below 1400 Hz, closing to 500, instead of being stripped of its
// lows. It also lasts twice as long, 0.16 s against 0.08, and is louder.
SoundRecipe StepHeavy() {
    return {
        .layers =
            {{.wave = Waveform::Sine,
              .pitch = {95, 55, 0.12f},
              .length = 0.16f,
              .envelope =
                  {.attack = 0.004f, .decay = 0.05f, .sustain = 0.3f, .release = 0.1f, .curve = 2}},
             {.wave = Waveform::Noise,
              .pitch = {kWhite},
              .length = 0.14f,
              .envelope =
                  {.attack = 0.004f, .decay = 0.04f, .sustain = 0.3f, .release = 0.09f, .curve = 2},
              .gain = 0.7f,
              .lowPass = {1400, 500},
              .highPass = {120}}},
        .volume = 0.5f,
        .seed = 61};
}

// Ice forming: a hiss of frost and a shimmer of high bells (E6, B6, E7, G#7).
SoundRecipe Freeze() {
    // Starts without layers because the bells are appended in a loop; the echo, volume and seed
    // belong to the recipe as a whole.
    SoundRecipe recipe{.layers = {},
                       .echo = {.delay = 0.09f, .feedback = 0.35f, .repeats = 3},
                       .volume = 0.5f,
                       .seed = 71};
    // The high-pass limit falls from 6000 to 2500 Hz, so the hiss begins thin and gains body as it
    // fades.
    recipe.layers.push_back(
        {.wave = Waveform::Noise,
         .pitch = {kWhite},
         .length = 0.35f,
         .envelope =
             {.attack = 0.01f, .decay = 0.1f, .sustain = 0.3f, .release = 0.22f, .curve = 2},
         .gain = 0.5f,
         .highPass = {6000, 2500}});
    const float bells[] = {1318.51f, 1975.53f, 2637.02f, 3322.44f};
    // The bound and the test for i == 3 both rely on bells having exactly four entries; change all
    // of them together, since reading beyond the array is undefined. The bells enter 0.06 s apart,
    // at 0, 0.06, 0.12 and 0.18 s, and overlap because each lasts 0.6 s, so the last ends at 0.78
    // s. That highest bell is quieter, 0.3 against 0.5, to keep it from piercing.
    for (int i = 0; i < 4; ++i) {
        recipe.layers.push_back(
            {.wave = Waveform::Sine,
             .pitch = {bells[i]},
             .start = 0.06f * static_cast<float>(i),
             .length = 0.6f,
             .envelope =
                 {.attack = 0.002f, .decay = 0.15f, .sustain = 0.3f, .release = 0.4f, .curve = 2},
             .gain = i == 3 ? 0.3f : 0.5f,
             .tremolo = {14, 0.4f}});
    }
    // A quiet tone sliding down one octave, from 2600 to 1300 Hz, beneath the bells.
    recipe.layers.push_back({.wave = Waveform::Sine,
                             .pitch = {2600, 1300, 0.4f},
                             .length = 0.45f,
                             .envelope = {.attack = 0.01f, .release = 0.3f, .curve = 1.5f},
                             .gain = 0.2f});
    return recipe;
}

// A wobbling low tone with bubbles rising through it.
SoundRecipe Poison() {
    SoundRecipe recipe{.layers = {}, .volume = 0.5f, .seed = 81};
    // The low tone sinks from 260 to 170 Hz over 0.6 of its 0.65 s, and the vibrato supplies the
    // wobble. It outlasts the bubbles, the last of which ends at 0.42 + 0.07 = 0.49 s.
    recipe.layers.push_back(
        {.wave = Waveform::Sine,
         .pitch = {260, 170, 0.6f},
         .length = 0.65f,
         .envelope =
             {.attack = 0.03f, .decay = 0.1f, .sustain = 0.6f, .release = 0.3f, .curve = 1.5f},
         .gain = 0.6f,
         .lowPass = {1200},
         .vibrato = {9, 1.5f}});
    // Each row is a start time in seconds and a pitch in hertz. The gaps are slightly uneven and
    // the pitches go up and down, so the bubbles don't sound like a melody.
    const float bubbles[][2] = {{0.05f, 380}, {0.17f, 460}, {0.3f, 340}, {0.42f, 520}};
    for (const auto& [start, hz] : bubbles) {
        // Each bubble jumps up an octave in 0.05 s, which makes the popping sound: the second one
        // starts at 0.17 s and slides from 460 to 920 Hz.
        recipe.layers.push_back({.wave = Waveform::Sine,
                                 .pitch = {hz, hz * 2, 0.05f},
                                 .start = start,
                                 .length = 0.07f,
                                 .envelope = {.attack = 0.003f, .release = 0.05f, .curve = 2},
                                 .gain = 0.5f});
    }
    return recipe;
}

// A rising C major arpeggio (C5 E5 G5 C6) with a sparkle on top.
SoundRecipe LevelUp() {
    SoundRecipe recipe{.layers = {},
                       .echo = {.delay = 0.11f, .feedback = 0.3f, .repeats = 2},
                       .volume = 0.6f,
                       .seed = 91};
    const float notes[] = {523.25f, 659.26f, 783.99f, 1046.5f};
    // As in Freeze, the bound and the tests for i == 3 have to match the array's four entries.
    for (int i = 0; i < 4; ++i) {
        // Notes start at 0, 0.08, 0.16 and 0.24 s. The first three last 0.3 s, so all four sound
        // together for a moment before the first ends, and the top note rings on until 0.24 + 0.55
        // = 0.79 s.
        const float start = 0.08f * static_cast<float>(i);
        const float length = i == 3 ? 0.55f : 0.3f;
        const Adsr envelope{
            .attack = 0.003f, .decay = 0.08f, .sustain = 0.5f, .release = 0.2f, .curve = 2};
        // The narrow square gives the note its edge, softened by the low-pass. The sine below has
        // the same pitch, start, length and envelope, so the pair is heard as one fuller voice;
        // give both the same timing when changing either.
        recipe.layers.push_back({.wave = Waveform::Square,
                                 .pitch = {notes[i]},
                                 .start = start,
                                 .length = length,
                                 .envelope = envelope,
                                 .gain = 0.35f,
                                 .duty = 0.25f,
                                 .lowPass = {2500}});
        recipe.layers.push_back({.wave = Waveform::Sine,
                                 .pitch = {notes[i]},
                                 .start = start,
                                 .length = length,
                                 .envelope = envelope,
                                 .gain = 0.5f});
    }
    // The sparkle is C7, an octave above the last note. Its start of 0.32 s is 4 x 0.08, one step
    // after that note, so it has to move if the spacing of the arpeggio changes.
    recipe.layers.push_back(
        {.wave = Waveform::Triangle,
         .pitch = {2093},
         .start = 0.32f,
         .length = 0.4f,
         .envelope =
             {.attack = 0.005f, .decay = 0.1f, .sustain = 0.4f, .release = 0.25f, .curve = 2},
         .gain = 0.2f,
         .tremolo = {16, 0.5f}});
    return recipe;
}

// A helper appearing: two rising voices a fifth apart open up, then a chime.
SoundRecipe Summon() {
    // Shared by both saw voices so that they swell and fade as one.
    const Adsr swell{.attack = 0.25f, .release = 0.45f, .curve = 1.5f};
    // Both voices triple their pitch in 0.8 s, 220 to 660 Hz and 330 to 990, so the ratio of 1.5
    // between them holds at both ends. Their vibrato rates differ, 6 and 5, which keeps the
    // wobbles from locking together. The noise joins at 0.3 s and ends with the voices at 0.9 s.
    // The chime, at 1760 Hz three octaves above the first voice's starting pitch, enters at 0.55 s
    // and lasts until 1 s, so it is heard alone at the end.
    return {.layers = {{.wave = Waveform::Saw,
                        .pitch = {220, 660, 0.8f},
                        .length = 0.9f,
                        .envelope = swell,
                        .gain = 0.4f,
                        .lowPass = {400, 3000, 0.7f},
                        .vibrato = {6, 0.2f}},
                       {.wave = Waveform::Saw,
                        .pitch = {330, 990, 0.8f},
                        .length = 0.9f,
                        .envelope = swell,
                        .gain = 0.25f,
                        .lowPass = {400, 3000, 0.7f},
                        .vibrato = {5, 0.2f}},
                       {.wave = Waveform::Noise,
                        .pitch = {kWhite},
                        .start = 0.3f,
                        .length = 0.6f,
                        .envelope = {.attack = 0.2f, .release = 0.35f, .curve = 1.5f},
                        .gain = 0.15f,
                        .highPass = {5000},
                        .tremolo = {18, 0.6f}},
                       {.wave = Waveform::Sine,
                        .pitch = {1760},
                        .start = 0.55f,
                        .length = 0.45f,
                        .envelope = {.decay = 0.1f, .sustain = 0.3f, .release = 0.3f, .curve = 2},
                        .gain = 0.3f}},
            .echo = {.delay = 0.1f, .feedback = 0.3f, .repeats = 2},
            .volume = 0.55f,
            .seed = 101};
}

// Two quick notes, B5 then E6, each a soft square doubled by a sine.
SoundRecipe Coin() {
    SoundRecipe recipe{.layers = {}, .volume = 0.45f, .seed = 111};
    // Rows are filled by position: pitch, start, length, envelope. The first note ends at 0.075 s
    // and the second starts at 0.07 s, so they overlap by 0.005 s and leave no gap. The first has
    // just a short release, while the second decays and rings out.
    const struct {
        float hz, start, length;
        Adsr envelope;
    } notes[] = {
        {987.77f, 0, 0.075f, {.release = 0.01f}},
        {1318.51f, 0.07f, 0.3f, {.decay = 0.05f, .sustain = 0.6f, .release = 0.22f, .curve = 2}}};
    for (const auto& note : notes) {
        recipe.layers.push_back({.wave = Waveform::Square,
                                 .pitch = {note.hz},
                                 .start = note.start,
                                 .length = note.length,
                                 .envelope = note.envelope,
                                 .gain = 0.4f,
                                 .lowPass = {4000}});
        recipe.layers.push_back({.wave = Waveform::Sine,
                                 .pitch = {note.hz},
                                 .start = note.start,
                                 .length = note.length,
                                 .envelope = note.envelope,
                                 .gain = 0.4f});
    }
    return recipe;
}

}  // namespace

// The keys mix two spellings, step_light and step_heavy with an underscore but fortHit and levelUp
// without, so copy them exactly. A new effect needs an entry here as well as its helper, and its
// name belongs in the header's list.
SoundBank::SoundTable GameSoundEffects() {
    return {{"throw", Throw()},          {"hit", Hit()},       {"fortHit", FortHit()},
            {"blast", Blast()},          {"click", Click()},   {"step_light", StepLight()},
            {"step_heavy", StepHeavy()}, {"freeze", Freeze()}, {"poison", Poison()},
            {"levelUp", LevelUp()},      {"summon", Summon()}, {"coin", Coin()}};
}

// Both tables are built afresh on each call and handed to the new bank as temporaries.
SoundBank MakeGameSoundBank() {
    return SoundBank(GameSoundEffects(), GameSongs());
}

}  // namespace fg
