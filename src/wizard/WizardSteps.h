#pragma once

// The wizard's four step pages, each in a file of its own.
#include "wizard/FlashWizardDone.h"
#include "wizard/FlashWizardFrameInfo.h"
#include "wizard/FlashWizardPublish.h"
#include "wizard/SlidewrightWelcome.h"
