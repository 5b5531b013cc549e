/*
 * Lists, reads and writes the program's settings through CRegistrySettings. RunSettings picks the
 * subcommand and passes on the remaining arguments; get and set look the name up in the settings
 * table first, so a name outside it is never read or written. The value's kind in that table
 * decides between number and string. Wrong usage and a refused number return kCliUsage; an unknown
 * name or a failed write returns kCliFailed.
 */
#include "CliCommand.h"
#include "platform/IniFile.h"
#include "platform/RegistrySettings.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

namespace {
constexpr const char* kName = "slidewright-cli settings";

// What the program reads: numbers as numbers (-1 when missing or not a number), strings as
// they are.
std::string ReadValue(const CRegistrySettings& settings, const CRegistrySettings::SValue& value) {
  if (value.m_kind == CRegistrySettings::kNumber)
    return std::to_string(settings.ReadDword(value.m_strName));
  return settings.ReadString(value.m_strName);
}

const CRegistrySettings::SValue* FindOrComplain(std::string_view name) {
  const CRegistrySettings::SValue* value = CRegistrySettings::FindValue(name);
  // Reports the unknown name itself, so callers only have to return on null.
  if (!value)
    std::cerr << kName << ": unknown setting '" << name << "' (see 'settings list')\n";
  return value;
}

int RunList(std::span<const std::string_view> args) {
  if (!args.empty()) {
    std::cerr << kName << " list: takes no arguments\n";
    return kCliUsage;
  }
  const CRegistrySettings settings;
  // Here the value is escaped, while get prints it as it is.
  for (const CRegistrySettings::SValue& value : CRegistrySettings::GetValueTable())
    std::cout << value.m_strName << "=" << CIniFile::Escape(ReadValue(settings, value)) << "\n";
  return kCliOk;
}

int RunGet(std::span<const std::string_view> args) {
  if (args.size() != 1) {
    std::cerr << kName << " get: expects exactly one setting name (see --help)\n";
    return kCliUsage;
  }
  const CRegistrySettings::SValue* value = FindOrComplain(args[0]);
  if (!value)
    return kCliFailed;
  std::cout << ReadValue(CRegistrySettings(), *value) << "\n";
  return kCliOk;
}

int RunSet(std::span<const std::string_view> args) {
  if (args.size() != 2) {
    std::cerr << kName << " set: expects a setting name and a value (see --help)\n";
    return kCliUsage;
  }
  const CRegistrySettings::SValue* value = FindOrComplain(args[0]);
  if (!value)
    return kCliFailed;
  CRegistrySettings settings;
  int error = 0;
  if (value->m_kind == CRegistrySettings::kNumber) {
    const std::string_view text = args[1];
    long long number = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole argument has to be a number: for "24k" parsing stops at "k", and for an empty one
    // it fails. Reading into a long long lets a number too large for 32 bits reach the range
    // check, and the cast below happens only after that check.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() ||
        !CRegistrySettings::IsAcceptedNumber(*value, number)) {
      std::cerr << kName << " set: bad value '" << text << "' for " << value->m_strName << " (expected ";
      // This setting takes a set of values and not a range, so it needs its own text.
      if (value->m_strName == "BitRate")
        std::cerr << "16, 24, 32, 64, 96 or 128";
      else
        std::cerr << "a whole number " << value->m_nMin << ".." << value->m_nMax;
      std::cerr << ")\n";
      return kCliUsage;
    }
    error = settings.WriteDword(value->m_strName, static_cast<std::int32_t>(number));
  } else {
    error = settings.WriteString(value->m_strName, args[1]);
  }
  // Both writers give 0 or a system error number.
  if (error != 0) {
    std::cerr << kName << " set: cannot write " << settings.GetFilePath() << ": " << std::strerror(error)
              << "\n";
    return kCliFailed;
  }
  return kCliOk;
}
} // namespace

int RunSettings(std::span<const std::string_view> args) {
  if (args.empty()) {
    std::cerr << kName << ": missing subcommand: list, get or set (see --help)\n";
    return kCliUsage;
  }
  if (args[0] == "list")
    return RunList(args.subspan(1));
  if (args[0] == "get")
    return RunGet(args.subspan(1));
  if (args[0] == "set")
    return RunSet(args.subspan(1));
  std::cerr << kName << ": unknown subcommand '" << args[0] << "' (expected list, get or set)\n";
  return kCliUsage;
}
