/*
 * Steps back by adding kPaneCount - 1, so the remainder stays non-negative.
 */
#include "explorer/PaneOrder.h"

int NextPane(int nCurrent, bool bBackwards) {
  if (nCurrent < 0 || nCurrent >= kPaneCount)
    return bBackwards ? kPaneCount - 1 : 0;
  return (nCurrent + (bBackwards ? kPaneCount - 1 : 1)) % kPaneCount;
}
