#include "content/audio/synth_score.h"

#include "content/audio/synth_instruments.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int ROWS_PER_BAR = 16;
constexpr int CH_DRUMS = 0, CH_BASS = 1, CH_COMP = 2, CH_LEAD = 3;

// Semitones above the tonic for each of the seven degrees. score.scale indexes the rows, so their
// order must match its numbering.
constexpr int scales[SCALE_COUNT][7] = {
    {0, 2, 4, 5, 7, 9, 11},   // major
    {0, 2, 3, 5, 7, 8, 10},   // natural minor
    {0, 2, 3, 5, 7, 9, 10},   // dorian
    {0, 2, 4, 5, 7, 9, 10},   // mixolydian
    {0, 2, 4, 6, 7, 9, 11},   // lydian
    {0, 2, 3, 5, 7, 8, 11},   // harmonic minor
    {0, 1, 3, 5, 7, 8, 10},   // phrygian
};

// One letter of a drum pattern. A given volume is scaled by the song level in put(), while -1
// relies on the sample's default, which composeSong has already scaled.
struct DrumHit {
    char symbol;
    int instrument;
    int noteOffset;   // semitones from the drum's own note
    int volume;       // -1: the sample's default
};

// Symbols must be unique: writeDrums keeps the last match, while composeSong marks the instruments
// of all matches as used. '.' is taken for an empty step.
constexpr DrumHit drumHits[] = {
    // symbol instrument    note volume
    {'K',     INS_KICK,     0,   -1},
    {'k',     INS_KICK,     0,   36},
    {'S',     INS_SNARE,    0,   -1},
    {'s',     INS_SNARE,    0,   18},
    {'h',     INS_HAT,      0,   -1},
    {'H',     INS_HAT,      0,   44},
    {'o',     INS_OPENHAT,  0,   -1},
    {'c',     INS_CLAP,     0,   -1},
    {'x',     INS_SHAKER,   0,   -1},
    {'t',     INS_TOM,     -5,   -1},
    {'T',     INS_TOM,      0,   -1},
    {'u',     INS_TOM,      5,   -1},
    {'r',     INS_RIM,      0,   -1},
    {'b',     INS_COWBELL,  0,   -1},
    {'g',     INS_CONGA,   -5,   -1},
    {'G',     INS_CONGA,    4,   -1},
};

// The seventh flag matters only to the guide line in writeComp. The bass symbol '7' plays the
// seventh whether or not it is set.
struct Chord {
    int degree;     // 0-based scale degree of the root
    bool seventh;
};

// What the melody does on one row.
enum { MEL_NONE, MEL_NOTE, MEL_REST };
// MEL_NONE lets whatever is sounding ring on, whereas MEL_REST cuts it.
struct MelodyRow {
    int kind = MEL_NONE;
    int midi = 0;
};

// Mastering: a song's level (percent) scales every volume it plays. Past 100 % the
// loudest voices would pass the tracker's 64, so volumes above VOLUME_KNEE bend
// smoothly towards 64 instead: the drums' hits and the loudest notes are held back
// while the rest comes up, as a limiter on a mix would do. The levels are set so that
// each tune plays at about -19.5 LUFS through the game's player at full volume, under
// the effects (see docs/sound.md).
constexpr double VOLUME_KNEE = 40.0;
constexpr double VOLUME_TOP = 64.0;

int masteredVolume(int volume, const SongScore& score)
{
    double v = volume * score.level / 100.0;
    if (v > VOLUME_KNEE)
        v = VOLUME_KNEE + (VOLUME_TOP - VOLUME_KNEE) * (1.0 - std::exp(-(v - VOLUME_KNEE) / (VOLUME_TOP - VOLUME_KNEE)));
    return static_cast<int>(std::lround(v));
}

struct Composer {
    const SongScore& score;
    const Section& section;
    ModPattern& pattern;
    int slots[INS_COUNT];
    Chord chords[MOD_ROWS];
    int rows;

    // Being noreturn, it lets callers go on without a value, as in writeBass, where an unknown
    // symbol leaves pitch unset.
    [[noreturn]] void fail(const char* what, const std::string& detail) const
    {
        fprintf(stderr, "synth_score: %s: %s: %s\n", score.title, what, detail.c_str());
        abort();
    }

    int semis(int degree) const
    {
        // Division truncates toward zero, so negative degrees need their own form to round down.
        // Degree -1 gives octave -1 and index 6, which in major is 11 - 12 = -1; degree -7 gives
        // octave -1 and index 0, so -12.
        int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
        return scales[score.scale][degree - octave * 7] + 12 * octave;
    }

    // Semitones above the chord root of chord tone i: 0 root, 1 third, 2 fifth,
    // 3 octave, 4 seventh.
    int toneAbove(const Chord& c, int i) const
    {
        // The steps are counted in scale degrees, so the scale decides whether a chord is major or
        // minor. In major, the third above degree 0 is 4 semitones, but above degree 1 it is 5 - 2
        // = 3.
        static constexpr int steps[] = {0, 2, 4, 7, 6};
        return semis(c.degree + steps[i]) - semis(c.degree);
    }

    // The chord root's MIDI pitch placed in [low, low + 12).
    int rootIn(const Chord& c, int low) const
    {
        // With tonic 60 in major, the chord on 5 starts at 67; for low 28 it drops through 55 and
        // 43 to 31.
        int pitch = score.tonic + semis(c.degree);
        while (pitch < low)
            pitch += 12;
        while (pitch >= low + 12)
            pitch -= 12;
        return pitch;
    }

    void put(int row, int ch, int instrument, int midiOrNote, bool isNote, int volume)
    {
        ModCell& cell = pattern.cells[row][ch];
        cell.sample = slots[instrument];
        cell.note = isNote ? midiOrNote : instrumentNote(instrument, midiOrNote);
        if (volume >= 0) {
            cell.effect = FX_VOLUME;
            cell.param = masteredVolume(volume, score);
        }
    }

    // Overwrites whatever effect the cell had, including a volume set by put(), so callers that
    // must not do so ask freeEffect first.
    void effect(int row, int ch, int fx, int param)
    {
        pattern.cells[row][ch].effect = fx;
        pattern.cells[row][ch].param = param;
    }

    // Every row of the pattern gets a chord, even in a section that ends early, so writeBass can
    // look ahead past the last row played.
    void readChords()
    {
        std::vector<std::string> tokens = split(section.chords);
        if (tokens.size() != SECTION_BARS)
            fail("chords", section.chords);
        for (int bar = 0; bar < SECTION_BARS; bar++) {
            std::string token = tokens[bar];
            size_t plus = token.find('+');
            // "5+1" gives half a bar to each chord. Without a plus, substr takes the whole token
            // and both halves are the same. "57" is the chord on 5 with its seventh.
            std::string halves[2] = {token.substr(0, plus), plus == std::string::npos ? token : token.substr(plus + 1)};
            for (int half = 0; half < 2; half++) {
                const std::string& t = halves[half];
                if (t.empty() || t[0] < '1' || t[0] > '7' || (t.size() > 1 && t.substr(1) != "7"))
                    fail("chord", t);
                Chord c{t[0] - '1', t.size() > 1};
                for (int r = 0; r < ROWS_PER_BAR / 2; r++)
                    chords[bar * ROWS_PER_BAR + half * ROWS_PER_BAR / 2 + r] = c;
            }
        }
    }

    static std::vector<std::string> split(const char* text)
    {
        std::vector<std::string> tokens;
        std::string current;
        // The terminator counts as a separator, so the last token is stored before the loop ends.
        // A bar line is dropped only when it stands alone between spaces.
        for (const char* p = text;; p++) {
            if (*p == ' ' || *p == '\0') {
                if (!current.empty() && current != "|")
                    tokens.push_back(current);
                current.clear();
                if (*p == '\0')
                    break;
            } else {
                current += *p;
            }
        }
        return tokens;
    }

    // Reads an optional accidental, a degree and any number of octave marks. With tonic 60 in
    // major and no lead shift, "#4'" is 60 + 5 + 1 + 12 = 78. An empty string, as left by a
    // trailing slash, is rejected.
    MelodyRow parseNote(const std::string& t) const
    {
        MelodyRow m;
        if (t == ".")
            return m;
        if (t == "-") {
            m.kind = MEL_REST;
            return m;
        }
        size_t i = 0;
        int accidental = 0;
        if (t[i] == '#' || t[i] == 'b')
            accidental = t[i++] == '#' ? 1 : -1;
        if (i >= t.size() || t[i] < '1' || t[i] > '7')
            fail("melody note", t);
        int degree = t[i++] - '1';
        int octave = 0;
        for (; i < t.size(); i++) {
            if (t[i] == '\'')
                octave++;
            else if (t[i] == ',')
                octave--;
            else
                fail("melody note", t);
        }
        m.kind = MEL_NOTE;
        m.midi = score.tonic + semis(degree) + accidental + 12 * octave + section.leadShift;
        return m;
    }

    void writeMelody()
    {
        std::vector<std::string> tokens = split(section.melody);
        if (tokens.size() != SECTION_BARS * 8)
            fail("melody needs 32 eighths", section.melody);
        MelodyRow line[MOD_ROWS];
        for (int e = 0; e < SECTION_BARS * 8; e++) {
            const std::string& t = tokens[e];
            // A slash splits an eighth into two sixteenths, one per row: "3/4" as the sixth token
            // puts 3 on row 10 and 4 on row 11. Without it the second row stays MEL_NONE and the
            // note is held.
            size_t slash = t.find('/');
            if (slash == std::string::npos) {
                line[e * 2] = parseNote(t);
            } else {
                line[e * 2] = parseNote(t.substr(0, slash));
                line[e * 2 + 1] = parseNote(t.substr(slash + 1));
            }
        }
        const InstrumentInfo& info = instrumentInfo(score.lead);
        // Rows since the current note began, or -1 while the lead is silent.
        int held = -1;
        for (int row = 0; row < rows; row++) {
            const MelodyRow& m = line[row];
            if (m.kind == MEL_NOTE) {
                // The index is worked out here, not by instrumentNote, so that a note out of range
                // stops the program instead of jumping an octave and bending the tune.
                int note = m.midi - info.midiAtC2 + MOD_NOTE_C2;
                if (note < 0 || note >= MOD_NOTES)
                    fail("melody note out of the instrument's range", std::to_string(m.midi));
                put(row, CH_LEAD, score.lead, note, true, -1);
                held = 0;
            } else if (m.kind == MEL_REST) {
                if (held >= 0)
                    effect(row, CH_LEAD, FX_VOLUME, 0);
                held = -1;
            } else if (held >= 0) {
                held++;
                // Vibrato waits until the third row after the start, so short notes stay straight.
                // It is written again on each row because the effect lasts only for its own.
                if (score.vibrato && held >= 3)
                    effect(row, CH_LEAD, FX_VIBRATO, score.vibrato);
            }
        }
    }

    void writeDrums()
    {
        for (int row = 0; row < rows; row++) {
            int bar = row / ROWS_PER_BAR;
            // The fill replaces the groove in the last bar, so a section too short to reach that
            // bar never plays it.
            const char* groove = bar == SECTION_BARS - 1 && section.fill ? section.fill : section.drums;
            if (strlen(groove) != ROWS_PER_BAR)
                fail("drum pattern needs 16 steps", groove);
            char symbol = groove[row % ROWS_PER_BAR];
            if (symbol == '.')
                continue;
            const DrumHit* hit = nullptr;
            for (const DrumHit& h : drumHits)
                if (h.symbol == symbol)
                    hit = &h;
            if (!hit)
                fail("drum symbol", std::string(1, symbol));
            put(row, CH_DRUMS, hit->instrument, instrumentInfo(hit->instrument).drumNote + hit->noteOffset, true, hit->volume);
        }
    }

    void writeBass()
    {
        // One bar of symbols, repeated over the section and read against the chord of each row.
        if (strlen(section.bass) != ROWS_PER_BAR)
            fail("bass pattern needs 16 steps", section.bass);
        constexpr int low = 28;   // E1: roots sit from E1 to D#2
        bool sounding = false;
        for (int row = 0; row < rows; row++) {
            char symbol = section.bass[row % ROWS_PER_BAR];
            const Chord& c = chords[row];
            int root = rootIn(c, low);
            int pitch;
            switch (symbol) {
            case '.':
                continue;
            case '-':
                // A rest with nothing sounding writes nothing, which keeps the effect column free
                // for song commands.
                if (sounding)
                    effect(row, CH_BASS, FX_VOLUME, 0);
                sounding = false;
                continue;
            case '1': pitch = root; break;
            case '3': pitch = root + toneAbove(c, 1); break;
            case '5': pitch = root + toneAbove(c, 2); break;
            case '8': pitch = root + 12; break;
            case '7': pitch = root + toneAbove(c, 4); break;
            case 'a': {
                int next = (row / ROWS_PER_BAR + 1) * ROWS_PER_BAR;
                // Approaches the next bar's root from a semitone below. In the last bar the next
                // row would be 64, so it wraps to this section's own first chord, whatever section
                // follows.
                pitch = rootIn(chords[next < MOD_ROWS ? next : 0], low) - 1;
                break;
            }
            default:
                fail("bass symbol", std::string(1, symbol));
            }
            put(row, CH_BASS, score.bass, pitch, false, -1);
            sounding = true;
        }
    }

    // The high digit is the third and the low digit the fifth, in semitones above the note struck:
    // a major triad gives 0x47. Both must fit in four bits.
    int arpParam(const Chord& c) const { return toneAbove(c, 1) << 4 | toneAbove(c, 2); }

    void writeComp()
    {
        int low = score.tonic - 12;
        int guide = score.tonic + semis(2) - 12;   // the pad line starts on the third
        for (int row = 0; row < rows; row++) {
            const Chord& c = chords[row];
            int root = rootIn(c, low);
            // Only the degree is compared, so within a bar a chord that merely gains or loses its
            // seventh isn't struck again.
            bool change = row == 0 || row % ROWS_PER_BAR == 0 || chords[row - 1].degree != c.degree;
            int step = row % ROWS_PER_BAR;
            switch (section.comp) {
            case COMP_ARP:
                if (change)
                    put(row, CH_COMP, score.comp, root, false, -1);
                // Repeated on each row, since an arpeggio stops with its row. This fills the
                // channel's effect column, leaving it no room for song commands.
                effect(row, CH_COMP, FX_ARPEGGIO, arpParam(c));
                break;
            case COMP_PULSE:
            case COMP_STAB: {
                bool pulse = section.comp == COMP_PULSE;
                // A pulse strikes on steps 0, 4, 8 and 12, sounds for three rows and is cut on the
                // fourth. A stab strikes two steps later, on 2, 6, 10 and 14, sounds for two rows
                // and is cut on the next, so the last one in a bar is cut on step 0 of the
                // following bar.
                int phase = pulse ? step % 4 : (step + 2) % 4;
                if (phase == 0)
                    put(row, CH_COMP, score.comp, root, false, -1);
                if (phase < (pulse ? 3 : 2))
                    effect(row, CH_COMP, FX_ARPEGGIO, arpParam(c));
                else if (phase == (pulse ? 3 : 2))
                    effect(row, CH_COMP, FX_VOLUME, 0);
                break;
            }
            case COMP_BROKEN8:
                if (step % 2 == 0) {
                    // Indices for toneAbove, one per eighth: root, third, fifth, third, octave,
                    // fifth, third, fifth.
                    static constexpr int tones[] = {0, 1, 2, 1, 3, 2, 1, 2};
                    put(row, CH_COMP, score.comp, root + toneAbove(c, tones[step / 2]), false, -1);
                }
                break;
            case COMP_BROKEN16: {
                static constexpr int tones[] = {0, 1, 2, 3, 1, 2, 3, 2};
                put(row, CH_COMP, score.comp, root + toneAbove(c, tones[step % 8]), false, -1);
                break;
            }
            case COMP_GUIDE:
                if (change) {
                    int best = guide, bestDistance = 99;
                    // Moves to the chord tone nearest the previous one, so the line glides instead
                    // of leaping with the roots. The third is tried first and wins ties. The
                    // allowed range spans 18 semitones, so each tone fits it in some octave. In
                    // major with tonic 60 the chords 1, 4, 5 give 52, 53, 55.
                    for (int i : {1, 2, 0, 4}) {
                        if (i == 4 && !c.seventh)
                            continue;
                        int tone = root + toneAbove(c, i);
                        for (int shift : {-12, 0, 12}) {
                            int d = std::abs(tone + shift - guide);
                            if (d < bestDistance && tone + shift >= score.tonic - 8 && tone + shift <= score.tonic + 9) {
                                bestDistance = d;
                                best = tone + shift;
                            }
                        }
                    }
                    guide = best;
                    put(row, CH_COMP, score.comp, guide, false, -1);
                }
                break;
            default:
                break;
            }
        }
    }

    // Effect 0 with parameter 0 is how a cell says it has none; effect 0 with another parameter is
    // an arpeggio.
    bool freeEffect(int row, int ch) const
    {
        return pattern.cells[row][ch].effect == 0 && pattern.cells[row][ch].param == 0;
    }

    void effectAnywhere(int row, int fx, int param)
    {
        for (int ch = 0; ch < MOD_CHANNELS; ch++)
            if (freeEffect(row, ch)) {
                effect(row, ch, fx, param);
                return;
            }
        fail("no free effect column for a song command", std::to_string(row));
    }

    // The order matters. Chords come first because bass and accompaniment read them; the ending
    // follows the parts because it wipes their rows; the break claims a free column before the
    // fade fills those that remain.
    void write()
    {
        readChords();
        if (section.drums)
            writeDrums();
        if (section.bass)
            writeBass();
        writeComp();
        if (section.melody)
            writeMelody();
        if (section.chordRow > 0)
            writeEnding();
        // A pattern always holds MOD_ROWS rows, so a shorter section needs a break on its last row
        // to move on to the next one.
        if (rows < MOD_ROWS)
            effectAnywhere(rows - 1, FX_BREAK, 0);
        if (section.fadeRow > 0)
            for (int row = section.fadeRow; row < rows; row++)
                for (int ch = 0; ch < MOD_CHANNELS; ch++)
                    if (freeEffect(row, ch))
                        effect(row, ch, FX_VOLSLIDE, 0x03);
    }

    // The last chord, struck on every channel and held while its volume falls by the
    // same number of decibels each row, to silence on the section's last row: an
    // ending that rings instead of stopping.
    void writeEnding()
    {
        int from = section.chordRow;
        if (from >= rows - 2)
            fail("ending", "no rows left to ring");
        for (int row = from; row < rows; row++)
            for (int ch = 0; ch < MOD_CHANNELS; ch++)
                pattern.cells[row][ch] = ModCell{};
        const Chord& c = chords[from];
        int comp = rootIn(c, score.tonic - 12);
        struct Voice {
            int ch, instrument, midi, volume;
        } voices[] = {
            {CH_BASS, score.bass, rootIn(c, 28), 48},
            {CH_COMP, score.comp, comp + toneAbove(c, 1), 34},
            {CH_DRUMS, score.comp, comp + toneAbove(c, 2), 30},
            {CH_LEAD, score.lead, rootIn(c, score.tonic + section.leadShift) + 12, 46},
        };
        int span = rows - 1 - from;
        for (const Voice& v : voices) {
            int start = masteredVolume(v.volume, score);
            put(from, v.ch, v.instrument, v.midi, false, -1);
            // The last row's effect column on the drum channel is left for the break.
            for (int r = 0; r <= span - (v.ch == CH_DRUMS ? 1 : 0); r++) {
                double volume = start * std::pow(0.5 / start, static_cast<double>(r) / span);
                effect(from + r, v.ch, FX_VOLUME, static_cast<int>(std::lround(volume)));
            }
        }
    }
};

}  // namespace

ModSong composeSong(const SongScore& score)
{
    ModSong song;
    song.title = score.title;

    // Sample slots in instrument order, for the instruments the song plays.
    bool used[INS_COUNT] = {};
    used[score.lead] = used[score.comp] = used[score.bass] = true;
    for (int s = 0; s < score.sectionCount; s++)
        for (const char* groove : {score.sections[s].drums, score.sections[s].fill})
            for (const char* p = groove; p && *p; p++)
                for (const DrumHit& h : drumHits)
                    if (h.symbol == *p)
                        used[h.instrument] = true;
    int slots[INS_COUNT] = {};
    int next = 0;
    for (int i = 0; i < INS_COUNT; i++)
        if (used[i]) {
            song.samples[next] = instrumentSample(i);
            song.samples[next].volume = masteredVolume(song.samples[next].volume, score);
            slots[i] = ++next;
        }

    song.patterns.resize(score.sectionCount);
    for (int s = 0; s < score.sectionCount; s++) {
        Composer c{score, score.sections[s], song.patterns[s], {}, {}, score.sections[s].rows};
        std::copy(std::begin(slots), std::end(slots), c.slots);
        c.write();
    }
    for (const char* p = score.order; *p; p++)
        song.orders.push_back(*p - 'A');

    // Speed and tempo on the first row played; set again whenever it comes round.
    ModPattern& first = song.patterns[song.orders.at(0)];
    int placed = 0;
    for (int ch = 0; ch < MOD_CHANNELS && placed < 2; ch++)
        if (first.cells[0][ch].effect == 0 && first.cells[0][ch].param == 0) {
            first.cells[0][ch].effect = FX_SPEED;
            first.cells[0][ch].param = placed == 0 ? score.speed : score.tempo;
            placed++;
        }
    if (placed < 2) {
        fprintf(stderr, "synth_score: %s: no room for speed and tempo\n", score.title);
        abort();
    }
    return song;
}

// Length of one pass through the order. A tick lasts 2.5 / tempo seconds, so 64 rows at speed 6
// and tempo 125 take 7.68 s.
double songSeconds(const SongScore& score)
{
    int rows = 0;
    for (const char* p = score.order; *p; p++)
        rows += score.sections[*p - 'A'].rows;
    return rows * score.speed * 2.5 / score.tempo;
}
