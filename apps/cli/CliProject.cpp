#include "CliProject.h"

#include "generate/Mp3Encoder.h"
#include "model/LegacyProject.h"
#include "model/ProjectFile.h"
#include "platform/FileIo.h"
#include "swf/SwfDiagnostics.h"

#include <cerrno>
#include <cstring>
#include <iostream>

CCliMediaScope::CCliMediaScope(std::string command) {
  InstallMp3Encoder();
  SetSwfDiagnosticHandler(
      [command = std::move(command)](ESwfDiagnostic kind, std::string_view, std::string_view text) {
        if (kind == ESwfDiagnostic::Error)
          std::cerr << command << ": warning: " << text << "\n";
      });
}

CCliMediaScope::~CCliMediaScope() {
  SetSwfDiagnosticHandler({});
}

bool LoadCliProject(std::string_view command, const std::string& path, CSDAData& data, bool keepOldForm) {
  errno = 0;
  const int loaded = keepOldForm ? LoadProject(path, data) : LoadAndConvertProject(path, data);
  const int code = errno;
  if (loaded == 1)
    return true;
  std::cerr << command << ": " << path;
  if (loaded == 0)
    std::cerr << ": cannot open" << (code != 0 ? " (" + FileErrorText(code) + ")" : "") << "\n";
  else
    std::cerr << " is not a Slidewright project file, or it is damaged\n";
  return false;
}

void CCliDialogs::ShowMessage(std::string_view caption, std::string_view text, EIcon) {
  std::cerr << m_strCommand << ": ";
  if (m_bCaption)
    std::cerr << caption << ": ";
  std::cerr << text << "\n";
}
