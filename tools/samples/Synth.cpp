/*
 * Synthesises notes, drum hits and noise sweeps sample by sample and turns the finished mix into
 * 16-bit mono WAV bytes. The Render functions add into a buffer the caller has already sized, so
 * sounds may overlap, and whatever falls past its end is dropped. No state is shared between
 * calls: oscillator phases, filters and random generators are locals, and noise comes from the
 * seed passed in. The echo, reverb and filter passes work on a whole buffer, so they affect just
 * what was rendered before them. MasterAndFade sets the loudness, and EncodeWav then quantises the
 * result.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDt = 1.0 / kSynthRate;

// Rounds to the nearest sample; zero and negative times become 0, which keeps the unsigned
// conversion from wrapping.
std::size_t ToSample(double seconds) {
  return seconds <= 0 ? 0 : static_cast<std::size_t>(std::lround(seconds * kSynthRate));
}

// Adds value at index when the index lies inside the buffer.
inline void Add(SynthBuffer& out, std::size_t index, double value) {
  if (index < out.size())
    out[index] += static_cast<float>(value);
}

// The correction that takes the step out of a naive saw or square (polyBLEP).
double Blep(double phase, double step) {
  // phase must lie in 0..1, and step is its advance per sample. Just after the wrap the correction
  // climbs from -1 to 0 over one step.
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1.0;
  }
  // Just before the wrap it climbs from 0 to 1. A saw therefore reaches 1 - 1 = 0 before the jump
  // and starts from -1 + 1 = 0 after it, so both sides meet.
  if (phase > 1.0 - step) {
    const double t = (phase - 1.0) / step;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Oscillator(EWave wave, double phase, double step, double pulseWidth) {
  switch (wave) {
  case EWave::Sine:
    return std::sin(2 * kPi * phase);
  // The triangle runs from -1 up to 1 and back with no jump, so it needs no Blep correction.
  case EWave::Triangle:
    return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
  case EWave::Saw:
    return 2 * phase - 1 - Blep(phase, step);
  case EWave::Square:
  case EWave::Pulse: {
    const double width = wave == EWave::Square ? 0.5 : pulseWidth;
    double value = phase < width ? 1.0 : -1.0;
    value += Blep(phase, step);
    // The falling edge sits at width, not at 0, so the phase is shifted to put that edge at the
    // wrap point, where Blep works. The sign is reversed because this step goes down.
    double shifted = phase - width;
    if (shifted < 0)
      shifted += 1.0;
    value -= Blep(shifted, step);
    // Takes out the mean of the pulse. With width 0.25 the wave is +1 for a quarter and -1 for the
    // rest, a mean of -0.5, so 0.5 is added back.
    return value - (2 * width - 1);
  }
  case EWave::Organ: {
    const double a = 2 * kPi * phase;
    return 0.6 * std::sin(a) + 0.35 * std::sin(2 * a) + 0.2 * std::sin(3 * a) + 0.12 * std::sin(4 * a) +
           0.08 * std::sin(6 * a);
  }
  }
  return 0.0;
}

// Computes the level of a held note directly from its age, with no running state. Attack and decay
// have a floor of 1 ms, which rules out division by zero. Both formulas give 1 at t = attack, so
// the curve has no jump there.
double EnvelopeLevel(const SEnvelope& envelope, double t) {
  const double attack = std::max(envelope.attack, 0.001);
  if (t < attack)
    return t / attack;
  return envelope.sustain + (1 - envelope.sustain) * std::exp(-(t - attack) / std::max(envelope.decay, 1e-3));
}

double Envelope(const SEnvelope& envelope, double t, double gate) {
  if (t < gate)
    return EnvelopeLevel(envelope, t);
  const double release = std::max(envelope.release, 0.005);
  const double r = (t - gate) / release;
  if (r >= 1)
    return 0.0;
  // The release starts from the level reached at the gate, so a note shorter than its attack
  // doesn't jump. With attack 0.1 and gate 0.05 that level is 0.5, and halfway through the release
  // it is 0.5 * 0.25 = 0.125.
  return EnvelopeLevel(envelope, gate) * (1 - r) * (1 - r);
}

// A state-variable filter (trapezoidal integration), for low-pass and band-pass.
class CStateFilter {
public:
  // Changes the coefficients but keeps the integrator state, so the cutoff can move while a sound
  // runs. It must be called before the first Process, since the initial zero coefficients give
  // silence.
  void Set(double cutoff, double resonance) {
    // The tangent below grows without limit towards half the sample rate, so the cutoff stops at
    // 0.45 of the rate.
    cutoff = std::clamp(cutoff, 20.0, 0.45 * kSynthRate);
    const double g = std::tan(kPi * cutoff / kSynthRate);
    // k is the damping: 2 at no resonance and 0.1 at the 0.95 limit. It stays above zero, so the
    // filter's ringing dies away.
    const double k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.95);
    m_a1 = 1 / (1 + g * (g + k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
  }
  // Returns the low-pass output; band() holds the band-pass one.
  double Process(double input) {
    const double v3 = input - m_ic2;
    const double v1 = m_a1 * m_ic1 + m_a2 * v3;
    const double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    // The integrators are updated last, because v1 and v2 both need the values left by the
    // previous sample.
    m_ic1 = 2 * v1 - m_ic1;
    m_ic2 = 2 * v2 - m_ic2;
    m_band = v1;
    return v2;
  }
  double Band() const { return m_band; }

private:
  double m_a1 = 0, m_a2 = 0, m_a3 = 0;
  double m_ic1 = 0, m_ic2 = 0;
  double m_band = 0;
};

// Plucked string made from a delay line one period long: a burst of noise circulates, and each
// pass averages and weakens it. frequency must be above zero.
void RenderPluck(SynthBuffer& out, const SPatch& patch, double start, double length, double frequency,
                 double velocity, std::uint64_t seed) {
  CSynthRandom random(seed);
  const double period = kSynthRate / frequency;
  // The read below reaches delay + 1 samples back, so the line has to be longer than the whole
  // period. The 4 extra slots also keep the unsigned index sums from going below zero.
  const std::size_t size = static_cast<std::size_t>(period) + 4;
  std::vector<double> line(size, 0.0);
  // The excitation: noise smoothed more for a darker string.
  const double smooth = 1.0 - std::clamp(patch.brightness, 0.05, 1.0);
  double previous = 0;
  for (std::size_t i = 0; i < size; ++i) {
    previous = smooth * previous + (1 - smooth) * random.Bipolar();
    line[i] = previous;
  }
  // A constant offset would pass the averaging in the loop untouched and fade by loss alone, so it
  // is removed from the excitation first.
  double mean = 0;
  for (double value : line)
    mean += value;
  mean /= static_cast<double>(size);
  for (double& value : line)
    value -= mean;
  // Loss per pass so that the string falls by 60 dB in ringTime.
  const double loss = std::pow(0.001, 1.0 / (patch.ringTime * frequency));
  const std::size_t first = ToSample(start);
  const std::size_t count = ToSample(length + patch.amp.release);
  const double fraction = period - std::floor(period);
  const std::size_t delay = static_cast<std::size_t>(std::floor(period));
  std::size_t write = 0;
  double last = 0;
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    // Read delay (and a fraction) samples back.
    const std::size_t readA = (write + size - delay) % size;
    const std::size_t readB = (write + size - delay - 1) % size;
    const double delayed = line[readA] * (1 - fraction) + line[readB] * fraction;
    // Averaging with the previous read is a gentle low-pass, so high harmonics die sooner than low
    // ones.
    const double value = loss * 0.5 * (delayed + last);
    last = delayed;
    line[write] = value;
    write = (write + 1) % size;
    const double t = static_cast<double>(i) * kDt;
    double level = velocity * patch.gain * Envelope(patch.amp, t, length);
    // Envelope and drive act on the output copy; the value kept in the line stays unshaped, or
    // they would build up with every pass.
    double sample = value;
    if (patch.drive > 0)
      sample = std::tanh(sample * patch.drive) / std::tanh(patch.drive);
    Add(out, first + i, sample * level);
  }
}

} // namespace

// A SplitMix64 step: the state moves by a fixed odd amount and the shifts and multiplications
// scramble a copy of it.
std::uint64_t CSynthRandom::Next() {
  std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double CSynthRandom::Uniform() {
  // Keeps the top 53 bits, as many as a double holds exactly, so the result can be 0 but never 1.
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

double CSynthRandom::Bipolar() {
  return 2 * Uniform() - 1;
}

int CSynthRandom::Below(int count) {
  // A count of zero or less gives 0 without drawing, so the sequence doesn't advance in that case.
  return count <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(count));
}

double MidiFrequency(double midi) {
  // Note 69 is 440 Hz and each 12 notes double it, so 57 gives 220 Hz. Fractional notes work too.
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Plays one note with up to two oscillators, then filter, drive and envelope, in that order.
// length is the time the note is held; the release is rendered after it.
void RenderNote(SynthBuffer& out, const SPatch& patch, double start, double length, double frequency,
                double velocity, std::uint64_t seed) {
  if (patch.pluck) {
    RenderPluck(out, patch, start, length, frequency, velocity, seed);
    return;
  }
  CSynthRandom random(seed);
  // Free-running oscillators start at a random phase, as analogue ones would.
  double phase = patch.wave == EWave::Sine || patch.fmIndex > 0 ? 0.0 : random.Uniform();
  double phase2 = random.Uniform();
  double phaseMod = 0;
  const double vibratoPhase = random.Uniform();
  CStateFilter filter;
  const std::size_t first = ToSample(start);
  const std::size_t count = ToSample(length + patch.amp.release);
  // detune2 is in cents, 1200 to the octave, and multiplies the plain ratio.
  const double ratio2 = patch.ratio2 * std::pow(2.0, patch.detune2 / 1200.0);
  const double driveNorm = patch.drive > 0 ? std::tanh(patch.drive) : 1.0;
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) * kDt;
    double f = frequency;
    if (patch.vibratoCents > 0 && t > patch.vibratoDelay) {
      // Vibrato fades in over 0.3 seconds after its delay: 20 cents is only 10 at 0.15 seconds in.
      const double depth = patch.vibratoCents * std::min(1.0, (t - patch.vibratoDelay) / 0.3);
      f *= std::pow(2.0, depth * std::sin(2 * kPi * (patch.vibratoRate * t + vibratoPhase)) / 1200.0);
    }
    const double step = f * kDt;
    double sample;
    if (patch.fmIndex > 0) {
      const double index = patch.fmIndex * (patch.fmSustain + (1 - patch.fmSustain) * std::exp(-t / patch.fmDecay));
      // The index is in radians, while phases here count cycles, hence the division by 2 pi.
      const double modulator = std::sin(2 * kPi * phaseMod) * index / (2 * kPi);
      double carrier = phase + modulator;
      // The modulator can push the phase below 0 or above 1; floor wraps both cases into the range
      // Oscillator expects.
      carrier -= std::floor(carrier);
      sample = Oscillator(patch.wave, carrier, step, patch.pulseWidth);
      phaseMod += step * patch.fmRatio;
      phaseMod -= std::floor(phaseMod);
    } else {
      sample = Oscillator(patch.wave, phase, step, patch.pulseWidth);
    }
    if (patch.level2 > 0) {
      // The second oscillator takes its step from the same f, so it follows the vibrato.
      sample += patch.level2 * Oscillator(patch.wave2, phase2, step * ratio2, patch.pulseWidth);
      phase2 += step * ratio2;
      phase2 -= std::floor(phase2);
    }
    phase += step;
    phase -= std::floor(phase);
    if (patch.filter) {
      // Recomputing the tangent every 16 samples saves work. Sample 0 is included, so the filter
      // is set before its first use.
      if (i % 16 == 0) {
        const double base = patch.cutoff + patch.keyTrack * frequency;
        // With cutoff 500, keyTrack 1, a 440 Hz note and filterEnv 2, the cutoff starts at 940 * 3
        // = 2820 Hz and falls towards 940.
        filter.Set(base * (1 + patch.filterEnv * std::exp(-t / patch.filterDecay)), patch.resonance);
      }
      sample = filter.Process(sample);
    }
    if (patch.drive > 0)
      sample = std::tanh(sample * patch.drive) / driveNorm;
    Add(out, first + i, sample * velocity * patch.gain * Envelope(patch.amp, t, length));
  }
}

void RenderKick(SynthBuffer& out, double start, double velocity, double tone, double decay) {
  const std::size_t first = ToSample(start);
  const std::size_t count = ToSample(decay * 4);
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * kDt;
    // The pitch drops from 3.2 times tone to tone. The phase is summed sample by sample because
    // multiplying a changing f by t would give the wrong pitch.
    const double f = tone + tone * 2.2 * std::exp(-t / 0.035);
    phase += f * kDt;
    const double body = std::sin(2 * kPi * phase) * std::exp(-t / decay);
    const double click = t < 0.004 ? (1 - t / 0.004) * 0.5 * std::sin(2 * kPi * 1800 * t) : 0.0;
    Add(out, first + i, velocity * std::tanh(1.6 * (body + click)));
  }
}

void RenderSnare(SynthBuffer& out, double start, double velocity, std::uint64_t seed, double tone, double decay) {
  CSynthRandom random(seed);
  CStateFilter filter;
  filter.Set(5200, 0.2);
  const std::size_t first = ToSample(start);
  const std::size_t count = ToSample(decay * 5);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * kDt;
    const double body = (std::sin(2 * kPi * tone * t) + 0.5 * std::sin(2 * kPi * tone * 1.75 * t)) *
                        std::exp(-t / 0.045) * 0.55;
    const double noise = random.Bipolar();
    const double low = filter.Process(noise);
    // Taking away 0.6 of the low-passed noise thins out its lower part without removing it.
    const double rattle = (noise - 0.6 * low) * std::exp(-t / decay) * 0.7;
    Add(out, first + i, velocity * (body + rattle));
  }
}

void RenderClap(SynthBuffer& out, double start, double velocity, std::uint64_t seed) {
  CSynthRandom random(seed);
  CStateFilter filter;
  filter.Set(1400, 0.5);
  const std::size_t first = ToSample(start);
  const std::size_t count = ToSample(0.35);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * kDt;
    // Three quick claps, then the room.
    double level = std::exp(-t / 0.09);
    // Each clap peaks at 1.2 and the larger of clap and tail wins, so the tail fills the gaps. At
    // 0.011 seconds the tail is about 0.885 and the second clap takes over with 1.2.
    for (double at : {0.0, 0.011, 0.022})
      if (t >= at && t < at + 0.011)
        level = std::max(level, std::exp(-(t - at) / 0.004) * 1.2);
    filter.Process(random.Bipolar());
    Add(out, first + i, velocity * 2.2 * filter.Band() * level);
  }
}

void RenderHat(SynthBuffer& out, double start, double velocity, std::uint64_t seed, double decay) {
  CSynthRandom random(seed);
  // Six detuned squares, like a metal plate, mixed with noise and kept above 6 kHz.
  static constexpr double kRatios[] = {1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523};
  // The sizes of phases and kRatios, the loop bound and the divisor 6 belong together; change them
  // as one.
  double phases[6] = {};
  CStateFilter band;
  band.Set(9000, 0.3);
  CStateFilter low;
  low.Set(6500, 0.0);
  const std::size_t first = ToSample(start);
  const std::size_t count = ToSample(decay * 6);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * kDt;
    double metal = 0;
    for (int k = 0; k < 6; ++k) {
      phases[k] += 320 * kRatios[k] * kDt;
      phases[k] -= std::floor(phases[k]);
      metal += phases[k] < 0.5 ? 1 : -1;
    }
    const double source = metal / 6 + 0.8 * random.Bipolar();
    const double high = source - low.Process(source);
    band.Process(high);
    Add(out, first + i, velocity * 0.9 * (0.6 * high + 0.6 * band.Band()) * std::exp(-t / decay));
  }
}

void RenderCrash(SynthBuffer& out, double start, double velocity, std::uint64_t seed, double decay) {
  CSynthRandom random(seed);
  CStateFilter low;
  low.Set(4000, 0.0);
  const std::size_t first = ToSample(start);
  const std::size_t count = ToSample(decay * 4);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * kDt;
    const double noise = random.Bipolar();
    const double high = noise - low.Process(noise);
    // A 2 ms ramp lets the noise start from zero without a click.
    const double attack = std::min(1.0, t / 0.002);
    Add(out, first + i, velocity * 0.55 * high * attack * std::exp(-t / decay));
  }
}

void RenderShaker(SynthBuffer& out, double start, double velocity, std::uint64_t seed) {
  CSynthRandom random(seed);
  CStateFilter band;
  band.Set(6000, 0.4);
  const std::size_t first = ToSample(start);
  const std::size_t count = ToSample(0.12);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * kDt;
    // Both pieces equal 1 at 0.02 seconds, so the swell runs into the fall without a step.
    const double shape = t < 0.02 ? t / 0.02 : std::exp(-(t - 0.02) / 0.025);
    band.Process(random.Bipolar());
    Add(out, first + i, velocity * 0.9 * band.Band() * shape);
  }
}

void RenderTom(SynthBuffer& out, double start, double velocity, double tone) {
  const std::size_t first = ToSample(start);
  const std::size_t count = ToSample(0.6);
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * kDt;
    phase += tone * (1 + 0.5 * std::exp(-t / 0.05)) * kDt;
    Add(out, first + i, velocity * 0.8 * std::sin(2 * kPi * phase) * std::exp(-t / 0.18));
  }
}

// Filters noise through two moving bands. The three frequencies must be above zero, since their
// ratios feed pow.
void RenderSweep(SynthBuffer& out, double start, double length, double startHz, double peakHz, double endHz,
                 double peakAt, std::uint64_t seed) {
  CSynthRandom random(seed);
  CStateFilter first;
  CStateFilter second;
  const std::size_t begin = ToSample(start);
  const std::size_t count = ToSample(length);
  for (std::size_t i = 0; i < count; ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(count);
    double centre;
    double level;
    // A peakAt of 0 skips this branch and a peakAt of 1 skips the other, so neither divides by
    // zero. Both give peakHz and full level where they meet.
    if (u < peakAt) {
      const double v = u / peakAt;
      // The centre moves by equal ratios in equal times: from 200 to 3200 Hz it passes 800
      // halfway.
      centre = startHz * std::pow(peakHz / startHz, v);
      level = v * v * (3 - 2 * v);
    } else {
      const double v = (u - peakAt) / (1 - peakAt);
      centre = peakHz * std::pow(endHz / peakHz, v);
      level = (1 - v) * (1 - v);
    }
    if (i % 8 == 0) {
      first.Set(centre, 0.55);
      second.Set(centre * 1.6, 0.3);
    }
    const double noise = random.Bipolar();
    first.Process(noise);
    second.Process(noise);
    Add(out, begin + i, level * (1.4 * first.Band() + 0.5 * second.Band()));
  }
}

void RenderClick(SynthBuffer& out, double start, double velocity, double toneHz, std::uint64_t seed) {
  CSynthRandom random(seed);
  CStateFilter ring;
  ring.Set(toneHz, 0.85);
  const std::size_t first = ToSample(start);
  const std::size_t count = ToSample(0.08);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * kDt;
    // Both branches draw one random number per sample: a 1.5 ms burst, then a faint residue that
    // keeps feeding the ring filter.
    const double burst = t < 0.0015 ? random.Bipolar() * (1 - t / 0.0015) : random.Bipolar() * 0.05 * std::exp(-t / 0.01);
    ring.Process(burst);
    const double thump = std::sin(2 * kPi * 140 * t) * std::exp(-t / 0.012) * 0.6;
    Add(out, first + i, velocity * (burst * 0.8 + ring.Band() * 1.5 * std::exp(-t / 0.015) + thump));
  }
}

// Adds repeats in place. The buffer keeps its length, so repeats beyond its end are lost. Keep
// feedback below 1 in size so that they die out.
void ApplyEcho(SynthBuffer& buffer, double delaySeconds, double feedback, double mix) {
  const std::size_t delay = ToSample(delaySeconds);
  // With no delay, wet[i - delay] would be the very element being computed.
  if (delay == 0)
    return;
  SynthBuffer wet(buffer.size(), 0.0f);
  double smoothed = 0;
  for (std::size_t i = delay; i < buffer.size(); ++i) {
    // The repeats lose their top end, as a tape echo does.
    smoothed += 0.35 * (buffer[i - delay] + feedback * wet[i - delay] - smoothed);
    wet[i] = static_cast<float>(smoothed);
  }
  // Mixing waits until wet is complete; doing it in the loop above would feed the mixed echo back
  // in as new input.
  for (std::size_t i = 0; i < buffer.size(); ++i)
    buffer[i] += static_cast<float>(mix * wet[i]);
}

// Returns only the reverberated signal, as long as the input, and leaves the dry mix to the
// caller. damping should lie in 0..1.
SynthBuffer Reverb(const SynthBuffer& input, double roomSize, double damping) {
  // Parallel damped combs, then series all-passes.
  static constexpr std::size_t kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr std::size_t kAllPasses[] = {556, 441, 341, 225};
  SynthBuffer output(input.size(), 0.0f);
  // Gives 0.7 to 0.98, always below 1, so the combs decay.
  const double feedback = 0.7 + 0.28 * std::clamp(roomSize, 0.0, 1.0);
  for (std::size_t length : kCombs) {
    std::vector<double> line(length, 0.0);
    double store = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
      const double delayed = line[at];
      // A one-pole low-pass inside the loop: higher damping makes treble fade faster than bass on
      // each trip.
      store = delayed * (1 - damping) + store * damping;
      line[at] = input[i] * 0.015 + store * feedback;
      at = (at + 1) % length;
      output[i] += static_cast<float>(delayed);
    }
  }
  for (std::size_t length : kAllPasses) {
    std::vector<double> line(length, 0.0);
    std::size_t at = 0;
    for (float& sample : output) {
      const double delayed = line[at];
      // The line must take the incoming sample before the next statement overwrites it. Each stage
      // works on the output of the one before.
      line[at] = sample + delayed * 0.5;
      sample = static_cast<float>(delayed - sample);
      at = (at + 1) % length;
    }
  }
  return output;
}

void HighPass(SynthBuffer& buffer, double cutoffHz) {
  const double a = std::exp(-2 * kPi * cutoffHz * kDt);
  double low = 0;
  for (float& sample : buffer) {
    // Tracks the slow part of the signal, which the next line subtracts. A cutoff of 0 makes a
    // equal 1, so low stays 0 and the buffer passes unchanged.
    low = a * low + (1 - a) * sample;
    sample = static_cast<float>(sample - low);
  }
}

void LowPass(SynthBuffer& buffer, double cutoffHz) {
  const double a = std::exp(-2 * kPi * cutoffHz * kDt);
  double low = 0;
  for (float& sample : buffer) {
    low = a * low + (1 - a) * sample;
    sample = static_cast<float>(low);
  }
}

void MasterAndFade(SynthBuffer& buffer, double targetRms, double fadeInSeconds, double fadeOutSeconds) {
  double sum = 0;
  for (float sample : buffer)
    sum += static_cast<double>(sample) * sample;
  const double rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(buffer.size(), 1)));
  // A silent buffer keeps a gain of 1 instead of dividing by zero. The limiting and fades come
  // afterwards, so the final RMS can end below the target.
  const double gain = rms > 0 ? targetRms / rms : 1.0;
  // Linear below the knee, then a tanh curve that never reaches full scale.
  constexpr double kKnee = 0.6;
  constexpr double kRoom = 0.36;
  const std::size_t fadeIn = ToSample(fadeInSeconds);
  const std::size_t fadeOut = ToSample(fadeOutSeconds);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    double value = buffer[i] * gain;
    const double magnitude = std::abs(value);
    // The curve meets the straight part with the same slope and levels off at 0.6 + 0.36 = 0.96. A
    // magnitude of 0.96 comes out near 0.87.
    if (magnitude > kKnee)
      value = std::copysign(kKnee + kRoom * std::tanh((magnitude - kKnee) / kRoom), value);
    if (i < fadeIn)
      value *= static_cast<double>(i) / static_cast<double>(fadeIn);
    // left runs down to 1 at the last sample. Because it is never 0, a fade-out of 0 samples skips
    // the division below.
    const std::size_t left = buffer.size() - i;
    if (left <= fadeOut)
      value *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(left) / static_cast<double>(fadeOut));
    buffer[i] = static_cast<float>(value);
  }
}

std::vector<std::uint8_t> EncodeWav(const SynthBuffer& buffer) {
  std::vector<std::uint8_t> bytes;
  // WAV fields are little-endian, so the lowest byte goes first whatever the host's byte order.
  const auto put32 = [&](std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  const auto put16 = [&](std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  const auto tag = [&](const char* text) {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<std::uint8_t>(text[i]));
  };
  const auto dataBytes = static_cast<std::uint32_t>(buffer.size() * 2);
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36. For 1000 samples it is 2036 in a file of 2044 bytes.
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1); // PCM
  put16(1); // mono
  put32(kSynthRate);
  // Bytes per second, then bytes per sample frame, then bits per sample; all three must change
  // together with the sample format.
  put32(kSynthRate * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(dataBytes);
  for (float sample : buffer) {
    // Scaling by 32767 keeps both signs symmetric: -1.0 becomes -32767, stored as the bytes 01 80.
    const long value = std::lround(std::clamp(static_cast<double>(sample), -1.0, 1.0) * 32767.0);
    put16(static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))));
  }
  return bytes;
}
