#pragma once

#include <functional>

class CSDAObject;

// A source of random values 0..32767 for the random effect presets.
using EffectRandom = std::function<int()>;

// A generator seeded from the clock's tick count at the moment it is made.
EffectRandom MakeSeededEffectRandom();

// The effect word of a preset of the album styles: phase 0 for an object entering its page,
// 2 for one leaving it. Presets 0-4 are fixed (fade, or a long move from or to the object's
// place); 5-8 draw four values from random, in order, for sizing, moving, spin and fade. Any
// other phase or preset gives 0.
int EffectPresetWord(int phase, int preset, const EffectRandom& random);

// Centres the picture object at no offset and gives it the preset's effect. Without a random
// source a freshly seeded one is used for this call.
void ApplyEffectPreset(CSDAObject* object, int phase, int preset, const EffectRandom& random = {});
