/*
 * Builds the two looping songs as plain data: small helpers describe instruments, each song gives
 * them to tracks with note strings, and GameSongs puts both songs into one table under their
 * names. Nothing is played here and no state is kept, so every call builds fresh values. In the
 * note strings a bare note lasts one beat, a number after the colon gives another length, a plus
 * sign stacks notes into a chord, r is a rest and the bars mark groups for the reader. When
 * editing a melody, chord or bass line, keep its total equal to the song's beats.
 */
#include "Scripts/GameSounds.h"

namespace fg {

namespace {

// Struck metal bars: a sine with quickly fading overtones, like a celesta.
Instrument Bell() {
    // Both overtones have a sustain of 0, so they die away under a held note and leave the
    // fundamental alone: the third harmonic within about 0.12 s, the second within about 0.25 s.
    // One beat of the winter theme is 60 / 100 = 0.6 s, long enough to hear that change of colour.
    return {.partials = {{.envelope = {.attack = 0.004f,
                                       .decay = 0.6f,
                                       .sustain = 0.3f,
                                       .release = 0.35f,
                                       .curve = 2}},
                         {.ratio = 2,
                          .gain = 0.3f,
                          .envelope = {.decay = 0.25f, .sustain = 0, .release = 0.2f, .curve = 2}},
                         {.ratio = 3,
                          .gain = 0.12f,
                          .envelope = {.decay = 0.12f, .sustain = 0, .release = 0.1f, .curve = 2}}},
            .legato = 0.95f};
}

// Tinier and brighter than the bell: the overtone two octaves up rings a little longer.
Instrument MusicBox() {
    // Plays the arpeggio in one song and the melody in the other. An arpeggio note of half a beat
    // is 0.3 s at 100 beats a minute, shorter than the overtone's 0.4 s decay, so fast notes keep
    // their brightness to the end.
    return {.partials = {{.envelope = {.attack = 0.003f,
                                       .decay = 0.8f,
                                       .sustain = 0.2f,
                                       .release = 0.5f,
                                       .curve = 2}},
                         {.ratio = 4,
                          .gain = 0.18f,
                          .envelope = {.decay = 0.4f, .sustain = 0, .release = 0.3f, .curve = 2}}},
            .legato = 0.95f};
}

// Slow-breathing chords; the slightly sharp octave beats gently against the triangle.
Instrument Pad() {
    // The ratio multiplies the note's pitch, so for A3 at 220 Hz the second partial sits at 440.88
    // Hz instead of 440. The attacks of 0.35 and 0.5 s suit chords held for four beats, 2.4 s in
    // one song and 3 s in the other; much shorter chords would hardly reach full level.
    return {.partials = {{.wave = Waveform::Triangle,
                          .gain = 0.6f,
                          .envelope = {.attack = 0.35f, .release = 0.7f}},
                         {.ratio = 2.004f,
                          .gain = 0.25f,
                          .envelope = {.attack = 0.5f, .release = 0.7f}}},
            .lowPass = {1600},
            .legato = 1};
}

Instrument PluckedBass() {
    // Shared by both partials so that they fade together and are heard as one string.
    const Adsr pluck{
        .attack = 0.005f, .decay = 0.25f, .sustain = 0.55f, .release = 0.12f, .curve = 2};
    return {.partials = {{.wave = Waveform::Triangle, .envelope = pluck},
                         {.gain = 0.6f, .envelope = pluck}},
            .lowPass = {900},
            .legato = 0.85f};
}

// Noise played at a very high pitch: the grain is too fine to hear, only the jingle's hiss.
Instrument SleighBells() {
    // The ratio works on the written note: C8 is about 4186 Hz, so the noise runs at roughly
    // 25,100 Hz. Writing a lower note in the track would make the grain coarser.
    return {.partials = {{.wave = Waveform::Noise,
                          .ratio = 6,
                          .envelope = {.attack = 0.001f,
                                       .decay = 0.04f,
                                       .sustain = 0,
                                       .release = 0.03f,
                                       .curve = 2}}},
            .highPass = {6000},
            .legato = 0.5f};
}

// 16 bars in C major at 100 beats a minute, about 38 seconds: C Am F G | C Am Dm G |
// F G Em Am | F G C G. The last bar's G leads back into the first bar's C.
Song WinterTheme() {
    // The melody, chords, bass and arpeggio each add up to 64 beats. The arpeggio gets there with
    // 32 beats of rest, seven bars of eight half-beat notes and a last bar of four half-beat notes
    // plus a two-beat G4. The bells' line is only 4 beats long, which fits 16 times into the song.
    // The echo delay of 0.3 s is half a beat at this tempo, so it has to change along with bpm.
    return {
        .bpm = 100,
        .beats = 64,
        .tracks = {{.name = "melody",
                    .instrument = Bell(),
                    .notes = "E5 G5 C6:1.5 B5:0.5 | A5:2 E5 C5 | F5 A5 C6 A5 | G5:3 r | "
                             "E5 G5 C6:1.5 D6:0.5 | E6:2 C6 A5 | D6 C6 A5 F5 | G5:2 B5 D6 | "
                             "C6:1.5 A5:0.5 F5:2 | D6:1.5 B5:0.5 G5:2 | E6 D6 B5 G5 | A5:2 C6 E6 | "
                             "F6:1.5 E6:0.5 D6 C6 | D6:1.5 C6:0.5 B5 G5 | C6:3 G5 | F5 E5 D5:2",
                    .gain = 0.8f,
                    .pan = 0.15f,
                    .echo = 0.35f},
                   {.name = "chords",
                    .instrument = Pad(),
                    .notes = "C4+E4+G4:4 A3+C4+E4:4 A3+C4+F4:4 G3+B3+D4:4 | "
                             "C4+E4+G4:4 A3+C4+E4:4 A3+D4+F4:4 G3+B3+D4:4 | "
                             "A3+C4+F4:4 G3+B3+D4:4 G3+B3+E4:4 A3+C4+E4:4 | "
                             "A3+C4+F4:4 G3+B3+D4:4 G3+C4+E4:4 G3+B3+D4:4",
                    .gain = 0.45f,
                    .pan = -0.25f,
                    .echo = 0.2f},
                   {.name = "bass",
                    .instrument = PluckedBass(),
                    .notes = "C3:2 G2 C3 | A2:2 E2 A2 | F2:2 C3 F2 | G2:2 D3 G2 | "
                             "C3:2 G2 C3 | A2:2 E2 A2 | D3:2 A2 D3 | G2:2 D3 G2 | "
                             "F2:2 C3 F2 | G2:2 D3 G2 | E2:2 B2 E2 | A2:2 E2 A2 | "
                             "F2:2 C3 F2 | G2:2 D3 G2 | C3:2 G2 C3 | G2:2 D3 G2",
                    .gain = 0.7f},
                   // Silent for the first half, then eighth-note broken chords carry the second.
                   {.name = "arpeggio",
                    .instrument = MusicBox(),
                    .notes = "r:32 | "
                             "F4:0.5 A4:0.5 C5:0.5 A4:0.5 F4:0.5 A4:0.5 C5:0.5 A4:0.5 | "
                             "G4:0.5 B4:0.5 D5:0.5 B4:0.5 G4:0.5 B4:0.5 D5:0.5 B4:0.5 | "
                             "E4:0.5 G4:0.5 B4:0.5 G4:0.5 E4:0.5 G4:0.5 B4:0.5 G4:0.5 | "
                             "A4:0.5 C5:0.5 E5:0.5 C5:0.5 A4:0.5 C5:0.5 E5:0.5 C5:0.5 | "
                             "F4:0.5 A4:0.5 C5:0.5 A4:0.5 F4:0.5 A4:0.5 C5:0.5 A4:0.5 | "
                             "G4:0.5 B4:0.5 D5:0.5 B4:0.5 G4:0.5 B4:0.5 D5:0.5 B4:0.5 | "
                             "C5:0.5 E5:0.5 G5:0.5 E5:0.5 C5:0.5 E5:0.5 G5:0.5 E5:0.5 | "
                             "G4:0.5 B4:0.5 D5:0.5 B4:0.5 G4:2",
                    .gain = 0.3f,
                    .pan = -0.4f,
                    .echo = 0.3f},
                   {.name = "bells",
                    .instrument = SleighBells(),
                    .notes = "r C8:0.5 C8:0.5 r C8:0.5 C8:0.5",
                    .gain = 0.12f,
                    .pan = 0.4f}},
        .echo = {.delay = 0.3f, .feedback = 0.35f, .repeats = 3},
        .seed = 2024};
}

// 12 slower bars for the menus, about 36 seconds: F C G Am | F C Dm G | F G C C.
Song MenuTheme() {
    // All three tracks add up to 48 beats. A beat lasts 60 / 80 = 0.75 s, so the echo delay of
    // 0.375 s is again half a beat. The melody closes with a beat of rest, which leaves a breath
    // before the first bar returns.
    return {.bpm = 80,
            .beats = 48,
            .tracks = {{.name = "melody",
                        .instrument = MusicBox(),
                        .notes = "A5 C6 F6:2 | E6 D6 C6:2 | B5 D6 G5:2 | A5 C6 E6:2 | "
                                 "F6 E6 C6 A5 | G5 E5 G5:2 | F5 A5 D6 C6 | B5:2 G5:2 | "
                                 "A5 C6 F6:1.5 E6:0.5 | D6 B5 G5:2 | C6 E6 G6:2 | C6:3 r",
                        .gain = 0.75f,
                        .pan = 0.1f,
                        .echo = 0.45f},
                       {.name = "chords",
                        .instrument = Pad(),
                        .notes = "A3+C4+F4:4 G3+C4+E4:4 G3+B3+D4:4 A3+C4+E4:4 | "
                                 "A3+C4+F4:4 G3+C4+E4:4 A3+D4+F4:4 G3+B3+D4:4 | "
                                 "A3+C4+F4:4 G3+B3+D4:4 G3+C4+E4:4 G3+C4+E4:4",
                        .gain = 0.5f,
                        .pan = -0.2f,
                        .echo = 0.25f},
                       {.name = "bass",
                        .instrument = PluckedBass(),
                        .notes = "F2:3 C3 | C3:3 G2 | G2:3 D3 | A2:3 E2 | "
                                 "F2:3 C3 | C3:3 G2 | D3:3 A2 | G2:3 D3 | "
                                 "F2:3 C3 | G2:3 D3 | C3:3 G2 | C3:4",
                        .gain = 0.55f}},
            .echo = {.delay = 0.375f, .feedback = 0.4f, .repeats = 3},
            .volume = 0.5f,
            .seed = 7};
}

}  // namespace

// The keys have to stay in step with the names listed in the header.
SoundBank::SongTable GameSongs() {
    return {{"theme", WinterTheme()}, {"menuTheme", MenuTheme()}};
}

}  // namespace fg
