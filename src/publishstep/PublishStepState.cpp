/*
 * Maps a publish step state to one complete row of control permissions, in the struct's field
 * order; a value outside the enum falls through to the member defaults.
 */
#include "publishstep/PublishStepState.h"

CPublishStepControls PublishStepControls(EPublishStepState state) {
  constexpr int kBackAndNext = 3;
  switch (state) {
  case EPublishStepState::kMeasuring:
    return {false, false, true, 0, false, false};
  case EPublishStepState::kReady:
    return {true, false, true, kBackAndNext, true, true};
  case EPublishStepState::kNoMovie:
    return {false, false, true, kBackAndNext, true, true};
  case EPublishStepState::kPublishing:
    return {false, true, false, 0, false, false};
  }
  return {};
}
