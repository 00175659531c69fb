#pragma once
// synth_instruments -- the bank of tracker instruments, synthesised as signed 8-bit
// samples: drums played at a fixed note, and pitched voices whose note C-2 sounds at
// a known MIDI pitch.
#include "content/audio/modwriter.h"

enum Instrument {
    INS_KICK, INS_SNARE, INS_HAT, INS_OPENHAT, INS_CLAP, INS_TOM, INS_SHAKER,
    INS_BASS_PLUCK, INS_BASS_ROUND, INS_BASS_SYNTH,
    INS_PAD, INS_ORGAN, INS_CHIP, INS_PLUCK, INS_MARIMBA, INS_EPIANO,
    INS_LEAD_SQUARE, INS_FLUTE, INS_BELL, INS_BRASS,
    INS_HARP, INS_KALIMBA, INS_GLOCK, INS_STRINGS,   // bright plucked, bell and string colours
    INS_RIM, INS_COWBELL, INS_CONGA,                 // more percussion
    INS_COUNT
};

struct InstrumentInfo {
    const char* name;   // sample name stored in the module
    int midiAtC2;       // MIDI pitch heard at note C-2; drums: unused
    int drumNote;       // note index drums are played at; -1 for pitched voices
};

const InstrumentInfo& instrumentInfo(int instrument);
// The synthesised sample, built on first use and kept for the generator's run.
const ModSample& instrumentSample(int instrument);
// The module note (0..35) that sounds MIDI pitch midi on the instrument, moved by
// octaves into the ProTracker range when it lies outside.
int instrumentNote(int instrument, int midi);
