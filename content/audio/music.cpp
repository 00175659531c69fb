#include "content/members.h"

#include "audio/music.h"
#include "content/audio/modwriter.h"
#include "content/audio/synth_instruments.h"
#include "content/audio/synth_score.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// Drum grooves, one bar of sixteenths (see synth_score.h for the symbols).
constexpr const char* G_SOFT = "K...x.x.c...x.x.";
// Like the other grooves and fills this is sixteen characters, one per step. Four such bars make
// the 64 given in the full-length sections, which is also the number of rows in a module pattern.
// Adding or dropping a character would move the steps behind it off the beat, so change a step by
// replacing its character.
constexpr const char* G_POP = "K.h.S.h.K.hKS.h.";
// Tiger Moth plays this at tempo 140 and speed 6, where a row lasts 6 * 2.5 / 140 = 0.107 s. The
// two K on steps 7 and 8, counted from 0, are thus about a tenth of a second apart.
constexpr const char* G_ROCK = "K.h.S.hKK.h.S.hh";
// S comes once, on step 8, against steps 4 and 12 in G_POP, so the bar feels half as fast under
// the slow melody of Monsoon Drift.
constexpr const char* G_HALF = "K.h.h.h.S.h.h.hk";
constexpr const char* G_MARCH = "K.ssS.s.K.ssS.sS";
constexpr const char* G_BREAK = "K.h.S.hKh.KhS.hS";
constexpr const char* G_FOUR = "K.o.c.o.K.o.c.oK";
constexpr const char* G_TRIBAL = "K.t.S.tuK.t.S.tT";
constexpr const char* G_BOSSA = "K.hx.rx.c.hxKrx.";
constexpr const char* G_RIPPLE = "K.hxh.hxS.hxh.hk";
constexpr const char* G_LILT = "K..rx.x.c..rx.xh";
constexpr const char* G_CONGA = "K.gxS.gGK.grSxgG";
// The same steps as G_BREAK except step 8, where b takes the place of h. A change meant for the
// shared rhythm has to be made in both strings.
constexpr const char* G_BELL = "K.h.S.hKb.KhS.hS";
// Fourth-bar fills that lead into the next section.
constexpr const char* F_SOFT = "K...x.x.c...c.xc";
// A fill is a whole bar, not just its ending, so it repeats the opening of a groove: steps 0 to 7
// equal those of G_POP, and over that groove the change is heard only from the middle of the bar.
constexpr const char* F_SNARE = "K.h.S.h.S.SsS.SS";
constexpr const char* F_TOMS = "K.h.S.h.u.u.T.t.";
// Steps 8 to 15 are all struck. At tempo 128 and speed 6 they come 15 / 128 = 0.117 s apart, which
// gives a little under a second of roll before the next section.
constexpr const char* F_ROLL = "K.S.S.S.SSSSSSSS";

// Bass figures, one bar of sixteenths.
constexpr const char* B_CALM = "1.......5...3...";
constexpr const char* B_ROOT5 = "1...5...8...5...";
constexpr const char* B_WALK = "1...3...5...a...";
// Entries fall on steps 0, 3 and 6, in threes against the beat of four, and the last one on step
// 15 comes right before the first step of the next bar.
constexpr const char* B_SYNC = "1..1..8.-.1.5..a";
constexpr const char* B_HALF = "1.....-.5...1.-.";
constexpr const char* B_EIGHTH = "1.1.1.1.1.1.1.1.";
// Has an entry on every second step, as B_EIGHTH does, so when Tiger Moth moves from that figure
// to this one the bass alternates between two pitches but gets no denser.
constexpr const char* B_OCT = "1.8.1.8.1.8.1.8.";
// The dashes on steps 2, 6 and 14 take up steps of their own. Replacing one with a dot keeps the
// bar at sixteen steps, while deleting it would not.
constexpr const char* B_FUNK = "1.-81.-.1.5.8.-7";
constexpr const char* B_MARCH = "1...5...1...5.a.";

// Title theme: F major, unhurried, flute over a rippling harp.
constexpr Section canopySections[] = {
    {"1 6 4 5", nullptr, G_LILT, nullptr, B_CALM, COMP_BROKEN8, 0, 64, 0},
    {"1 6 4 5", "3 . 4 5 . . 3 . | 1' . 7 1' . . 6 . | 6 . 5 4 . . 3 . | 2 . . . - . 5, .",
     G_LILT, nullptr, B_CALM, COMP_BROKEN8, 0, 64, 0},
    {"1 6 4+5 1", "3 . 4 5 . . 3 . | 1' . 7 1' . . 2' . | 1' . 6 . 5 . 2 . | 1 . . . . . - .",
     G_LILT, F_SOFT, B_CALM, COMP_BROKEN8, 0, 64, 0},
    {"4 5 3 6", "4 . 6 . 1' . 6 . | 7 . 5 . 2' . 7 . | 5 . 3 . 7 . 5 . | 1' . . . 6 . - .",
     G_LILT, nullptr, B_ROOT5, COMP_BROKEN8, 0, 64, 0},
    {"2 5 1 1", "6 . 4 . 2 . 4 6 | 5 . . 4 3 . 2 . | 1 . 3 . 5 . 1' . | . . . . - . . .",
     G_LILT, F_SOFT, B_ROOT5, COMP_BROKEN8, 0, 64, 0},
};

// C major, bouncy square lead over off-beat chords.
constexpr Section mangoSections[] = {
    {"1 4 1 5", nullptr, G_POP, nullptr, B_ROOT5, COMP_STAB, 0, 64, 0},
    {"1 4 1 5", "5 . 5 6 5 . 3 . | 4 . 6 . 1' . 6 . | 5 . 3 . 1 . 3 . | 2 . . . . . - .",
     G_POP, nullptr, B_ROOT5, COMP_STAB, 0, 64, 0},
    {"1 4 5 1", "5 . 5 6 5 . 3 . | 4 . 6 . 1' . 2' . | 3' . 2' . 1' . 7 . | 1' . . . . . - .",
     G_POP, F_SNARE, B_ROOT5, COMP_STAB, 0, 64, 0},
    {"6 3 4 5", "3' . 2' 1' 6 . . . | 5 . 3 5 . . . . | 6 . 1' 6 4 . 6 . | 5 . 4 . 2 . - .",
     G_POP, nullptr, B_WALK, COMP_ARP, 0, 64, 0},
    {"6 3 2 5", "1' . 6 . 3' . 2' . | 7 . 5 . . . 3 . | 4 . 6 . 2' . 1' . | 7 . . . 5 . - .",
     G_POP, F_TOMS, B_WALK, COMP_ARP, 0, 64, 0},
};

// D dorian, flowing flute over a kalimba.
constexpr Section riverSections[] = {
    {"1 4 1 4", nullptr, G_RIPPLE, nullptr, B_SYNC, COMP_BROKEN16, 0, 64, 0},
    {"1 4 1 4", "1' . 7 . 6 . 5 . | 6 . . . 4 . 5 . | 3 . 4 5 . . 1 . | 2 . . . . . - .",
     G_RIPPLE, nullptr, B_SYNC, COMP_BROKEN16, 0, 64, 0},
    {"7 3 4 1", "2' . 1' . 7 . 5 . | 6 . 5 . 3 . 1 . | 2 . 4 . 6 . 5 4 | 1 . . . - . . .",
     G_RIPPLE, F_SNARE, B_SYNC, COMP_BROKEN16, 0, 64, 0},
    {"3 7 1 5", "5 . 6 . 1' . . 6 | 7 . 6 . 5 . . . | 3 . 5 . 1' . 7 6 | 5 . . . . . - .",
     G_RIPPLE, nullptr, B_HALF, COMP_BROKEN8, 0, 64, 0},
};

// B flat major march: brass tune, organ on the beat.
constexpr Section figSections[] = {
    {"1 5 1 5", nullptr, G_MARCH, nullptr, B_MARCH, COMP_PULSE, 0, 64, 0},
    {"1 4 5 1", "1 . 1 3 5 . 5 . | 6 . 4 . 1' . 6 . | 5 . 4 . 3 . 2 . | 1 . 5, . 1 . - .",
     G_MARCH, nullptr, B_MARCH, COMP_PULSE, 0, 64, 0},
    {"1 4 2 5", "3 . 3 5 1' . 1' . | 6 . 1' . 6 . 4 . | 2 . 4 . 6 . 4 . | 5 . . . - . . .",
     G_MARCH, F_ROLL, B_MARCH, COMP_PULSE, 0, 64, 0},
    {"4 1 5 1", "4 . . 5 6 . 4 . | 5 . . 6 5 . 3 . | 2 . 3 . 4 . 7, . | 1 . . . - . . .",
     G_MARCH, nullptr, B_WALK, COMP_PULSE, 0, 64, 0},
    {"6 2 5 5", "6 . 6 7 1' . 6 . | 4 . 4 5 6 . 2 . | 5 . 6 . 7 . 1' . | 2' . 1' . 7 . 5 .",
     G_MARCH, F_ROLL, B_WALK, COMP_PULSE, 0, 64, 0},
};

// E minor, slow: glockenspiel over a bright string line.
constexpr Section monsoonSections[] = {
    {"1 6 3 7", nullptr, G_HALF, nullptr, B_HALF, COMP_GUIDE, 12, 64, 0},
    {"1 6 3 7", "5 . . . 3 . 5 . | 1' . . . 7 . 5 . | 7 . . . 5 . 3 . | 2 . . . - . . .",
     G_HALF, nullptr, B_HALF, COMP_GUIDE, 12, 64, 0},
    {"4 1 6 5", "1' . . 7 6 . 4 . | 5 . . . 3 . 1 . | 3 . 4 . 6 . 1' . | 7 . . . 2' . 1' 7",
     G_HALF, F_TOMS, B_HALF, COMP_GUIDE, 12, 64, 0},
    {"6 7 1 1", "3' . . . 2' . 1' . | 2' . . . 5 . 7 . | 1' . . . 5 . 3 . | 1 . . . - . . .",
     G_HALF, F_SOFT, B_CALM, COMP_GUIDE, 12, 64, 0},
    // The bridge: the bells climb over a syncopated bass, then fall back to the tune.
    {"4 5 3 6", "6 . 1' . 4' . 3' . | 2' . . . 7 . 5 . | 3' . 2' . 1' . 7 . | 1' . . . - . . .",
     G_HALF, nullptr, B_SYNC, COMP_GUIDE, 12, 64, 0},
    {"6 7 1 57", "1' . 7 . 6 . 5 . | 4 . 5 . 6 . 7 . | 1' . . . 3' . 1' . | 7 . . . 5 . - .",
     G_HALF, F_TOMS, B_CALM, COMP_BROKEN8, 12, 64, 0},
};

// A harmonic minor, fast: square lead over a running harp.
constexpr Section mothSections[] = {
    {"1 6 4 5", nullptr, G_ROCK, nullptr, B_EIGHTH, COMP_BROKEN16, 0, 64, 0},
    {"1 6 4 5", "1' . 7 1' 3' . 1' . | 4' . 3' . 1' . 6 . | 2' . 1' 7 6 . 4 . | 7 . . . 5 . - .",
     G_ROCK, nullptr, B_EIGHTH, COMP_BROKEN16, 0, 64, 0},
    {"1 6 4+5 1", "1' . 7 1' 3' . 1' . | 4' . 3' . 6' . 5' . | 4' . 3' . 2' . 7 . | 1' . . . - . . .",
     G_ROCK, F_SNARE, B_EIGHTH, COMP_BROKEN16, 0, 64, 0},
    {"4 1 4 5", "4/5 6/5 4/3 2/1 7, . 2 . | 3/4 5/4 3/2 1/7, 1 . 3 . | 4/5 6/5 4/3 2/1 7, . 2 . | 3 . 5 . 7 . - .",
     G_ROCK, nullptr, B_OCT, COMP_STAB, 0, 64, 0},
    {"6 4 5 5", "3' . . . 1' . 6 . | 4' . . . 2' . 6 . | 7 . 2' . 4' . 3' . | 2' . 7 . 5 . 3 .",
     G_ROCK, F_ROLL, B_OCT, COMP_STAB, 0, 64, 0},
};

// E flat lydian, dreamy: tine piano over a slow string line and a rim-tapped bossa.
constexpr Section lagoonSections[] = {
    {"1 2 1 2", nullptr, G_BOSSA, nullptr, B_HALF, COMP_GUIDE, 0, 64, 0},
    {"1 2 6 5", "5 . . 4 3 . . . | 2 . 3 . 4 . 6 . | 5 . . . 3 . 1 . | 2 . . . - . . .",
     G_BOSSA, nullptr, B_HALF, COMP_GUIDE, 0, 64, 0},
    {"1 2 3 6", "1' . . 7 5 . . . | 6 . 7 . 1' . 2' . | 7 . . 5 3 . . 5 | 6 . . . - . . .",
     G_BOSSA, F_SOFT, B_HALF, COMP_GUIDE, 0, 64, 0},
    {"6 7 1 2", "3 . 5 . 1' . 3' . | 2' . . . 7 . 5 . | 3' . 2' . 1' . 5 . | 4 . . . 2 . - .",
     G_BOSSA, nullptr, B_SYNC, COMP_GUIDE, 0, 64, 0},
};

// G mixolydian, fast: marimba runs over chip chords, with a cowbell.
constexpr Section bambooSections[] = {
    {"1 7 4 1", nullptr, G_BELL, nullptr, B_OCT, COMP_ARP, 0, 64, 0},
    {"1 7 4 1", "5/6 5 3 1 3/4 5 . 3 | 4 . 2 . 7, . 2 . | 4/5 6 4 1 6 . 5 4 | 3 . 1 . . . - .",
     G_BELL, nullptr, B_OCT, COMP_ARP, 0, 64, 0},
    {"4 7 4 5", "1' . 1'/7 6 5 . 4 . | 7, . 2/3 4 5 . 7 . | 1' . 6 . 4 . 6 . | 5 . . . 2 . - .",
     G_BELL, F_TOMS, B_OCT, COMP_ARP, 0, 64, 0},
    {"6 2 7 1", "3' 2' 1' 7 1' . 5 . | 6 5 4 3 2 . 1 . | 7, 1 2 4 7 . 6 . | 5 . . . . . - .",
     G_BELL, nullptr, B_SYNC, COMP_ARP, 0, 64, 0},
    {"1 7 4 1", nullptr, G_BELL, F_TOMS, B_SYNC, COMP_BROKEN16, 0, 64, 0},
};

// F sharp minor, hushed: flute over plucked chords and congas.
constexpr Section orchardSections[] = {
    {"1 7 6 7", nullptr, G_CONGA, nullptr, B_SYNC, COMP_BROKEN8, 0, 64, 0},
    {"1 7 6 7", "1' . . . 7 . 5 . | 7 . . . 6 . 5 . | 4 . . 5 6 . 1' . | 7 . . . - . . .",
     G_CONGA, nullptr, B_SYNC, COMP_BROKEN8, 0, 64, 0},
    {"4 5 1 1", "6 . . 5 4 . 3 . | 5 . . 4 3 . 2 . | 1 . 3 . 5 . 7 . | 1' . . . - . . .",
     G_CONGA, F_TOMS, B_SYNC, COMP_BROKEN8, 0, 64, 0},
    {"6 3 7 5", "3' . . . 2' . 1' . | 7 . 1' . 3' . . . | 2' . 1' . 7 . 5 . | 5 . . . - . . .",
     G_CONGA, nullptr, B_HALF, COMP_BROKEN8, 0, 64, 0},
};

// B minor, driving: a string lead over organ stabs and a funky bass.
constexpr Section emberSections[] = {
    {"1 6 7 1", nullptr, G_BREAK, nullptr, B_FUNK, COMP_STAB, 0, 64, 0},
    {"1 6 7 1", "5 . 1' . 7 . 5 . | 3 . 5 . 1' . 3' . | 2' . 1' 7 . . 5 . | 1' . . . - . . .",
     G_BREAK, nullptr, B_FUNK, COMP_STAB, 0, 64, 0},
    {"4 1 6 7", "4' . 3' . 2' . 1' . | 7 . 5 . . . 3 . | 4 . 6 . 1' . 3' . | 2' . . . 7 . - .",
     G_BREAK, F_SNARE, B_FUNK, COMP_STAB, 0, 64, 0},
    {"3 7 4 5", "5' . . 3' 1' . . . | 2' . 7 . 5 . . . | 1' . . 6 4 . 6 . | 7 . . . 5 . - .",
     G_BREAK, nullptr, B_FUNK, COMP_STAB, 0, 64, 0},
    {"1 6 7 1", nullptr, G_BREAK, F_ROLL, B_FUNK, COMP_BROKEN16, 0, 64, 0},
};

// D flat major, bright and triumphant: brass over pumping chip chords.
constexpr Section summitSections[] = {
    {"1 5 6 4", nullptr, G_FOUR, nullptr, B_OCT, COMP_PULSE, 0, 64, 0},
    {"1 5 6 4", "3 . 5 . 1' . . 7 | 7 . 5 . 2' . . 1' | 1' . 6 . 3' . . 2' | 1' . 6 . 4 . - .",
     G_FOUR, nullptr, B_OCT, COMP_PULSE, 0, 64, 0},
    {"1 5 4+5 1", "3 . 5 . 1' . . 7 | 7 . 5 . 2' . 3' . | 4' . 3' . 2' . 7 . | 1' . . . - . . .",
     G_FOUR, F_SNARE, B_OCT, COMP_PULSE, 0, 64, 0},
    {"6 4 1 5", "6 . 1' . 3' . 1' . | 4 . 6 . 1' . 6 . | 5 . 1' . 3' . 5' . | 2' . . . 7 . - .",
     G_FOUR, F_ROLL, B_WALK, COMP_ARP, 0, 64, 0},
};

// The level-complete fanfare: two bars, then the home chord struck and left ringing
// for a second and a half.
constexpr Section fanfareSections[] = {
    {"1 4+5 1 1", "5, . 1 . 3 . 5 . | 6 . 1' . 7 . 2' . | 1' . . . . . . . | - . . . . . . .",
     "K...S...K.K.S.SS", nullptr, B_ROOT5, COMP_ARP, 0, 48, 0, 32},
};

// The maker-logo jingle: a rising bell figure, then the chord rings out; under 3.5 s.
constexpr Section jingleSections[] = {
    {"1 4+5 1 1", "1/3 5/1' 3' . 2' . 1' . | 6/1' 4'/2' 5 . 7 . 2' . | 1' . . . . . . . | - . . . . . . .",
     "K...x.x.K.x.c...", nullptr, B_CALM, COMP_BROKEN16, 0, 56, 0, 32},
};

// Expands to two initialisers, the section table and its entry count, because the tables differ in
// length (one entry for the fanfare, six for Monsoon Drift) and the count can't be recovered from
// a pointer. std::size accepts a real array only, so passing a pointer fails to compile. A section
// added to a table is counted without further edits, but it is heard only once its letter appears
// in the order string: a table of five sections uses the letters A to E.
#define SECTIONS(table) table, static_cast<int>(std::size(table))

// Row i is music id i; base names and titles live in the player's musix tables. The
// level column masters each tune: measured with zestrel-listen at MUSIC VOLUME 100,
// each plays at about -19.5 LUFS with its median 50 ms level under -20.5 dB, so that
// the effects at their default volume stand 1 to 4 dB over it (docs/sound.md).
constexpr SongScore scores[] = {
    // title          tempo spd key  scale              lead              comp          bass             vib    level sections, order
    {"Canopy Dawn",    96,   6,  65,  SCALE_MAJOR,       INS_FLUTE,        INS_HARP,      INS_BASS_ROUND,  0x23,  73,   SECTIONS(canopySections), "ABCDEBCA"},
    {"Mango Walk",     118,  6,  60,  SCALE_MAJOR,       INS_LEAD_SQUARE,  INS_CHIP,     INS_BASS_PLUCK,  0x33,  124,  SECTIONS(mangoSections), "ABCBCDEBC"},
    {"Riverbank",      104,  6,  62,  SCALE_DORIAN,      INS_FLUTE,        INS_KALIMBA,  INS_BASS_ROUND,  0x24,  74,   SECTIONS(riverSections), "ABCADBCA"},
    {"Fig Parade",     128,  6,  58,  SCALE_MAJOR,       INS_BRASS,        INS_ORGAN,    INS_BASS_PLUCK,  0x22,  92,   SECTIONS(figSections), "ABCBDEBCA"},
    {"Monsoon Drift",  92,   6,  64,  SCALE_MINOR,       INS_GLOCK,        INS_STRINGS,  INS_BASS_ROUND,  0,     106,  SECTIONS(monsoonSections), "ABCDEFBC"},
    {"Tiger Moth",     140,  6,  57,  SCALE_HARMONIC,    INS_LEAD_SQUARE,  INS_HARP,     INS_BASS_SYNTH,  0x34,  110,  SECTIONS(mothSections), "ABCBCDEBCA"},
    {"Lagoon Lights",  108,  6,  63,  SCALE_LYDIAN,      INS_EPIANO,       INS_STRINGS,  INS_BASS_ROUND,  0,     98,   SECTIONS(lagoonSections), "ABCBDCBA"},
    {"Bamboo Run",     150,  6,  67,  SCALE_MIXOLYDIAN,  INS_MARIMBA,      INS_CHIP,     INS_BASS_SYNTH,  0,     145,  SECTIONS(bambooSections), "ABCBCDEBCBC"},
    {"Night Orchard",  100,  6,  66,  SCALE_MINOR,       INS_FLUTE,        INS_PLUCK,    INS_BASS_ROUND,  0x25,  73,   SECTIONS(orchardSections), "ABCDBCA"},
    {"Ember Trail",    132,  6,  59,  SCALE_MINOR,       INS_STRINGS,      INS_ORGAN,    INS_BASS_SYNTH,  0x23,  160,  SECTIONS(emberSections), "ABCBCDEBCD"},
    {"Summit Rain",    124,  6,  61,  SCALE_MAJOR,       INS_BRASS,        INS_CHIP,     INS_BASS_PLUCK,  0x33,  90,   SECTIONS(summitSections), "ABCBDCDBC"},
    {"Level Complete", 125,  5,  60,  SCALE_MAJOR,       INS_BRASS,        INS_CHIP,     INS_BASS_PLUCK,  0x22,  90,   SECTIONS(fanfareSections), "A"},
    {"Jingle",         125,  3,  67,  SCALE_MAJOR,       INS_BELL,         INS_MARIMBA,  INS_BASS_ROUND,  0,     80,   SECTIONS(jingleSections), "A"},
};
// The loop in musicMembers indexes this table with ids up to MUSIC_COUNT - 1, so a missing row
// would be read past the end; here it stops the build instead. The check covers the number of
// rows, not their order: swapping two rows still compiles and puts each tune under the other's
// file name. A new tune therefore needs its row at the position of its id and a matching entry in
// musix.
static_assert(std::size(scores) == MUSIC_COUNT);

#undef SECTIONS

}  // namespace

// Composes everything anew on each call and returns one member per music id, in id order. The
// bytes belong to the returned vector, so a caller that wants one track for longer has to copy it
// or keep the vector, as the music benchmark does when it copies the data of musix[5] into a
// static.
std::vector<QmaMember> musicMembers()
{
    std::vector<QmaMember> members;
    for (int id = 0; id < MUSIC_COUNT; id++) {
        // Level and title tracks must run a minute before they come round again.
        if (id <= MUSIC_TITLED - 1 && songSeconds(scores[id]) < 60.0) {
            // By ProTracker timing a tick lasts 2.5 / tempo seconds, so a 64-row section at speed
            // 6 takes 960 / tempo seconds. Night Orchard, at tempo 100, gets 9.6 s a section and
            // 67.2 s from its seven letters; dropping one letter leaves 57.6 s and ends the run
            // here. The fanfare (48 rows at 0.1 s, 4.8 s) and the jingle (56 rows at 0.06 s, 3.36
            // s) are far shorter, which is why ids from MUSIC_TITLED on are exempt.
            fprintf(stderr, "music: %s is shorter than a minute\n", scores[id].title);
            // Aborting before the tune is composed means a score edited too short yields no member
            // list at all, rather than a list with a gap that would shift the later ids.
            abort();
        }
        // The extension is part of the member name, so a lookup has to append it to the musix base
        // name too. The composed song is a temporary: modBytes copies what it needs into the
        // returned bytes, and the patterns and samples are released before the next id. modBytes
        // also applies the format limits, so a score that composes into a bad note, effect or loop
        // aborts here.
        members.push_back({std::string(musix[id]) + ".mod", modBytes(composeSong(scores[id]))});
    }
    return members;
}
