// Writes the sample music and sound effects of the album styles. Each piece is composed from a
// chord progression, accompaniment patterns and a seeded melody, synthesized into 16-bit mono
// PCM and encoded to MP3 by lame; a file is written only when its bytes change.
//
// Usage: slidewright_sample_music LAME OUTPUT_FOLDER
// OUTPUT_FOLDER is the data folder's "Audio Samples".

#include "SampleOutput.h"
#include "Synth.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Length of each piece's tracks. The sample media test accepts 14.9 to 15.3 seconds for the
// encoded files, so a change here has to be matched there.
constexpr double kPieceSeconds = 15.0;
// Taken off the piece before whole bars are counted. As the closing chord stops 0.35 s before the
// end, it is held for at least 0.6 s.
constexpr double kShortestEnding = 0.95; // seconds left for the closing chord to ring

// Patterns, one bar each, one character per sixteenth (a pattern shorter than the bar
// repeats). Melodic parts: a digit or 'x' starts a note, '-' holds it, '.' is a rest.
// Drums: 'X' accent, 'x' normal, 'o' soft, '-' ghost, '.' nothing.
using Pattern = std::string;

// The quality decides more than the chord's notes: BassLine looks for an interval of 3 to choose
// its thirds and sixths, and for Major7 to choose its sevenths.
enum class EQuality { Major, Minor, Dom7, Major7, Minor7, Sus4, Power };

// The root is an offset, not a MIDI note: {9, Min} in a song with key 62 stands on 71, a B minor
// chord in D major. Transposing a song's chords takes only a new key.
struct SChord {
  int root; // semitones above the key
  EQuality quality;
};

// Intervals are semitones above the chord's root. Power lists the root twice, at 0 and 12; Voicing
// folds both into one octave and drops the duplicate, so such a chord sounds as two notes.
std::vector<int> ChordIntervals(EQuality quality) {
  switch (quality) {
  case EQuality::Major: return {0, 4, 7};
  case EQuality::Minor: return {0, 3, 7};
  case EQuality::Dom7: return {0, 4, 7, 10};
  case EQuality::Major7: return {0, 4, 7, 11};
  case EQuality::Minor7: return {0, 3, 7, 10};
  case EQuality::Sus4: return {0, 5, 7};
  case EQuality::Power: return {0, 7, 12};
  }
  return {0, 4, 7};
}

// The remainder of a negative number is negative in C++, hence the added 12: -1 becomes 11.
// ScaleFor depends on this when it passes differences of pitch classes.
int PitchClass(int midi) {
  return ((midi % 12) + 12) % 12;
}

// In a drum part '-' is a quiet hit, whereas Walk reads it as the holding of a note. A character
// not listed is silent, which Drums uses to skip the sound altogether.
double DrumVelocity(char c) {
  switch (c) {
  case 'X': return 1.0;
  case 'x': return 0.75;
  case 'o': return 0.45;
  case '-': return 0.22;
  default: return 0.0;
  }
}

// ---------------------------------------------------------------------------------------------
// Instruments.

SPatch Piano() {
  // Patches are returned by value, so a piece can alter its own copy, as several do with a lead,
  // without touching the other pieces.
  SPatch p;
  p.wave = EWave::Sine;
  p.fmRatio = 1.0;
  p.fmIndex = 1.6;
  p.fmDecay = 0.3;
  p.fmSustain = 0.15;
  p.wave2 = EWave::Sine;
  p.level2 = 0.2;
  p.ratio2 = 2.0;
  p.amp = {0.003, 0.9, 0.0, 0.3};
  p.gain = 0.5;
  return p;
}

SPatch ElectricPiano() {
  SPatch p;
  p.wave = EWave::Sine;
  p.fmRatio = 1.0;
  p.fmIndex = 2.2;
  p.fmDecay = 0.15;
  p.fmSustain = 0.1;
  p.wave2 = EWave::Sine;
  p.level2 = 0.08;
  p.ratio2 = 4.0;
  p.amp = {0.003, 1.4, 0.05, 0.25};
  p.gain = 0.45;
  return p;
}

SPatch Strings() {
  SPatch p;
  p.wave = EWave::Saw;
  p.wave2 = EWave::Saw;
  p.level2 = 0.8;
  p.detune2 = 9;
  p.filter = true;
  p.cutoff = 900;
  p.keyTrack = 1.5;
  p.amp = {0.35, 1.0, 0.85, 0.7};
  p.vibratoCents = 7;
  p.vibratoDelay = 0.3;
  p.gain = 0.2;
  return p;
}

// Starts from Strings and keeps its waves, level2, filter switch and vibratoDelay. A change to one
// of those in Strings alters the pad as well.
SPatch SynthPad() {
  SPatch p = Strings();
  p.detune2 = 14;
  p.cutoff = 1400;
  p.keyTrack = 1.0;
  p.resonance = 0.25;
  p.amp = {0.05, 0.6, 0.75, 0.25};
  p.vibratoCents = 0;
  p.gain = 0.22;
  return p;
}

SPatch Flute() {
  SPatch p;
  p.wave = EWave::Sine;
  p.wave2 = EWave::Triangle;
  p.level2 = 0.18;
  p.ratio2 = 2.0;
  p.amp = {0.06, 0.4, 0.85, 0.15};
  p.vibratoCents = 14;
  p.vibratoRate = 5.2;
  p.vibratoDelay = 0.15;
  p.gain = 0.5;
  return p;
}

SPatch SquareLead() {
  SPatch p;
  p.wave = EWave::Square;
  p.wave2 = EWave::Square;
  p.level2 = 0.5;
  p.detune2 = 7;
  p.filter = true;
  p.cutoff = 1200;
  p.keyTrack = 2.0;
  p.filterEnv = 1.0;
  p.filterDecay = 0.15;
  p.amp = {0.01, 0.3, 0.7, 0.1};
  p.vibratoCents = 10;
  p.vibratoDelay = 0.25;
  p.gain = 0.28;
  return p;
}

// Rockin and Groove change fields of their copy before playing it; Excite and SynthBeat use it as
// it stands.
SPatch SawLead() {
  SPatch p;
  p.wave = EWave::Saw;
  p.wave2 = EWave::Saw;
  p.level2 = 0.7;
  p.detune2 = 10;
  p.filter = true;
  p.cutoff = 900;
  p.keyTrack = 2.0;
  p.filterEnv = 2.0;
  p.filterDecay = 0.25;
  p.resonance = 0.3;
  p.amp = {0.008, 0.4, 0.7, 0.12};
  p.vibratoCents = 8;
  p.vibratoDelay = 0.3;
  p.gain = 0.25;
  return p;
}

SPatch Harmonica() {
  SPatch p;
  p.wave = EWave::Pulse;
  p.pulseWidth = 0.3;
  p.filter = true;
  p.cutoff = 700;
  p.keyTrack = 1.5;
  p.filterEnv = 0.6;
  p.filterDecay = 0.1;
  p.amp = {0.03, 0.3, 0.8, 0.1};
  p.vibratoCents = 18;
  p.vibratoRate = 5.8;
  p.vibratoDelay = 0.12;
  p.gain = 0.35;
  return p;
}

SPatch Organ() {
  SPatch p;
  p.wave = EWave::Organ;
  p.amp = {0.01, 0.2, 1.0, 0.08};
  p.vibratoCents = 6;
  p.vibratoRate = 6.5;
  p.vibratoDelay = 0.0;
  p.gain = 0.3;
  return p;
}

SPatch RockGuitar() {
  SPatch p;
  p.wave = EWave::Saw;
  p.wave2 = EWave::Square;
  p.level2 = 0.6;
  p.detune2 = 6;
  p.filter = true;
  p.cutoff = 1800;
  p.resonance = 0.2;
  p.drive = 5.0;
  p.amp = {0.004, 0.5, 0.6, 0.06};
  p.gain = 0.22;
  return p;
}

// Sets pluck with brightness and ringTime where other patches choose waves and a filter. Harp is
// built on it, and GetStarted shortens ringTime for its muted part.
SPatch Guitar() {
  SPatch p;
  p.pluck = true;
  p.brightness = 0.55;
  p.ringTime = 1.6;
  p.amp = {0.001, 10, 1.0, 0.12};
  p.gain = 0.5;
  return p;
}

// Takes pluck, gain and the rest of amp from Guitar; only brightness, ringTime and the release are
// its own.
SPatch Harp() {
  SPatch p = Guitar();
  p.brightness = 0.4;
  p.ringTime = 2.8;
  p.amp.release = 0.6;
  return p;
}

SPatch Bells() {
  SPatch p;
  p.wave = EWave::Sine;
  p.fmRatio = 3.5;
  p.fmIndex = 2.5;
  p.fmDecay = 0.35;
  p.amp = {0.002, 0.9, 0.0, 0.5};
  p.gain = 0.35;
  return p;
}

SPatch Marimba() {
  SPatch p;
  p.wave = EWave::Sine;
  p.fmRatio = 4.0;
  p.fmIndex = 1.8;
  p.fmDecay = 0.03;
  p.wave2 = EWave::Sine;
  p.level2 = 0.15;
  p.ratio2 = 4.0;
  p.amp = {0.002, 0.35, 0.0, 0.15};
  p.gain = 0.55;
  return p;
}

SPatch Brass() {
  SPatch p;
  p.wave = EWave::Saw;
  p.wave2 = EWave::Saw;
  p.level2 = 0.5;
  p.detune2 = 5;
  p.filter = true;
  p.cutoff = 500;
  p.keyTrack = 1.5;
  p.filterEnv = 1.8;
  p.filterDecay = 0.12;
  p.amp = {0.03, 0.4, 0.75, 0.12};
  p.vibratoCents = 6;
  p.gain = 0.25;
  return p;
}

SPatch Clavinet() {
  SPatch p;
  p.wave = EWave::Pulse;
  p.pulseWidth = 0.2;
  p.filter = true;
  p.cutoff = 500;
  p.keyTrack = 1.0;
  p.filterEnv = 4.0;
  p.filterDecay = 0.06;
  p.resonance = 0.35;
  p.amp = {0.002, 0.25, 0.2, 0.05};
  p.gain = 0.3;
  return p;
}

// Despite the name it does not set pluck: the sound comes from two waves and a quickly decaying
// filter envelope. SynthBeat exchanges the second wave for another square.
SPatch PluckSynth() {
  SPatch p;
  p.wave = EWave::Square;
  p.wave2 = EWave::Saw;
  p.level2 = 0.5;
  p.detune2 = 8;
  p.filter = true;
  p.cutoff = 400;
  p.keyTrack = 1.0;
  p.filterEnv = 6.0;
  p.filterDecay = 0.08;
  p.resonance = 0.4;
  p.amp = {0.002, 0.18, 0.0, 0.08};
  p.gain = 0.3;
  return p;
}

SPatch FingerBass() {
  SPatch p;
  p.pluck = true;
  p.brightness = 0.3;
  p.ringTime = 1.4;
  p.amp = {0.001, 10, 1.0, 0.08};
  p.drive = 1.5;
  p.gain = 1.3;
  return p;
}

SPatch SynthBass() {
  SPatch p;
  p.wave = EWave::Saw;
  p.wave2 = EWave::Square;
  p.level2 = 0.6;
  p.ratio2 = 0.5;
  p.filter = true;
  p.cutoff = 260;
  p.filterEnv = 3.0;
  p.filterDecay = 0.1;
  p.resonance = 0.35;
  p.amp = {0.004, 0.3, 0.7, 0.05};
  p.gain = 0.55;
  return p;
}

SPatch SubBass() {
  SPatch p;
  p.wave = EWave::Sine;
  p.wave2 = EWave::Triangle;
  p.level2 = 0.3;
  p.ratio2 = 2.0;
  p.drive = 1.5;
  p.amp = {0.005, 0.6, 0.8, 0.08};
  p.gain = 0.7;
  return p;
}

SPatch RockBass() {
  SPatch p;
  p.wave = EWave::Saw;
  p.filter = true;
  p.cutoff = 450;
  p.filterEnv = 1.5;
  p.filterDecay = 0.06;
  p.drive = 2.0;
  p.amp = {0.003, 0.3, 0.7, 0.04};
  p.gain = 0.5;
  return p;
}

// ---------------------------------------------------------------------------------------------
// Composition.

struct SDrumBar {
  // The pieces fill these by position, so the order of the fields must stay. An empty string
  // leaves a part out. Each part repeats by its own length, independently of the others.
  Pattern kick, snare, hat, open, clap, shaker;
};

// Also filled by position. Closed and open hats go through the same RenderHat call and differ in
// the decay given here, besides their level.
struct SDrumSound {
  double kickTone = 52, kickDecay = 0.32;
  double snareTone = 190, snareDecay = 0.16;
  double hatDecay = 0.045, openDecay = 0.22;
};

// What ComposeMelody needs to know. cells must hold at least one rhythm, since one is drawn by
// index; endCells may be empty, and the closing bars then draw from cells. Give every rhythm at
// least one note, because a repeated phrase is placed by its first note.
struct SMelodySpec {
  std::vector<Pattern> cells;    // rhythms of ordinary bars, picked at random
  std::vector<Pattern> endCells; // rhythms of the bar closing a phrase
  // Both ends are included. The range should span at least an octave, so that every pitch class
  // occurs in it and Nearest always finds a note.
  int low = 67, high = 84;       // MIDI range
  // Phrases are counted from here and not from bar 0: with 1, the first phrase covers bars 1 to 4
  // and the next starts at bar 5.
  int firstBar = 0;
  double velocity = 0.8;
  double legato = 0.9;
  // For the range 67 to 84 the middle is 75 and the contour starts at 73; an arch of 4 lifts it to
  // 77 halfway through the phrase.
  double arch = 4.0; // semitones the contour rises in the middle of a phrase
};

// bar counts from the start of the song and step from the start of the bar. A length never reaches
// past its bar, because Walk, which measures it, stops there.
struct SNote {
  int bar;
  int step;
  int length; // sixteenths
  int midi;
  double velocity;
};

// One piece in the making. Set swing and jitter first, then add the parts, then the ending, and
// call Mix last; each call adds to the public tracks at once, so later settings do not reach notes
// already rendered. Jitter, loudness and melody draw from one random sequence, so the result is
// repeatable for a seed, but adding, removing or reordering a part changes what is composed after
// it.
class CSong {
public:
  // The progression must not be empty, as ChordAt takes a remainder by its size. The seed serves
  // twice: it starts the random sequence and the separate counter behind NextSeed.
  CSong(double bpm, int beatsPerBar, int key, bool minor, std::vector<SChord> progression, std::uint64_t seed)
      : m_bpm(bpm), m_beatsPerBar(beatsPerBar), m_key(key), m_minor(minor), m_progression(std::move(progression)),
        m_random(seed), m_seed(seed) {
    // Every track gets the same number of samples, which Mix relies on: it indexes them all by the
    // length of lead.
    const auto samples = static_cast<std::size_t>(kPieceSeconds * kSynthRate);
    for (SynthBuffer* track : {&lead, &harmony, &backing, &bass, &drums})
      track->assign(samples, 0.0f);
    // Whole bars that fit before the ending. At 120 beats a minute with four beats a bar, a bar
    // lasts 2 s and 14.05 / 2 gives 7 bars, with the ending at 14 s. At 84 with three beats a bar
    // lasts 2.14 s, which gives 6 bars and an ending at 12.86 s.
    m_bars = static_cast<int>(std::floor((kPieceSeconds - kShortestEnding) / BarSeconds()));
  }

  // Delay of every second sixteenth (or eighth, with swingEighths) as a share of a sixteenth.
  double swing = 0.0;
  // With this set, the delay falls on the third sixteenth of each beat and is doubled, being a
  // share of a sixteenth; the odd sixteenths stay in place.
  bool swingEighths = false;
  // Zero also skips the random draw in Time, so switching jitter on or off changes the melody
  // composed later, not only the timing.
  double timingJitter = 0.004; // seconds, for a played rather than programmed feel

  // Public so that a piece can work on a finished track, for example with an echo or by ducking
  // it, before Mix reads it.
  SynthBuffer lead, harmony, backing, bass, drums;

  int Bars() const { return m_bars; }
  int StepsPerBar() const { return m_beatsPerBar * 4; }
  // A beat is a quarter note and holds four sixteenths: 120 beats a minute give 0.125 s a step.
  double StepSeconds() const { return 60.0 / m_bpm / 4.0; }
  double BarSeconds() const { return StepSeconds() * StepsPerBar(); }
  // The bar grid without swing or jitter, so everything that opens the ending starts on the same
  // instant.
  double EndingStart() const { return m_bars * BarSeconds(); }
  int Key() const { return m_key; }
  // The progression repeats when the song is longer: with four chords, bar 6 uses the third.
  // Chords beyond the last bar are simply not heard.
  const SChord& ChordAt(int bar) const {
    return m_progression[static_cast<std::size_t>(bar) % m_progression.size()];
  }

  // Start of a step in seconds. At 120 beats a minute, step 2 of bar 1 is 18 sixteenths in, at
  // 2.25 s before swing and jitter. Unless jitter is off each call draws a random number, so two
  // calls for the same step differ; callers keep the result when several sounds must coincide.
  double Time(int bar, int step, bool jitter = true) {
    double at = (bar * StepsPerBar() + step) * StepSeconds();
    // With swing 0.33 on eighths, the off-beat moves from 2 to 2.66 sixteenths of the beat's 4,
    // about two thirds, which is a shuffle. From 0.5 on it would reach the undelayed fourth
    // sixteenth, so keep it below that.
    if (swingEighths ? step % 4 == 2 : step % 2 == 1)
      at += swing * StepSeconds() * (swingEighths ? 2 : 1);
    if (jitter && timingJitter > 0)
      at += timingJitter * m_random.Bipolar();
    // Jitter can pull a note on the very first step to before the start of the track.
    return std::max(0.0, at);
  }

  // Gives each sound its own seed without drawing from m_random. The multiplication wraps in 64
  // bits, and because the factor is odd, different counts still give different seeds.
  std::uint64_t NextSeed() { return ++m_seed * 0x2545F4914F6CDD1DULL; }
  // Varies the loudness by 0.08 times a random draw, so each call moves the shared random sequence
  // on.
  double Humanize(double velocity) { return velocity * (1.0 + 0.08 * m_random.Bipolar()); }

  // The chord's notes placed closest around centre.
  std::vector<int> Voicing(const SChord& chord, int centre) const {
    // Every chord note is moved by octaves into the twelve semitones from centre - 6 to centre +
    // 5. Neighbouring chords thus lie close together instead of jumping with their roots. In key
    // 62 around 62, the chord on 7 starts as 69, 73, 76 and becomes 57, 61, 64.
    std::vector<int> notes;
    for (int interval : ChordIntervals(chord.quality)) {
      int note = m_key + chord.root + interval;
      // The window is exactly an octave wide, so each pitch class has one place in it and the
      // second loop cannot undo the first.
      while (note < centre - 6)
        note += 12;
      while (note >= centre + 6)
        note -= 12;
      notes.push_back(note);
    }
    // Folding breaks the rising order, which strums and arpeggios count on and which unique needs
    // to see equal notes side by side. A power chord around 50 in key 52 folds to 52, 47, 52 and
    // ends as 47, 52.
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    return notes;
  }

  // Pitch classes fitting over the chord: the key's scale with the chord's own notes taking
  // the place of scale notes a semitone away.
  std::vector<int> ScaleFor(const SChord& chord) const {
    static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
    std::vector<int> scale;
    // The two tables must keep the same length: only then is the conditional still an array that
    // the loop can run over.
    for (int degree : m_minor ? kMinor : kMajor)
      scale.push_back(PitchClass(m_key + degree));
    for (int interval : ChordIntervals(chord.quality)) {
      const int tone = PitchClass(m_key + chord.root + interval);
      if (std::find(scale.begin(), scale.end(), tone) != scale.end())
        continue;
      // Both neighbours of a foreign chord note go. In D minor the dominant seventh on G brings in
      // pitch class 11, which removes 10 and 0, leaving six notes without a semitone clash against
      // the chord. The differences go through PitchClass so that 11 and 0 count as neighbours.
      std::erase_if(scale, [&](int pc) { return PitchClass(pc - tone) == 1 || PitchClass(tone - pc) == 1; });
      scale.push_back(tone);
    }
    return scale;
  }

  // Calls play(bar, step, length, symbol) for each note of the part's patterns (one per bar,
  // cycling) over bars [from, to).
  void Walk(const std::vector<Pattern>& patterns, int from, int to,
            const std::function<void(int, int, int, char)>& play) {
    // Shared reader of the melodic patterns. The list and each pattern in it must not be empty,
    // since both are indexed by a remainder of their size.
    const int steps = StepsPerBar();
    for (int bar = from; bar < to; ++bar) {
      // Chosen by the bar's number in the song and not by its distance from the first bar, so a
      // part that enters late picks up the cycle where it would have been.
      const Pattern& pattern = patterns[static_cast<std::size_t>(bar) % patterns.size()];
      for (int step = 0; step < steps; ++step) {
        const char symbol = pattern[static_cast<std::size_t>(step) % pattern.size()];
        // A '-' met here has no note before it to hold, as held steps add to a length below; it
        // passes as a rest.
        if (symbol == '.' || symbol == '-')
          continue;
        int length = 1;
        // Counts the steps held after the start: "x-------..x-x---" gives lengths 8, 2 and 4. The
        // count ends with the bar, so a note is never tied into the next one.
        while (step + length < steps && pattern[static_cast<std::size_t>(step + length) % pattern.size()] == '-')
          ++length;
        play(bar, step, length, symbol);
      }
    }
  }

  // Chords struck on the pattern's notes; strum spreads the notes upwards by that many seconds.
  void Comp(SynthBuffer& track, const SPatch& patch, const std::vector<Pattern>& patterns, int centre,
            double velocity, double strum = 0.0, int from = 0) {
    // The start is taken once for the chord, so its notes share one jitter and stay together apart
    // from the strum.
    Walk(patterns, from, m_bars, [&](int bar, int step, int length, char symbol) {
      const double start = Time(bar, step);
      const double accent = symbol == 'X' ? 1.0 : symbol == 'o' ? 0.6 : 0.8;
      const std::vector<int> notes = Voicing(ChordAt(bar), centre);
      // Dividing by the root of the note count keeps fuller chords from growing much louder: four
      // notes each play at half the velocity. A strum of 0.012 starts three notes at 0, 12 and 24
      // ms. The length factor of 0.92 leaves a gap before the next chord.
      for (std::size_t i = 0; i < notes.size(); ++i)
        RenderNote(track, patch, start + strum * static_cast<double>(i), length * StepSeconds() * 0.92,
                   MidiFrequency(notes[i]), Humanize(velocity * accent) / std::sqrt(notes.size()), NextSeed());
    });
  }

  // Broken chords: digit n plays the n-th note of the voicing counted upwards over octaves.
  void Arpeggio(SynthBuffer& track, const SPatch& patch, const std::vector<Pattern>& patterns, int centre,
                double velocity, int from = 0) {
    Walk(patterns, from, m_bars, [&](int bar, int step, int length, char symbol) {
      // Only digits sound in an arpeggio; another symbol such as 'x' is passed over, together with
      // the steps it holds.
      if (symbol < '0' || symbol > '9')
        return;
      const std::vector<int> notes = Voicing(ChordAt(bar), centre);
      const int index = symbol - '0';
      const int size = static_cast<int>(notes.size());
      // Digits beyond the chord wrap round an octave higher. Over 57, 61, 64 digit 4 is the second
      // note plus 12, so 73; over a four-note chord the same digit is the lowest note an octave
      // up.
      const int midi = notes[static_cast<std::size_t>(index % size)] + 12 * (index / size);
      RenderNote(track, patch, Time(bar, step), length * StepSeconds() * 0.95, MidiFrequency(midi),
                 Humanize(velocity), NextSeed());
    });
  }

  // Bass line: '1' root, '3' third, '5' fifth, '6' sixth, '7' seventh, '8' octave, 'x' root,
  // 'h' the root a semitone above the next chord's (a leading note), around the MIDI note base.
  void BassLine(SynthBuffer& track, const SPatch& patch, const std::vector<Pattern>& patterns, int base,
                double velocity, int from = 0) {
    Walk(patterns, from, m_bars, [&](int bar, int step, int length, char symbol) {
      const SChord& chord = ChordAt(bar);
      const std::vector<int> intervals = ChordIntervals(chord.quality);
      // Chords with neither third, suspended and power ones, count as major here, so '3' plays 4
      // semitones over them.
      const bool minorThird = std::find(intervals.begin(), intervals.end(), 3) != intervals.end();
      int root = m_key + chord.root;
      // Places the root within the octave from base - 6 to base + 5: with key 62 and base 43 the
      // chord on 9 moves from 71 down to 47. The interval is added afterwards, so a fifth or
      // octave may lie above that window and the line keeps its shape.
      while (root >= base + 6)
        root -= 12;
      while (root < base - 6)
        root += 12;
      int offset = 0;
      // Intervals follow the chord where it matters: '6' is 8 semitones over a minor chord and 9
      // otherwise, and '7' is 11 over Major7 and 10 over all others, plain triads included.
      switch (symbol) {
      case '3': offset = minorThird ? 3 : 4; break;
      case '5': offset = 7; break;
      case '6': offset = minorThird ? 8 : 9; break;
      case '7': offset = chord.quality == EQuality::Major7 ? 11 : 10; break;
      case '8': offset = 12; break;
      default: break;
      }
      RenderNote(track, patch, Time(bar, step), length * StepSeconds() * 0.9, MidiFrequency(root + offset),
                 Humanize(velocity), NextSeed());
    });
  }

  // Drums over bars [from, to); fill replaces the pattern in the last bar of every four.
  void Drums(const SDrumSound& sound, const std::vector<SDrumBar>& bars, const SDrumBar* fill, double velocity,
             int from = 0, int to = -1) {
    // A default argument cannot name a member, so a negative end stands for the song's last bar.
    if (to < 0)
      to = m_bars;
    const int steps = StepsPerBar();
    for (int bar = from; bar < to; ++bar) {
      // Fills fall on bars 3 and 7 counted from the start of the song, wherever this call begins.
      // Without a fill the patterns cycle through every bar.
      const SDrumBar& pattern = fill && bar % 4 == 3 ? *fill : bars[static_cast<std::size_t>(bar) % bars.size()];
      for (int step = 0; step < steps; ++step) {
        // The emptiness test is what allows a part to be left out; an empty pattern would
        // otherwise cause a remainder by zero.
        const auto hit = [&](const Pattern& part) {
          return part.empty() ? 0.0 : DrumVelocity(part[static_cast<std::size_t>(step) % part.size()]);
        };
        // Taken once per step so that the drums of a step strike together. It draws jitter even
        // when nothing sounds, so the range of bars, not the density of the pattern, decides how
        // many timing draws are used.
        const double at = Time(bar, step);
        // A silent step renders nothing and uses up neither a loudness draw nor a seed. The
        // factors on the other drums set their balance against the kick, which plays at the full
        // velocity.
        if (const double v = hit(pattern.kick); v > 0)
          RenderKick(drums, at, Humanize(v * velocity), sound.kickTone, sound.kickDecay);
        if (const double v = hit(pattern.snare); v > 0)
          RenderSnare(drums, at, Humanize(v * velocity * 0.8), NextSeed(), sound.snareTone, sound.snareDecay);
        if (const double v = hit(pattern.clap); v > 0)
          RenderClap(drums, at, Humanize(v * velocity * 0.7), NextSeed());
        if (const double v = hit(pattern.hat); v > 0)
          RenderHat(drums, at, Humanize(v * velocity * 0.45), NextSeed(), sound.hatDecay);
        if (const double v = hit(pattern.open); v > 0)
          RenderHat(drums, at, Humanize(v * velocity * 0.4), NextSeed(), sound.openDecay);
        if (const double v = hit(pattern.shaker); v > 0)
          RenderShaker(drums, at, Humanize(v * velocity * 0.5), NextSeed());
      }
    }
  }

  // A melody in four-bar phrases: a phrase that follows another starts with the other's
  // first two bars, fitted to the chords, and goes its own way from there.
  std::vector<SNote> ComposeMelody(const SMelodySpec& spec) {
    // Works through the song phrase by phrase, carrying the last pitch in current so that the line
    // continues smoothly across bars, copied passages and phrase limits.
    std::vector<SNote> melody;
    int current = (spec.low + spec.high) / 2;
    std::vector<SNote> previousPhrase;
    // The last phrase may be shorter than four bars. With 7 bars and firstBar 0 the phrases cover
    // bars 0 to 3 and 4 to 6.
    for (int start = spec.firstBar, phrase = 0; start < m_bars; start += 4, ++phrase) {
      const int end = std::min(start + 4, m_bars);
      const bool last = end == m_bars;
      std::vector<SNote> notes;
      // Composing starts at this bar; it stays at the phrase's start when nothing is copied.
      int copyUntil = start;
      // Only every second phrase repeats, and only with at least three bars, so that something new
      // always follows the two copied ones. The test for an empty phrase protects front() below.
      if (phrase % 2 == 1 && !previousPhrase.empty() && end - start >= 3) {
        copyUntil = start + 2;
        for (SNote note : previousPhrase) {
          // Shifts the copy by the distance between the phrases, taking the first note's bar as
          // the earlier phrase's start. That holds as long as each rhythm has a note.
          note.bar += start - previousPhrase.front().bar;
          // Notes are stored in order of time, so everything after this one also lies beyond the
          // copied bars.
          if (note.bar >= copyUntil)
            break;
          // Where the chords are the same as before, the notes stay as they were; otherwise each
          // moves to the nearest fitting pitch. Rhythm and loudness are kept in both cases.
          note.midi = Fit(note.midi, note.bar, note.step % 4 == 0, spec);
          notes.push_back(note);
          current = note.midi;
        }
      }
      for (int bar = copyUntil; bar < end; ++bar) {
        const bool closing = bar == end - 1;
        // The last bar of a phrase uses the closing rhythms, whose longer notes let the phrase
        // come to rest.
        const std::vector<Pattern>& cells = closing && !spec.endCells.empty() ? spec.endCells : spec.cells;
        const Pattern& cell = cells[static_cast<std::size_t>(m_random.Below(static_cast<int>(cells.size())))];
        std::vector<SNote> rhythm;
        // Walk over a single bar with a single rhythm turns the symbols into notes; the pitch of 0
        // is a placeholder that the loop below always replaces.
        Walk({cell}, bar, bar + 1, [&](int b, int step, int length, char) {
          rhythm.push_back({b, step, length, 0, spec.velocity});
        });
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
          SNote& note = rhythm[i];
          // Place within the phrase, from 0 to just under 1. In a four-bar phrase of 4/4, the
          // start of the third bar is 32 / 64 = 0.5, where the contour peaks.
          const double position = ((note.bar - start) * StepsPerBar() + note.step) /
                                  static_cast<double>((end - start) * StepsPerBar());
          // The contour is half a sine wave starting two semitones below the middle of the range:
          // for 72 to 88 it runs from 78 up to 82 and back. It only tilts the choice of notes and
          // is not a limit.
          const int target = (spec.low + spec.high) / 2 - 2 +
                             static_cast<int>(std::lround(spec.arch * std::sin(3.14159 * position)));
          // Notes on a beat and notes of a quarter or longer are exposed enough to need a chord
          // tone; the others may pass through the scale.
          const bool strong = note.step % 4 == 0 || note.length >= 4;
          // The phrase's last note ends it openly on the nearest chord tone in the first, third
          // and so on, and on the key note in the ones between. The final phrase always ends on
          // the key note, whichever its number, to lead into the tonic chord of the ending.
          if (closing && i + 1 == rhythm.size())
            note.midi = Nearest(current, last || phrase % 2 == 1 ? std::vector<int>{PitchClass(m_key)}
                                                                 : ChordPitchClasses(ChordAt(note.bar)), spec);
          else
            note.midi = Choose(current, target, note.bar, strong, spec);
          // A light stress at the start and in the middle of a 4/4 bar.
          if (note.step % 8 == 0)
            note.velocity *= 1.1;
          current = note.midi;
        }
        notes.insert(notes.end(), rhythm.begin(), rhythm.end());
      }
      // Replaced for every phrase, so a repeat refers to the phrase directly before it.
      previousPhrase = notes;
      melody.insert(melody.end(), notes.begin(), notes.end());
    }
    return melody;
  }

  // May be called more than once with the same melody to layer instruments; each pass draws its
  // own jitter and loudness. A legato below 1 leaves a gap between notes.
  void PlayMelody(SynthBuffer& track, const SPatch& patch, const std::vector<SNote>& melody, double legato) {
    for (const SNote& note : melody)
      RenderNote(track, patch, Time(note.bar, note.step), note.length * StepSeconds() * legato,
                 MidiFrequency(note.midi), Humanize(note.velocity), NextSeed());
  }

  // The closing tonic chord at the start of the ending, held until the fade.
  void Ending(SynthBuffer& track, const SPatch& patch, int centre, double velocity) {
    const double start = EndingStart();
    // Stops 0.35 s short of the end to leave time for the release: an ending at 14 s is held for
    // 0.65 s.
    const double hold = kPieceSeconds - start - 0.35;
    // The tonic of the song's key, whatever chord the last bar had. The closing velocity is used
    // exactly as given, without random variation.
    for (int note : Voicing({0, m_minor ? EQuality::Minor : EQuality::Major}, centre))
      RenderNote(track, patch, start, hold, MidiFrequency(note), velocity, NextSeed());
  }
  // Takes an absolute MIDI note that does not follow the key, so it has to be changed along with
  // it. In Classical, 38 and 74 are both D.
  void EndingNote(SynthBuffer& track, const SPatch& patch, int midi, double velocity) {
    RenderNote(track, patch, EndingStart(), kPieceSeconds - EndingStart() - 0.35, MidiFrequency(midi), velocity,
               NextSeed());
  }
  // Kick and crash on the same instant as the closing chord.
  void EndingDrums(const SDrumSound& sound, double velocity) {
    RenderKick(drums, EndingStart(), velocity, sound.kickTone, sound.kickDecay);
    RenderCrash(drums, EndingStart(), velocity * 0.8, NextSeed());
  }

  // Mixes the tracks; the reverb takes send times each track.
  SynthBuffer Mix(std::initializer_list<std::pair<const SynthBuffer*, std::pair<double, double>>> parts,
                  double roomSize, double damping) {
    // Only the tracks listed in parts are heard, so a part rendered into a track that is not
    // listed stays silent.
    SynthBuffer dry(lead.size(), 0.0f);
    SynthBuffer send(lead.size(), 0.0f);
    for (const auto& [track, levels] : parts)
      for (std::size_t i = 0; i < dry.size(); ++i) {
        // The first number is the track's level, the second the share of that level sent to the
        // reverb: {0.8, 0.5} adds 0.8 of the track to the dry sum and 0.4 to the send. A share of
        // 0 keeps a bass or kick dry.
        dry[i] += static_cast<float>(levels.first * (*track)[i]);
        send[i] += static_cast<float>(levels.first * levels.second * (*track)[i]);
      }
    // One reverb for the sum of the sends puts all instruments in the same room and costs a single
    // pass.
    const SynthBuffer wet = Reverb(send, roomSize, damping);
    for (std::size_t i = 0; i < dry.size(); ++i)
      dry[i] += wet[i];
    // The order matters: the low end is cut from the dry and wet sum together, and MasterAndFade
    // comes last so that its level and fades apply to exactly what is returned.
    HighPass(dry, 28);
    MasterAndFade(dry, 0.16, 0.004, 0.4);
    return dry;
  }

private:
  std::vector<int> ChordPitchClasses(const SChord& chord) const {
    std::vector<int> tones;
    for (int interval : ChordIntervals(chord.quality))
      tones.push_back(PitchClass(m_key + chord.root + interval));
    return tones;
  }

  // The note of the given pitch classes in range closest to from.
  int Nearest(int from, const std::vector<int>& pitchClasses, const SMelodySpec& spec) const {
    // The strict comparison keeps the first of two equally near notes, so the lower one wins: from
    // 72 to pitch class 6 gives 66 and not 78. When the range holds none of the pitch classes,
    // from comes back unchanged, even if it is out of range.
    int best = from;
    int distance = 1000;
    for (int midi = spec.low; midi <= spec.high; ++midi)
      if (std::find(pitchClasses.begin(), pitchClasses.end(), PitchClass(midi)) != pitchClasses.end() &&
          std::abs(midi - from) < distance) {
        best = midi;
        distance = std::abs(midi - from);
      }
    return best;
  }

  // A repeated note moved onto the current chord (strong beats) or scale.
  int Fit(int midi, int bar, bool strong, const SMelodySpec& spec) const {
    // A note that already fits is returned untouched, which keeps a repeated phrase recognisable.
    // Unlike in composing, the caller counts only notes on a beat as strong here.
    const SChord& chord = ChordAt(bar);
    const std::vector<int> allowed = strong ? ChordPitchClasses(chord) : ScaleFor(chord);
    if (std::find(allowed.begin(), allowed.end(), PitchClass(midi)) != allowed.end())
      return midi;
    return Nearest(midi, allowed, spec);
  }

  // The next melody note: chord notes on strong beats, mostly steps between them, drawn
  // towards the phrase's contour.
  int Choose(int current, int target, int bar, bool strong, const SMelodySpec& spec) {
    const SChord& chord = ChordAt(bar);
    const std::vector<int> allowed = strong ? ChordPitchClasses(chord) : ScaleFor(chord);
    std::vector<std::pair<int, double>> candidates;
    double total = 0;
    for (int midi = spec.low; midi <= spec.high; ++midi) {
      if (std::find(allowed.begin(), allowed.end(), PitchClass(midi)) == allowed.end())
        continue;
      const int leap = std::abs(midi - current);
      // Up to a fifth on strong notes and a major third on others. Chord tones lie further apart,
      // so the strong notes need the wider reach.
      if (leap > (strong ? 7 : 4))
        continue;
      // Steps of one or two semitones are favoured, and repeating the note is made rare so that
      // the line keeps moving.
      double weight = leap == 0 ? 0.35 : leap <= 2 ? 1.0 : leap <= 4 ? 0.55 : 0.25;
      // Positive when the candidate lies on the target's side of the current note, negative when
      // on the other side, and 0 for a repeat or when the contour is already reached. From 78
      // towards 82, note 79 weighs 1.6, note 76 weighs 0.7 and a repeat 0.35.
      const double pull = (midi - current) * (target - current);
      weight *= pull > 0 ? 1.6 : pull < 0 ? 0.7 : 1.0;
      candidates.push_back({midi, weight});
      total += weight;
    }
    // Possible when no allowed note lies within reach; the nearest one is then taken however far
    // the leap.
    if (candidates.empty())
      return Nearest(current, allowed, spec);
    // A draw in proportion to the weights. With 0.7, 0.35 and 1.6 the total is 2.65; a random 0.5
    // gives 1.325, which the first two reduce to 0.275, so the third is picked.
    double pick = m_random.Uniform() * total;
    for (const auto& [midi, weight] : candidates) {
      pick -= weight;
      if (pick <= 0)
        return midi;
    }
    // Reached only when rounding leaves a trace of pick after the last weight was subtracted.
    return candidates.back().first;
  }

  double m_bpm;
  int m_beatsPerBar;
  int m_key;
  bool m_minor;
  std::vector<SChord> m_progression;
  // Shared by timing, loudness and melody, which is why the order of calls is part of each piece's
  // composition.
  CSynthRandom m_random;
  std::uint64_t m_seed;
  // Computed once in the constructor from tempo and meter, and the limit for every part that is
  // given no end of its own.
  int m_bars = 0;
};

using M = std::pair<const SynthBuffer*, std::pair<double, double>>;

// ---------------------------------------------------------------------------------------------
// The pieces.

constexpr EQuality Maj = EQuality::Major;
constexpr EQuality Min = EQuality::Minor;

// Six bars of twelve steps, so its patterns are 12 characters long and the six chords are heard
// once each. The melody has a four-bar phrase from bar 1 and then a single bar, too short to
// repeat anything, that closes on the key note.
SynthBuffer Classical() {
  // Gentle arpeggios on a harp in D major, three beats to the bar, a flute above, strings below.
  CSong song(84, 3, 62, false, {{0, Maj}, {9, Min}, {7, Maj}, {2, Min}, {5, Maj}, {7, Maj}}, 101);
  song.timingJitter = 0.006;
  song.Arpeggio(song.harmony, Harp(), {"0-1-2-3-2-1-", "0-1-2-4-3-2-"}, 62, 0.55);
  song.Comp(song.backing, Strings(), {"x-----------"}, 57, 0.5);
  song.BassLine(song.bass, Harp(), {"1-----5-----"}, 43, 0.75);
  SMelodySpec melody;
  melody.cells = {"x-----x-x-x-", "x-----x-----", "x---x---x---", "x-x-x-x-----", "x-----x---x-"};
  melody.endCells = {"x-----------", "x-------x---"};
  melody.low = 69;
  melody.high = 86;
  melody.firstBar = 1;
  melody.velocity = 0.55;
  song.PlayMelody(song.lead, Flute(), song.ComposeMelody(melody), 0.95);
  song.Ending(song.harmony, Harp(), 62, 0.5);
  song.Ending(song.backing, Strings(), 57, 0.5);
  song.EndingNote(song.bass, Harp(), 38, 0.7);
  song.EndingNote(song.lead, Flute(), 74, 0.5);
  return song.Mix({M{&song.lead, {0.8, 0.5}}, M{&song.harmony, {1.0, 0.5}}, M{&song.backing, {0.7, 0.6}},
                   M{&song.bass, {0.8, 0.3}}},
                  0.85, 0.4);
}

// Five bars, so the first chord returns in the last one.
SynthBuffer Easy() {
  // Easy listening: electric piano on seventh chords in F, brushed drums, a soft flute.
  CSong song(92, 4, 65, false,
             {{0, EQuality::Major7}, {9, EQuality::Minor7}, {2, EQuality::Minor7}, {7, EQuality::Dom7}}, 202);
  // Set before the first part, since notes are placed in time as soon as they are rendered. The
  // delay is 0.6 of a sixteenth, about 0.1 s at this tempo.
  song.swing = 0.3;
  song.swingEighths = true;
  song.Comp(song.harmony, ElectricPiano(), {"x-------..x-x---", "x-----x-----x---"}, 62, 0.6, 0.008);
  song.BassLine(song.bass, FingerBass(), {"1-----5-1---5-3-"}, 41, 0.8);
  const SDrumSound sound{50, 0.3, 200, 0.2, 0.04, 0.2};
  song.Drums(sound, {{"x.......x.x.....", "....o.......o...", "", "", "", "o.o.o.o.o.o.o.o."}}, nullptr, 0.6);
  SMelodySpec melody;
  melody.cells = {"x--.x-x-x---x-..", "x-x-x---..x-x-x-", "x-----x-x---x---", "..x-x-x-x-------"};
  melody.endCells = {"x-----------....", "x---x-------...."};
  melody.low = 65;
  melody.high = 81;
  melody.velocity = 0.6;
  song.PlayMelody(song.lead, Flute(), song.ComposeMelody(melody), 0.9);
  song.Ending(song.harmony, ElectricPiano(), 62, 0.55);
  song.EndingNote(song.bass, FingerBass(), 41, 0.8);
  song.EndingNote(song.lead, Flute(), 77, 0.5);
  // A soft crash with a seed of its own in place of EndingDrums, which would add a kick.
  RenderCrash(song.drums, song.EndingStart(), 0.25, 77, 2.0);
  return song.Mix({M{&song.lead, {0.75, 0.4}}, M{&song.harmony, {1.0, 0.35}}, M{&song.bass, {0.9, 0.1}},
                   M{&song.drums, {0.8, 0.15}}},
                  0.7, 0.5);
}

// Eight bars, with the fill in the fourth and the last, so the second fill runs straight into the
// closing chord.
SynthBuffer Rockin() {
  // A driving rock beat in E: distorted power chords in eighths, bass pumping the root.
  CSong song(140, 4, 52, false, {{0, EQuality::Power}, {10, EQuality::Power}, {5, EQuality::Power}, {0, EQuality::Power}},
             303);
  song.timingJitter = 0.003;
  song.Comp(song.harmony, RockGuitar(), {"X-x-x-x-X-x-x-x-", "X-x-x-x-X-x-X-x-"}, 50, 0.8);
  song.BassLine(song.bass, RockBass(), {"1-1-1-1-1-1-1-1-"}, 40, 0.85);
  const SDrumSound sound{55, 0.28, 185, 0.17, 0.04, 0.25};
  const SDrumBar beat{"X.....x.X.x.....", "....X.......X...", "x.x.x.x.x.x.x.x.", "", "", ""};
  const SDrumBar fill{"X.....x.X.......", "....X.......XxXX", "x.x.x.x.x.x.....", "", "", ""};
  song.Drums(sound, {beat}, &fill, 0.9);
  SMelodySpec melody;
  melody.cells = {"x-x-x-..x-x-x---", "x---x-x-x-x-x---", "..x-x-x-x---x-x-", "x-x-x-x-x-------"};
  melody.endCells = {"x-x-x-------....", "x---x-x---------"};
  melody.low = 64;
  melody.high = 81;
  melody.firstBar = 2;
  melody.velocity = 0.8;
  SPatch lead = SawLead();
  lead.drive = 2.0;
  song.PlayMelody(song.lead, lead, song.ComposeMelody(melody), 0.92);
  song.Ending(song.harmony, RockGuitar(), 50, 0.8);
  song.EndingNote(song.bass, RockBass(), 40, 0.8);
  song.EndingDrums(sound, 0.9);
  return song.Mix({M{&song.lead, {0.7, 0.25}}, M{&song.harmony, {0.9, 0.15}}, M{&song.bass, {0.9, 0.0}},
                   M{&song.drums, {1.0, 0.12}}},
                  0.5, 0.5);
}

// Seven bars. The second phrase has three, enough to repeat the first one's opening; the four
// chords have come round again by then, so the copied notes keep their pitches.
SynthBuffer Happy() {
  // Bright and bouncy in C: strummed guitar, glockenspiel tune, claps and shaker.
  CSong song(120, 4, 60, false, {{0, Maj}, {9, Min}, {5, Maj}, {7, Maj}}, 404);
  song.Comp(song.harmony, Guitar(), {"x-x.x-x.x-x-x.x."}, 62, 0.55, 0.012);
  song.BassLine(song.bass, FingerBass(), {"1..1..5.1..1..5.", "1..1..5.1..8.5.3"}, 40, 0.85);
  const SDrumSound sound{54, 0.25, 200, 0.15, 0.04, 0.2};
  const SDrumBar beat{"x.......x.x.....", "", "", "", "....x.......x...", "xoxoxoxoxoxoxoxo"};
  song.Drums(sound, {beat}, nullptr, 0.8);
  SMelodySpec melody;
  melody.cells = {"x-x-x-x-x---x---", "x.x.x-x-x-x-x---", "x---x-x-x-x-x-x-", "x-x-x---x-x-x---"};
  melody.endCells = {"x-x-x-------....", "x-----x-x-------"};
  melody.low = 72;
  melody.high = 88;
  melody.velocity = 0.7;
  SPatch glock = Bells();
  glock.fmRatio = 4.0;
  glock.fmIndex = 1.2;
  // Kept in a variable because two instruments play it. A second call of ComposeMelody would go on
  // in the random sequence and give another tune.
  const std::vector<SNote> tune = song.ComposeMelody(melody);
  song.PlayMelody(song.lead, glock, tune, 0.9);
  SPatch square = SquareLead();
  // Lowered so that the square wave only thickens the bells playing the same notes.
  square.gain = 0.12;
  song.PlayMelody(song.lead, square, tune, 0.8);
  song.Ending(song.harmony, Guitar(), 62, 0.6);
  song.EndingNote(song.bass, FingerBass(), 36, 0.8);
  song.EndingNote(song.lead, glock, 84, 0.7);
  song.EndingDrums(sound, 0.6);
  return song.Mix({M{&song.lead, {0.8, 0.3}}, M{&song.harmony, {0.9, 0.25}}, M{&song.bass, {0.9, 0.0}},
                   M{&song.drums, {0.8, 0.12}}},
                  0.6, 0.5);
}

// The instruments enter by their bar arguments: bells and pad at 0, bass, shaker and tune at 2,
// the full beat at 4. The song has six bars.
SynthBuffer Beginning() {
  // Something starting: a bell arpeggio and a pad alone, then the bass, then drums and a tune.
  CSong song(104, 4, 55, false, {{0, Maj}, {7, Maj}, {4, Min}, {0, Maj}, {5, Maj}, {7, EQuality::Sus4}}, 505);
  song.Arpeggio(song.harmony, Bells(), {"0.1.2.3.4.3.2.1."}, 67, 0.5);
  song.Comp(song.backing, SynthPad(), {"x---------------"}, 60, 0.55);
  song.BassLine(song.bass, SubBass(), {"1-------1---5---"}, 43, 0.8, 2);
  const SDrumSound sound{52, 0.3, 195, 0.15, 0.04, 0.2};
  // Covers bars 2 and 3 only; the next call takes over at bar 4, so the two patterns do not
  // overlap.
  song.Drums(sound, {{"x.......x.......", "", "", "", "", "o.o.o.o.o.o.o.o."}}, nullptr, 0.6, 2, 4);
  song.Drums(sound, {{"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "", ""}}, nullptr, 0.7, 4);
  SMelodySpec melody;
  melody.cells = {"x---x-x-x-------", "x-------x---x---", "x-x-x-------x---"};
  melody.endCells = {"x---------------"};
  melody.low = 67;
  melody.high = 83;
  melody.firstBar = 2;
  melody.velocity = 0.6;
  melody.arch = 6;
  song.PlayMelody(song.lead, Flute(), song.ComposeMelody(melody), 0.95);
  song.Ending(song.backing, SynthPad(), 60, 0.6);
  song.Ending(song.harmony, Bells(), 67, 0.5);
  song.EndingNote(song.bass, SubBass(), 43, 0.8);
  song.EndingDrums(sound, 0.5);
  return song.Mix({M{&song.lead, {0.8, 0.4}}, M{&song.harmony, {0.8, 0.5}}, M{&song.backing, {0.8, 0.4}},
                   M{&song.bass, {0.8, 0.0}}, M{&song.drums, {0.8, 0.15}}},
                  0.8, 0.4);
}

SynthBuffer Rhythm() {
  // A funk groove in A minor: syncopated bass, clavinet stabs, busy hi-hats, brass answers.
  CSong song(110, 4, 57, true,
             {{0, EQuality::Minor7}, {0, EQuality::Minor7}, {5, EQuality::Minor7}, {7, EQuality::Minor7}}, 606);
  // Without swingEighths it is every odd sixteenth that comes late, here by 0.12 of 0.136 s, about
  // 16 ms.
  song.swing = 0.12;
  song.Comp(song.harmony, Clavinet(), {"..x..x.x..x..x.x", ".x..x..x..x.x..."}, 64, 0.7);
  song.BassLine(song.bass, SynthBass(), {"1..1..8.1.5.1.7.", "1..1..8..5.17.5."}, 45, 0.85);
  const SDrumSound sound{50, 0.26, 210, 0.13, 0.035, 0.18};
  const SDrumBar beat{"x..x..x...x..x..", "....X..-.-..X..-", "xoxoxoxoxoxoxoxo", "", "", ""};
  const SDrumBar fill{"x..x..x...x.....", "....X..-.-..XxXx", "xoxoxoxoxoxo....", "", "", ""};
  song.Drums(sound, {beat}, &fill, 0.85);
  SMelodySpec melody;
  melody.cells = {"x-.x-.x-........", "x.x.x-..x-.x-...", "....x-x-.x-x-...", "x-x-..x-..x-x-.."};
  melody.endCells = {"x-.x-.x---......", "x-------........"};
  melody.low = 64;
  melody.high = 79;
  melody.firstBar = 1;
  melody.velocity = 0.75;
  song.PlayMelody(song.lead, Brass(), song.ComposeMelody(melody), 0.85);
  song.Ending(song.harmony, Brass(), 64, 0.6);
  song.EndingNote(song.bass, SynthBass(), 45, 0.8);
  song.EndingDrums(sound, 0.8);
  return song.Mix({M{&song.lead, {0.8, 0.25}}, M{&song.harmony, {0.9, 0.15}}, M{&song.bass, {1.0, 0.0}},
                   M{&song.drums, {0.9, 0.08}}},
                  0.5, 0.5);
}

// Eight bars for eight chords, so the progression runs exactly once before the tonic ending.
SynthBuffer Rockin2() {
  // A boogie shuffle in A: walking bass, piano on the off-beats, an organ on top.
  CSong song(150, 4, 57, false,
             {{0, EQuality::Dom7}, {0, EQuality::Dom7}, {5, EQuality::Dom7}, {0, EQuality::Dom7},
              {7, EQuality::Dom7}, {5, EQuality::Dom7}, {0, EQuality::Dom7}, {7, EQuality::Dom7}},
             707);
  // A sixteenth lasts 0.1 s here, so the off-beat eighth comes at 0.266 s of the 0.4 s beat, about
  // two thirds of the way.
  song.swing = 0.33;
  song.swingEighths = true;
  song.Comp(song.harmony, Piano(), {"..x-..x-..x-..x-"}, 64, 0.7);
  song.BassLine(song.bass, FingerBass(), {"1-3-5-6-8-6-5-3-"}, 45, 0.85);
  const SDrumSound sound{56, 0.25, 190, 0.15, 0.04, 0.25};
  const SDrumBar beat{"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "", ""};
  const SDrumBar fill{"x.......x.......", "....x.......x.xx", "x.x.x.x.x.x.....", "", "", ""};
  song.Drums(sound, {beat}, &fill, 0.8);
  SMelodySpec melody;
  melody.cells = {"x-x-x-x-x---x---", "x---x-x-x-x-....", "..x-x-x-x-x-x---", "x-x-x-------x-x-"};
  melody.endCells = {"x-x-x-------....", "x-----------...."};
  melody.low = 69;
  melody.high = 84;
  melody.firstBar = 2;
  melody.velocity = 0.7;
  song.PlayMelody(song.lead, Organ(), song.ComposeMelody(melody), 0.85);
  song.Ending(song.harmony, Piano(), 64, 0.8);
  song.EndingNote(song.bass, FingerBass(), 33, 0.9);
  song.EndingNote(song.lead, Organ(), 81, 0.6);
  song.EndingDrums(sound, 0.8);
  return song.Mix({M{&song.lead, {0.7, 0.2}}, M{&song.harmony, {0.9, 0.2}}, M{&song.bass, {0.9, 0.0}},
                   M{&song.drums, {0.85, 0.1}}},
                  0.5, 0.5);
}

// Five bars; the tune is one phrase from bar 1 to the end and so has no repeat.
SynthBuffer Groove() {
  // A laid-back groove in D minor: swung sixteenths, electric piano, a round bass.
  CSong song(90, 4, 62, true,
             {{0, EQuality::Minor7}, {5, EQuality::Dom7}, {0, EQuality::Minor7}, {8, EQuality::Major7}}, 808);
  song.swing = 0.22;
  song.Comp(song.harmony, ElectricPiano(), {"x--.....x-.x....", "..x-....x---.x.."}, 64, 0.65, 0.006);
  song.BassLine(song.bass, FingerBass(), {"1-.1..8..5.17.5.", "1-.1..5.8..7.5.3"}, 38, 0.85);
  const SDrumSound sound{50, 0.3, 195, 0.15, 0.035, 0.2};
  const SDrumBar beat{"x..x......x..x..", "....x..-.-..x..o", "x-xox-xox-xox-xo", "", "", ""};
  song.Drums(sound, {beat}, nullptr, 0.8);
  SMelodySpec melody;
  melody.cells = {"x-x---..x-x-....", "..x-x-x---x-....", "x---x-.x-.x-x-..", "....x-x-x-------"};
  melody.endCells = {"x-x-x-----------", "x-----x-------.."};
  melody.low = 62;
  melody.high = 79;
  melody.firstBar = 1;
  melody.velocity = 0.65;
  SPatch lead = SawLead();
  lead.cutoff = 500;
  lead.filterEnv = 1.0;
  lead.amp.attack = 0.02;
  SynthBuffer& track = song.lead;
  song.PlayMelody(track, lead, song.ComposeMelody(melody), 0.9);
  // The delay is three sixteenths, 0.5 s at this tempo, which makes the echoes fall in rhythm. It
  // must follow PlayMelody, as it works on what the track already holds.
  ApplyEcho(track, song.StepSeconds() * 3, 0.35, 0.35);
  song.Ending(song.harmony, ElectricPiano(), 64, 0.6);
  song.EndingNote(song.bass, FingerBass(), 38, 0.8);
  song.EndingDrums(sound, 0.6);
  return song.Mix({M{&song.lead, {0.75, 0.3}}, M{&song.harmony, {0.9, 0.3}}, M{&song.bass, {1.0, 0.0}},
                   M{&song.drums, {0.85, 0.1}}},
                  0.6, 0.5);
}

// Nine bars. The tune has two full phrases, bars 1 to 4 and 5 to 8, so the second opens with the
// first one's two bars.
SynthBuffer Excite() {
  // Fast and bright in B flat: four on the floor, a running saw arpeggio, octave bass.
  CSong song(160, 4, 58, false, {{0, Maj}, {7, Maj}, {9, Min}, {5, Maj}}, 909);
  song.timingJitter = 0.0;
  song.Arpeggio(song.backing, PluckSynth(), {"0123210123432101"}, 65, 0.5);
  song.Comp(song.harmony, SynthPad(), {"x---------------"}, 62, 0.45);
  song.BassLine(song.bass, SynthBass(), {"1-8-1-8-1-8-1-8-"}, 46, 0.85);
  const SDrumSound sound{54, 0.26, 200, 0.14, 0.035, 0.16};
  const SDrumBar beat{"x...x...x...x...", "", "xxx.xxx.xxx.xxx.", "..x...x...x...x.", "....x.......x...", ""};
  const SDrumBar fill{"x...x...x...x...", "........XxXxXXXX", "xxx.xxx.xxx.....", "..x...x...x.....", "....x...........", ""};
  song.Drums(sound, {beat}, &fill, 0.9);
  // Crashes on bars 0, 4 and 8, each after the fill before it.
  for (int bar = 0; bar < song.Bars(); bar += 4)
    RenderCrash(song.drums, song.Time(bar, 0), 0.5, song.NextSeed());
  SMelodySpec melody;
  melody.cells = {"x-x-x-x-x---x---", "x---x---x-x-x-x-", "x-x-x---x-x-x---"};
  melody.endCells = {"x-x-x-----------", "x-------x-------"};
  melody.low = 70;
  melody.high = 86;
  melody.firstBar = 1;
  melody.velocity = 0.8;
  song.PlayMelody(song.lead, SawLead(), song.ComposeMelody(melody), 0.9);
  // Applied before the closing note is added to the same track, so that this note rings without
  // echoes.
  ApplyEcho(song.lead, song.StepSeconds() * 3, 0.3, 0.25);
  song.Ending(song.harmony, SynthPad(), 62, 0.6);
  song.EndingNote(song.bass, SynthBass(), 46, 0.8);
  song.EndingNote(song.lead, SawLead(), 82, 0.7);
  song.EndingDrums(sound, 0.9);
  return song.Mix({M{&song.lead, {0.7, 0.2}}, M{&song.backing, {0.7, 0.2}}, M{&song.harmony, {0.6, 0.2}},
                   M{&song.bass, {0.9, 0.0}}, M{&song.drums, {0.9, 0.08}}},
                  0.55, 0.5);
}

SynthBuffer StrongBeat() {
  // Heavy and slow in C minor: big kick and snare, a sub bass, brass stabs, dark strings.
  CSong song(92, 4, 60, true, {{0, Min}, {0, Min}, {8, Maj}, {10, Maj}}, 1010);
  song.timingJitter = 0.0;
  song.Comp(song.backing, Strings(), {"x---------------"}, 55, 0.5);
  song.Comp(song.harmony, Brass(), {"X-......X-......", "X-......X-....x-"}, 60, 0.75);
  song.BassLine(song.bass, SubBass(), {"1-------1-----1-"}, 36, 0.9);
  const SDrumSound sound{46, 0.45, 170, 0.25, 0.05, 0.25};
  const SDrumBar beat{"X.....X.X.......", "....X.......X...", "x.x.x.x.x.x.x.x.", "", "....X.......X...", ""};
  const SDrumBar fill{"X.....X.X.......", "....X.......X.XX", "x.x.x.x.x.x.....", "", "....X.......X...", ""};
  song.Drums(sound, {beat}, &fill, 1.0);
  // Four falling toms, 130 down to 70, on the last four sixteenths of bar 3, over the drum fill of
  // that bar.
  for (int i = 0; i < 4; ++i)
    RenderTom(song.drums, song.Time(3, 12 + i), 0.8, 130.0 - 20 * i);
  SMelodySpec melody;
  melody.cells = {"x-------x---x---", "x---x---x-------", "x-----x-x-------"};
  melody.endCells = {"x---------------"};
  melody.low = 60;
  melody.high = 75;
  melody.firstBar = 1;
  melody.velocity = 0.75;
  SPatch lead = Brass();
  lead.cutoff = 700;
  song.PlayMelody(song.lead, lead, song.ComposeMelody(melody), 0.9);
  song.Ending(song.harmony, Brass(), 60, 0.8);
  song.Ending(song.backing, Strings(), 55, 0.6);
  song.EndingNote(song.bass, SubBass(), 36, 0.9);
  song.EndingDrums(sound, 1.0);
  return song.Mix({M{&song.lead, {0.7, 0.3}}, M{&song.harmony, {0.8, 0.25}}, M{&song.backing, {0.6, 0.4}},
                   M{&song.bass, {1.0, 0.0}}, M{&song.drums, {1.0, 0.15}}},
                  0.7, 0.4);
}

SynthBuffer SynthBeat() {
  // Electronic in F minor: a pumping saw pad ducked by the kick, a square arpeggio,
  // off-beat bass and open hats, a saw lead with echoes.
  CSong song(124, 4, 53, true, {{0, Min}, {8, Maj}, {3, Maj}, {10, Maj}}, 1111);
  song.timingJitter = 0.0;
  song.Comp(song.backing, SynthPad(), {"x---------------"}, 65, 0.6);
  // The pad ducks under each kick.
  for (std::size_t i = 0; i < song.backing.size(); ++i) {
    // Time counted in beats, so its fraction is the position since the last kick. The kicks really
    // fall on the beats because this piece has neither swing nor jitter.
    const double beat = static_cast<double>(i) / kSynthRate / (song.StepSeconds() * 4);
    const double since = (beat - std::floor(beat)) * song.StepSeconds() * 4;
    // The gain is 0.25 on the beat, about 0.72 after 0.09 s, and nearly 1 before the next kick.
    // The loop has to stand between Comp and the Ending on this track, or the closing chord would
    // be ducked too.
    song.backing[i] *= static_cast<float>(1.0 - 0.75 * std::exp(-since / 0.09));
  }
  SPatch arp = PluckSynth();
  arp.wave2 = EWave::Square;
  song.Arpeggio(song.harmony, arp, {"0.2.4.2.1.3.5.3."}, 70, 0.45);
  ApplyEcho(song.harmony, song.StepSeconds() * 3, 0.4, 0.3);
  song.BassLine(song.bass, SynthBass(), {"..1-..1-..1-..1-", "..1-..1-..1-..8-"}, 41, 0.9);
  const SDrumSound sound{50, 0.3, 200, 0.14, 0.03, 0.15};
  const SDrumBar beat{"x...x...x...x...", "", "x.x.x.x.x.x.x.x.", "..x...x...x...x.", "....x.......x...", ""};
  const SDrumBar fill{"x...x...x...x...", "", "x.x.x.x.x.x.x.x.", "..x...x...x.....", "....x.......xxxx", ""};
  song.Drums(sound, {beat}, &fill, 0.9);
  SMelodySpec melody;
  melody.cells = {"x-x-x---x-x-x---", "x--x--x-x---x---", "x-------x-x-x-x-"};
  melody.endCells = {"x--x--x---------"};
  melody.low = 65;
  melody.high = 80;
  melody.firstBar = 2;
  melody.velocity = 0.75;
  song.PlayMelody(song.lead, SawLead(), song.ComposeMelody(melody), 0.85);
  ApplyEcho(song.lead, song.StepSeconds() * 3, 0.35, 0.3);
  song.Ending(song.backing, SynthPad(), 65, 0.6);
  song.EndingNote(song.bass, SynthBass(), 41, 0.8);
  song.EndingDrums(sound, 0.8);
  return song.Mix({M{&song.lead, {0.7, 0.2}}, M{&song.harmony, {0.7, 0.2}}, M{&song.backing, {0.7, 0.2}},
                   M{&song.bass, {0.9, 0.0}}, M{&song.drums, {0.9, 0.05}}},
                  0.6, 0.5);
}

// Seven bars, so the eighth chord of the progression is not reached.
SynthBuffer RidingAlong() {
  // On the road in G: a train beat on the snare, strummed guitar, bass on root and fifth,
  // a harmonica-like tune.
  CSong song(122, 4, 55, false, {{0, Maj}, {5, Maj}, {7, Maj}, {0, Maj}, {0, Maj}, {5, Maj}, {7, Maj}, {7, Maj}},
             1212);
  song.Comp(song.harmony, Guitar(), {"x.x.x-x.x.x.x-x."}, 59, 0.55, 0.01);
  song.BassLine(song.bass, FingerBass(), {"1---5---1---5---"}, 43, 0.85);
  const SDrumSound sound{52, 0.28, 200, 0.1, 0.04, 0.2};
  // In the snare part '-' stands for ghost strokes, not held notes; they make the rolling train
  // rhythm between the accents.
  const SDrumBar beat{"x.......x.......", "-o--X.o--o--X.o-", "", "", "", "x.x.x.x.x.x.x.x."};
  song.Drums(sound, {beat}, nullptr, 0.7);
  SMelodySpec melody;
  melody.cells = {"x-x-x-x-x---x---", "x---x-x-x-------", "..x-x-x-x-x-x---", "x-x-x-----x-x---"};
  melody.endCells = {"x-x-x-------....", "x-----x---------"};
  melody.low = 67;
  melody.high = 83;
  melody.firstBar = 1;
  melody.velocity = 0.7;
  song.PlayMelody(song.lead, Harmonica(), song.ComposeMelody(melody), 0.88);
  song.Ending(song.harmony, Guitar(), 59, 0.6);
  song.EndingNote(song.bass, FingerBass(), 43, 0.8);
  song.EndingNote(song.lead, Harmonica(), 79, 0.55);
  song.EndingDrums(sound, 0.5);
  return song.Mix({M{&song.lead, {0.75, 0.25}}, M{&song.harmony, {0.9, 0.25}}, M{&song.bass, {0.9, 0.0}},
                   M{&song.drums, {0.8, 0.1}}},
                  0.55, 0.5);
}

SynthBuffer GetStarted() {
  // Upbeat pop in E: piano chords, a muted guitar in eighths, four on the floor, a bright lead.
  CSong song(128, 4, 52, false, {{0, Maj}, {5, Maj}, {9, Min}, {7, Maj}}, 1313);
  song.Comp(song.harmony, Piano(), {"x--x--x-..x--x--"}, 64, 0.6, 0.004);
  // A copy of the guitar cut short, so that the repeated eighths stay apart.
  SPatch muted = Guitar();
  muted.ringTime = 0.35;
  muted.brightness = 0.45;
  song.Arpeggio(song.backing, muted, {"0.0.1.0.2.0.1.0."}, 59, 0.5);
  song.BassLine(song.bass, SynthBass(), {"1-1-1-1-1-1-5-5-"}, 40, 0.85);
  const SDrumSound sound{52, 0.28, 200, 0.15, 0.04, 0.2};
  const SDrumBar beat{"x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "....x.......x...", ""};
  const SDrumBar fill{"x...x...x...x...", "....x.......xXXX", "x.x.x.x.x.x.....", "", "....x...........", ""};
  song.Drums(sound, {beat}, &fill, 0.85);
  SMelodySpec melody;
  melody.cells = {"x-x-x-x-x---x---", "x-x---x-x-x-x---", "..x-x-x-x---x-x-"};
  melody.endCells = {"x-x-x-------....", "x---x-----------"};
  melody.low = 68;
  melody.high = 83;
  melody.firstBar = 1;
  melody.velocity = 0.75;
  song.PlayMelody(song.lead, SquareLead(), song.ComposeMelody(melody), 0.88);
  song.Ending(song.harmony, Piano(), 64, 0.7);
  song.EndingNote(song.bass, SynthBass(), 40, 0.8);
  song.EndingNote(song.lead, SquareLead(), 76, 0.6);
  song.EndingDrums(sound, 0.8);
  return song.Mix({M{&song.lead, {0.7, 0.25}}, M{&song.harmony, {0.9, 0.25}}, M{&song.backing, {0.6, 0.15}},
                   M{&song.bass, {0.9, 0.0}}, M{&song.drums, {0.85, 0.08}}},
                  0.55, 0.5);
}

// Six bars, with a lighter beat in the first two and claps from bar 2 on.
SynthBuffer WakeUp() {
  // Morning in A: a marimba tune climbing, bell arpeggios, a shaker and a light kick.
  CSong song(108, 4, 57, false, {{0, Maj}, {4, Min}, {5, Maj}, {7, Maj}}, 1414);
  song.Arpeggio(song.harmony, Bells(), {"0.1.2.1.3.2.1.2."}, 69, 0.35);
  song.Comp(song.backing, SynthPad(), {"x---------------"}, 60, 0.4);
  song.BassLine(song.bass, FingerBass(), {"1-----1-5-----3-"}, 45, 0.8);
  const SDrumSound sound{54, 0.22, 210, 0.12, 0.035, 0.2};
  song.Drums(sound, {{"x.......x.......", "", "", "", "", "xoxoxoxoxoxoxoxo"}}, nullptr, 0.6, 0, 2);
  song.Drums(sound, {{"x.......x.x.....", "", "", "", "....x.......x...", "xoxoxoxoxoxoxoxo"}}, nullptr, 0.7, 2);
  SMelodySpec melody;
  melody.cells = {"x-x-x-x-x---x---", "x-x-x-x-x-x-x---", "x---x-x-x-x-x-x-"};
  melody.endCells = {"x-x-x-------....", "x---x-----------"};
  melody.low = 69;
  melody.high = 88;
  melody.velocity = 0.75;
  melody.arch = 7;
  song.PlayMelody(song.lead, Marimba(), song.ComposeMelody(melody), 0.9);
  song.Ending(song.harmony, Bells(), 69, 0.5);
  song.Ending(song.backing, SynthPad(), 60, 0.5);
  song.EndingNote(song.bass, FingerBass(), 45, 0.8);
  song.EndingNote(song.lead, Marimba(), 81, 0.8);
  RenderCrash(song.drums, song.EndingStart(), 0.3, 1415, 2.0);
  return song.Mix({M{&song.lead, {0.9, 0.3}}, M{&song.harmony, {0.7, 0.4}}, M{&song.backing, {0.6, 0.3}},
                   M{&song.bass, {0.9, 0.0}}, M{&song.drums, {0.8, 0.1}}},
                  0.6, 0.5);
}

// ---------------------------------------------------------------------------------------------
// Sound effects.

SynthBuffer CameraShutter() {
  // The shutter opening and closing: two sharp clicks with a little whir between.
  SynthBuffer out(static_cast<std::size_t>(0.32 * kSynthRate), 0.0f);
  // The clicks stand 0.07 s apart, and the whir fills the time between them.
  RenderClick(out, 0.005, 1.0, 3200, 21);
  RenderClick(out, 0.075, 0.8, 2400, 22);
  CSynthRandom random(23);
  // Noise under half a sine wave: silent at 0.01 s, strongest at 0.0425 s and silent again at
  // 0.075 s, where the second click starts. It therefore begins and ends without a jump.
  for (std::size_t i = static_cast<std::size_t>(0.01 * kSynthRate); i < static_cast<std::size_t>(0.075 * kSynthRate); ++i)
    out[i] += static_cast<float>(0.04 * random.Bipolar() * std::sin(3.14159 * (static_cast<double>(i) / kSynthRate - 0.01) / 0.065));
  HighPass(out, 120);
  MasterAndFade(out, 0.12, 0.0005, 0.05);
  return out;
}

// Two overlapping sweeps, the second rendered apart so that it can be added at 0.3 of its level.
SynthBuffer Whoosh() {
  SynthBuffer out(static_cast<std::size_t>(0.9 * kSynthRate), 0.0f);
  RenderSweep(out, 0.0, 0.88, 250, 2400, 600, 0.55, 31);
  SynthBuffer air(out.size(), 0.0f);
  RenderSweep(air, 0.05, 0.8, 1500, 6000, 2500, 0.5, 32);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] += 0.3f * air[i];
  MasterAndFade(out, 0.14, 0.01, 0.05);
  return out;
}

// Ties an output file to the function that renders it; the function is run when main reaches the
// entry, one buffer at a time.
struct SPiece {
  const char* path; // below the audio samples folder
  SynthBuffer (*make)();
};

constexpr const char* kMusic = "Mono-HighBandwidth/15sec/";

// Built on the first call and kept for the whole run. The file names, spaces included, must match
// those in the sample media test.
const std::vector<SPiece>& Pieces() {
  static const std::vector<SPiece> pieces = {
      {"Classical.mp3", Classical},     {"Easy.mp3", Easy},
      {"Rockin.mp3", Rockin},           {"Happy.mp3", Happy},
      {"Beginning.mp3", Beginning},     {"Rhythm.mp3", Rhythm},
      {"Rockin2.mp3", Rockin2},         {"Groove.mp3", Groove},
      {"Excite.mp3", Excite},           {"Strong Beat.mp3", StrongBeat},
      {"Synth Beat.mp3", SynthBeat},    {"Riding Along.mp3", RidingAlong},
      {"Get Started.mp3", GetStarted},  {"Wake Up.mp3", WakeUp},
  };
  return pieces;
}

// Prints levels for the person running the tool and decides nothing. Full scale is 0 dBFS and an
// amplitude of 0.5 is -6; the tiny addend makes silence print as -240 instead of minus infinity.
// The buffer must not be empty, as the mean divides by its size.
void Report(const std::string& name, const SynthBuffer& buffer) {
  double sum = 0;
  double peak = 0;
  for (float sample : buffer) {
    sum += static_cast<double>(sample) * sample;
    peak = std::max(peak, static_cast<double>(std::abs(sample)));
  }
  const double rms = std::sqrt(sum / static_cast<double>(buffer.size()));
  std::printf("%-22s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", name.c_str(),
              static_cast<double>(buffer.size()) / kSynthRate, 20 * std::log10(peak + 1e-12),
              20 * std::log10(rms + 1e-12));
}

// Encodes one buffer to MP3 (mono, 44.1 kHz, 64 kbit/s) and writes it when it changed.
bool Encode(const std::string& lame, const SynthBuffer& buffer, const std::filesystem::path& target,
            const std::filesystem::path& scratch, const char* keepWav) {
  // The process number keeps runs that share a scratch folder apart. Within a run the same two
  // names serve every piece, one after the other.
  const std::string stem = scratch.string() + "/piece" + std::to_string(::getpid());
  const std::string wav = stem + ".wav";
  const std::string mp3 = stem + ".mp3";
  const std::vector<std::uint8_t> wave = EncodeWav(buffer);
  if (keepWav) {
    std::filesystem::path kept = std::filesystem::path(keepWav) / target.filename();
    kept.replace_extension(".wav");
    // The result is not looked at, so a copy for listening that cannot be written does not fail
    // the piece.
    WriteSampleFileIfChanged(kept, wave);
  }
  {
    // The inner block closes the file before lame opens it.
    std::ofstream out(wav, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    // Flushing brings out write errors, such as a full disk, while they can still be reported;
    // otherwise lame would get a cut-off file.
    if (!out.flush()) {
      std::fprintf(stderr, "Cannot write %s\n", wav.c_str());
      return false;
    }
  }
  const bool encoded =
      RunSampleTool({lame, "--quiet", "--noreplaygain", "-m", "m", "-b", "64", "--resample", "44.1", wav, mp3});
  // A failed run and an unreadable or empty result both end up as no bytes, which the one check
  // below reports.
  const std::vector<std::uint8_t> bytes = encoded ? ReadSampleFile(mp3) : std::vector<std::uint8_t>{};
  std::error_code ignored;
  // The overload with an error code does not throw, so a missing MP3 after a failed encoding does
  // no harm here.
  std::filesystem::remove(wav, ignored);
  std::filesystem::remove(mp3, ignored);
  if (bytes.empty()) {
    std::fprintf(stderr, "No MP3 made for %s\n", target.c_str());
    return false;
  }
  return WriteSampleFileIfChanged(target, bytes);
}

} // namespace

// Needs all three arguments: lame, the audio samples folder and a scratch folder. Returns 2 for
// wrong usage, 1 when a file failed and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s LAME AUDIO_SAMPLES_FOLDER SCRATCH_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string lame = argv[1];
  const std::filesystem::path folder = argv[2];
  const std::filesystem::path scratch = argv[3];
  std::filesystem::create_directories(scratch);
  // SLIDEWRIGHT_SAMPLE_WAV names a folder that receives the PCM too, for listening.
  const char* keepWav = std::getenv("SLIDEWRIGHT_SAMPLE_WAV");
  const auto began = std::chrono::steady_clock::now();
  bool ok = true;
  for (const SPiece& piece : Pieces()) {
    const SynthBuffer buffer = piece.make();
    Report(piece.path, buffer);
    // Encode stands before ok so that it still runs after an earlier failure; one bad piece does
    // not keep the others from being made.
    ok = Encode(lame, buffer, folder / kMusic / piece.path, scratch, keepWav) && ok;
  }
  // These paths carry their own subfolder, as the effects do not go below kMusic.
  const std::pair<const char*, SynthBuffer (*)()> effects[] = {{"SoundFX/CAMERA1.mp3", CameraShutter},
                                                              {"SoundFX/WHOOSH.mp3", Whoosh}};
  for (const auto& [path, make] : effects) {
    const SynthBuffer buffer = make();
    Report(path, buffer);
    ok = Encode(lame, buffer, folder / path, scratch, keepWav) && ok;
  }
  std::printf("sample music: %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  return ok ? 0 : 1;
}
