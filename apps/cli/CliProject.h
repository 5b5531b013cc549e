#pragma once

#include <string>
#include <string_view>

class CSDAData;

// While alive: the MP3 encoder is installed and the writer's and encoder's errors are printed
// as warnings of the command ("slidewright-cli generate: warning: ...").
class CCliMediaScope {
public:
  explicit CCliMediaScope(std::string command);
  CCliMediaScope(const CCliMediaScope&) = delete;
  CCliMediaScope& operator=(const CCliMediaScope&) = delete;
  ~CCliMediaScope();
};

// Loads the project file; when it cannot be opened or is not a project, says so on stderr
// (prefixed by the command) and returns false.
bool LoadCliProject(std::string_view command, const std::string& path, CSDAData& data);
