#pragma once

#include "model/ProjectEdit.h"

#include <functional>
#include <memory>
#include <vector>

class CSDAData;

// One step of a sequential edit: made from the project as the steps before it left it, so
// that one command can add two pictures (each taking the next resource id), or read a sound
// and then give its page the sound's length. A step that returns null changes nothing.
using CEditStep = std::function<std::unique_ptr<CProjectEdit>(const CSDAData& data)>;

// The steps applied in order as one edit. Applying it hands back the exact inverse of what
// the steps did (their inverses in the reverse order), and applying that redoes them as they
// were. change is what the edit tells before it is applied (an undo stack asks first): the
// caller names what the steps may change.
std::unique_ptr<CProjectEdit> SequentialEdit(CProjectChange change, std::vector<CEditStep> steps);
