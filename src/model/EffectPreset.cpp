#include "model/EffectPreset.h"

#include "model/SDAObject.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>

namespace {

constexpr int kRandomMax = 32767;

// Fixed words of presets 0-4: entering, leaving.
constexpr int kFixedPresets[5][2] = {
    {8192, 16384}, // fade in / fade out
    {784, 272},    // left to right, long: ends at / starts at its place
    {800, 288},    // right to left
    {832, 320},    // down
    {816, 304},    // up
};

// m scaled by r / 32767, truncated: 0..m-1, and m only for the top value.
int Scaled(int m, int r) {
  return m * std::clamp(r, 0, kRandomMax) / kRandomMax;
}

int RandomWord(bool entering, const EffectRandom& random) {
  const int r1 = random();
  const int r2 = random();
  const int r3 = random();
  random(); // drawn for the fade, which is fixed by the phase
  const int sizing = Scaled(2, r1);
  const int sizingRef = entering ? 1 : 0;
  const int moving = Scaled(5, r2);
  const int distance = 2;
  const int positionRef = entering ? 1 : 0;
  const int spin = Scaled(3, r3);
  const int fade = entering ? 1 : 2;
  return (sizing & 3) | (sizingRef & 3) << 2 | (moving & 7) << 4 | (distance & 3) << 7 |
         (positionRef & 3) << 9 | (spin & 3) << 11 | (fade & 3) << 13;
}

} // namespace

EffectRandom MakeSeededEffectRandom() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
  auto state = std::make_shared<std::uint32_t>(
      static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(ticks).count()));
  return [state] {
    *state = *state * 214013u + 2531011u;
    return static_cast<int>(*state >> 16 & 0x7FFFu);
  };
}

int EffectPresetWord(int phase, int preset, const EffectRandom& random) {
  if ((phase != 0 && phase != 2) || preset < 0 || preset > 8)
    return 0;
  const bool entering = phase == 0;
  if (preset <= 4)
    return kFixedPresets[preset][entering ? 0 : 1];
  if (random)
    return RandomWord(entering, random);
  return RandomWord(entering, MakeSeededEffectRandom());
}

void ApplyEffectPreset(CSDAObject* object, int phase, int preset, const EffectRandom& random) {
  if (!object)
    return;
  object->m_nX = 0;
  object->m_nY = 0;
  object->m_nKind = CSDAObject::kPicture;
  object->m_nHAlign = 1;
  object->m_nVAlign = 1;
  object->UnpackEffects(EffectPresetWord(phase, preset, random));
}
