#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable for its lifetime and puts back what was there before.
class CScopedEnv {
public:
  CScopedEnv(std::string name, const std::string& value) : m_strName(std::move(name)) {
    if (const char* old = std::getenv(m_strName.c_str()))
      m_previous = old;
    ::setenv(m_strName.c_str(), value.c_str(), 1);
  }
  CScopedEnv(const CScopedEnv&) = delete;
  CScopedEnv& operator=(const CScopedEnv&) = delete;
  ~CScopedEnv() {
    if (m_previous)
      ::setenv(m_strName.c_str(), m_previous->c_str(), 1);
    else
      ::unsetenv(m_strName.c_str());
  }

private:
  std::string m_strName;
  std::optional<std::string> m_previous;
};
