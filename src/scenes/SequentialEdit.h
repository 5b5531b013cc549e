#pragma once

#include "model/ProjectEdit.h"

#include <functional>
#include <memory>
#include <vector>

// Builds each part of an edit from the project as the parts before it left it, so that one
// command can add two pictures (each taking the next resource id), or read a sound and then
// give its page the sound's length. Each step returns the edit to apply (null: nothing).
using CEditStep = std::function<std::unique_ptr<CProjectEdit>(const CSDAData& data)>;

// The steps applied in order as one edit; undone in the reverse order. change is what the
// edit tells before it is applied (an undo stack asks first): the caller names what the steps
// may change.
std::unique_ptr<CProjectEdit> SequentialEdit(CProjectChange change, std::vector<CEditStep> steps);
