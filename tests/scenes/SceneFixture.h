#pragma once

#include "TempDir.h"
#include "TestJpeg.h"
#include "TestWav.h"
#include "model/ProjectFile.h"
#include "model/WizardDoc.h"
#include "platform/RegistrySettings.h"
#include "platform/UserDialogs.h"
#include "scenes/ObjectClipboard.h"

#include <cstdint>
#include <string>
#include <vector>

// Dialogs that answer as the test says and keep what they showed.
class CSceneDialogs : public IUserDialogs {
public:
  void ShowMessage(std::string_view caption, std::string_view text, EIcon) override {
    m_messages.push_back(std::string(caption) + ": " + std::string(text));
  }
  EAnswer AskYesNoCancel(std::string_view, std::string_view text) override {
    m_questions.emplace_back(text);
    return m_answer;
  }
  bool ChooseSaveFile(std::string_view, std::string&) override { return false; }

  std::vector<std::string> m_messages;
  std::vector<std::string> m_questions;
  EAnswer m_answer = EAnswer::kYes;
};

// A new project of ten pages with settings of its own, and files to put in it.
struct CSceneProject {
  CTempDir m_dir;
  CSceneDialogs m_dialogs;
  CWizardDoc m_doc{m_dialogs, nullptr, CRegistrySettings(m_dir.Path("settings.ini"))};
  CObjectClipboard m_clipboard;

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
