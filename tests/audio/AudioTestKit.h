#pragma once

// What the audio device and dialog tests share: the scripted dialogs and waiting on the
// event loop.
#include "ScriptedDialogs.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>
