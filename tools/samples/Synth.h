#pragma once

#include <cstdint>
#include <vector>

// A small mono synthesizer for the sample music: oscillators through a filter and an ADSR
// envelope, plucked strings, FM tones, drums made from sine sweeps and noise, and a reverb.
// Everything is deterministic: noise comes from seeded generators.

inline constexpr int kSynthRate = 44100;

using SynthBuffer = std::vector<float>;

// A small seeded random generator (splitmix64), the same on every machine.
class CSynthRandom {
public:
  explicit CSynthRandom(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t Next();
  double Uniform();          // [0, 1)
  double Bipolar();          // [-1, 1)
  int Below(int count);      // [0, count)
  bool Chance(double p) { return Uniform() < p; }

private:
  std::uint64_t m_state;
};

enum class EWave { Sine, Triangle, Saw, Square, Pulse, Organ };

struct SEnvelope {
  double attack = 0.005; // seconds to full level
  double decay = 0.3;    // time constant of the fall towards sustain
  double sustain = 1.0;
  double release = 0.1;  // seconds from the end of the note to silence
};

// How one instrument sounds.
struct SPatch {
  EWave wave = EWave::Saw;
  double pulseWidth = 0.25;
  // A second oscillator: its level, its pitch as a ratio and its detune in cents.
  EWave wave2 = EWave::Saw;
  double level2 = 0.0;
  double ratio2 = 1.0;
  double detune2 = 0.0;
  // Phase modulation by a sine at freq * fmRatio; the index falls with fmDecay seconds.
  double fmRatio = 0.0;
  double fmIndex = 0.0;
  double fmDecay = 1.0;
  double fmSustain = 0.0; // part of the index that stays
  // Low-pass filter: cutoff in Hz plus keyTrack times the note's frequency, raised by
  // filterEnv times the cutoff at the start of the note and falling with filterDecay seconds.
  bool filter = false;
  double cutoff = 2000.0;
  double keyTrack = 0.0;
  double filterEnv = 0.0;
  double filterDecay = 0.2;
  double resonance = 0.1; // 0..0.9
  SEnvelope amp;
  double vibratoCents = 0.0;
  double vibratoRate = 5.0;
  double vibratoDelay = 0.2;
  double drive = 0.0; // tanh saturation before the envelope
  double gain = 1.0;
  // A plucked string (Karplus-Strong) in place of the oscillators: brightness of the
  // excitation 0..1 and seconds to fall by 60 dB.
  bool pluck = false;
  double brightness = 0.6;
  double ringTime = 2.0;
};

// Adds one note to out: start and length (the time the key is held) in seconds.
void RenderNote(SynthBuffer& out, const SPatch& patch, double start, double length, double frequency,
                double velocity, std::uint64_t seed);

double MidiFrequency(double midi);

// Drums, each added to out at start seconds.
void RenderKick(SynthBuffer& out, double start, double velocity, double tone = 52.0, double decay = 0.32);
void RenderSnare(SynthBuffer& out, double start, double velocity, std::uint64_t seed, double tone = 190.0,
                 double decay = 0.16);
void RenderClap(SynthBuffer& out, double start, double velocity, std::uint64_t seed);
void RenderHat(SynthBuffer& out, double start, double velocity, std::uint64_t seed, double decay = 0.045);
void RenderCrash(SynthBuffer& out, double start, double velocity, std::uint64_t seed, double decay = 1.4);
void RenderShaker(SynthBuffer& out, double start, double velocity, std::uint64_t seed);
void RenderTom(SynthBuffer& out, double start, double velocity, double tone);

// Band-pass filtered noise whose centre moves from startHz through peakHz to endHz, loudest
// at the moment peakAt (0..1 of the length); for whooshes.
void RenderSweep(SynthBuffer& out, double start, double length, double startHz, double peakHz, double endHz,
                 double peakAt, std::uint64_t seed);

// A short bright click: a noise burst ringing at toneHz, with a low thump.
void RenderClick(SynthBuffer& out, double start, double velocity, double toneHz, std::uint64_t seed);

// In-place effects.
void ApplyEcho(SynthBuffer& buffer, double delaySeconds, double feedback, double mix);
SynthBuffer Reverb(const SynthBuffer& input, double roomSize, double damping);
void HighPass(SynthBuffer& buffer, double cutoffHz);
void LowPass(SynthBuffer& buffer, double cutoffHz);

// Scales to the given RMS, limits peaks softly below 1 and fades the ends.
void MasterAndFade(SynthBuffer& buffer, double targetRms, double fadeInSeconds, double fadeOutSeconds);

// 16-bit mono PCM WAV file bytes.
std::vector<std::uint8_t> EncodeWav(const SynthBuffer& buffer);
