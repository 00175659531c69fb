#pragma once
// synth_score -- turns a song written as tables (chords per bar, melody in scale
// degrees, drum, bass and accompaniment patterns) into a four-channel module.
//
// A section is one 64-row pattern: four bars of sixteen rows, a row being a
// sixteenth note. Channel 0 plays the drums, 1 the bass, 2 the accompaniment and 3
// the melody.
//
// Strings of a section:
//   chords  one token per bar: the scale degree of the chord root (1..7), optionally
//           "7" appended for a seventh ("57"), or two chords split at the half bar
//           ("4+5"). Chords are built from the song's scale (thirds stacked on it).
//   melody  eight tokens per bar, each an eighth note: a scale degree 1..7 with an
//           optional # or b before it and ' (octave up) or , (octave down) marks
//           after it; "." holds the note before, "-" silences it; "a/b" splits the
//           eighth into two sixteenths. "|" between tokens is ignored.
//   drums   sixteen characters, repeated in every bar: K kick, k soft kick, S snare,
//           s ghost snare, h hat, H loud hat, o open hat, c clap, x shaker, t T u low,
//           middle and high tom, r rim, b cowbell, g G low and high conga, "." nothing. fill replaces the fourth bar.
//   bass    sixteen characters, repeated in every bar: 1 root, 3 third, 5 fifth,
//           7 seventh, 8 octave, a a half step below the next bar's root, "." hold,
//           "-" silence.
#include "content/audio/modwriter.h"

enum ScaleKind {
    SCALE_MAJOR, SCALE_MINOR, SCALE_DORIAN, SCALE_MIXOLYDIAN, SCALE_LYDIAN,
    SCALE_HARMONIC, SCALE_PHRYGIAN, SCALE_COUNT
};

enum CompStyle {
    COMP_NONE,
    COMP_ARP,        // the chord held as a tracker arpeggio
    COMP_PULSE,      // the arpeggiated chord struck on every beat
    COMP_STAB,       // short arpeggiated chords on the off-beats
    COMP_BROKEN8,    // broken chord in eighths: 1 3 5 3 8 5 3 5
    COMP_BROKEN16,   // rising and falling chord in sixteenths
    COMP_GUIDE,      // one held chord tone per chord, moving to the nearest tone
    COMP_COUNT
};

constexpr int SECTION_BARS = 4;

struct Section {
    const char* chords;
    const char* melody;     // null: no melody
    const char* drums;      // null: no drums
    const char* fill;       // null: the groove goes on in bar four
    const char* bass;       // null: no bass
    int comp;               // CompStyle
    int leadShift;          // semitones added to the melody
    int rows;               // 64, or fewer to end the song with a break at that row
    int fadeRow;            // rows from here on slide every free channel down; 0 none
    int chordRow = 0;       // the ending: this row's chord struck on all four channels,
                            // then left to die away to the section's end; 0 none
};

struct SongScore {
    const char* title;
    int tempo;              // beats per minute of a four-row beat at speed 6
    int speed;              // ticks per row
    int tonic;              // MIDI pitch of degree 1 in the melody's middle octave
    int scale;              // ScaleKind
    int lead, comp, bass;   // instruments of the melody, accompaniment and bass
    int vibrato;            // vibrato parameter for held melody notes; 0 none
    int level;              // percent every volume is scaled by, bent under 64 past a knee:
                            // the song's mastering (about -19.5 LUFS in the game)
    const Section* sections;
    int sectionCount;
    const char* order;      // section letters in playing order: 'A' is sections[0]
};

// The module, or an abort with a message naming the song when its tables are malformed.
ModSong composeSong(const SongScore& score);
// Playing time in seconds up to the end of the last order.
double songSeconds(const SongScore& score);
