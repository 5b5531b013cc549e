#pragma once

#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "model/ProjectFile.h"
#include "model/WizardDoc.h"
#include "platform/RegistrySettings.h"
#include "scenes/ObjectClipboard.h"

#include <cstdint>
#include <string>
#include <vector>

// A new project of ten pages with settings of its own, and files to put in it.
struct CSceneProject {
  CTempDir m_dir;
  CScriptedDialogs m_dialogs;
  CWizardDoc m_doc{m_dialogs, nullptr, CRegistrySettings(m_dir.Path("settings.ini"))};
  CObjectClipboard m_clipboard;

  CSceneProject() { m_dialogs.m_answer = IUserDialogs::EAnswer::kYes; }

  CSDAData& Data() { return m_doc.GetData(); }
  // A mono WAV of that many milliseconds at 8000 Hz.
  std::string Sound(const std::string& name, int milliseconds) {
    const std::string path = m_dir.Path(name);
    WriteTestFile(path, MakeTestWav(8000, 1, milliseconds * 8));
    return path;
  }
  std::string Photo(const std::string& name, int width, int height) {
    static const std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    const std::string path = m_dir.Path(name);
    WriteTestFile(path, MakeTestJpeg(width, height, kQuarters));
    return path;
  }
};
