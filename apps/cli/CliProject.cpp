#include "CliProject.h"

#include "generate/Mp3Encoder.h"
#include "model/ProjectFile.h"
#include "swf/SwfDiagnostics.h"

#include <iostream>

CCliMediaScope::CCliMediaScope(std::string command) {
  InstallMp3Encoder();
  SetSwfDiagnosticHandler([command = std::move(command)](ESwfDiagnostic kind, std::string_view, std::string_view text) {
    if (kind == ESwfDiagnostic::Error)
      std::cerr << command << ": warning: " << text << "\n";
  });
}

CCliMediaScope::~CCliMediaScope() {
  SetSwfDiagnosticHandler({});
}

bool LoadCliProject(std::string_view command, const std::string& path, CSDAData& data) {
  const int loaded = LoadProject(path, data);
  if (loaded == 1)
    return true;
  std::cerr << command << ": " << path
            << (loaded == 0 ? ": cannot open the file\n" : " is not a Slidewright project file, or it is damaged\n");
  return false;
}
