#pragma once

#include "ScopedEnv.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <string>
#include <vector>

// The dialogs of the desktop tests.
using CTestDialogs = CScriptedDialogs;

// Each test with a settings file of its own.
struct CDesktopEnvironment {
  CTempDir m_dir;
  CScopedEnv m_config{"SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")};
  std::string SettingsFile() const { return m_dir.Path("settings.ini"); }
};
