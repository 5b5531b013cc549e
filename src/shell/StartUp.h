#pragma once

#include <string_view>

// Whether the quick album wizard opens over the main window at start-up: only for a new album
// (no project named on the command line), unless the command line said --no-wizard
// (wizardAllowed false), and when the setting "ShowWizard" asks for it (any value but 0).
bool OpensWizardAtStart(std::string_view projectPath, bool wizardAllowed, int showWizardSetting);
