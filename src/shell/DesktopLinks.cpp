/*
 * Finds addresses and version texts for the help and about commands, and hands pages to the
 * desktop's browser.
 */
#include "shell/DesktopLinks.h"

#include <QProcess>
#include <QStringList>
#include <QUrl>

void OpenWebPage(const std::string& address) {
  if (address.empty())
    return;
  QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{QString::fromStdString(address)});
}

std::string HelpContentsAddress(const std::string& programPath) {
  if (programPath.empty())
    return {};
  return QUrl::fromLocalFile(QString::fromStdString(programPath + "/help/index.html"))
      .toString()
      .toStdString();
}

std::string EncoderVersionOf(std::string_view versionText) {
  // Only the first line is searched; without a line break that is the whole text. The version ends
  // at the next blank, or at the end of the line.
  const std::string_view line = versionText.substr(0, versionText.find('\n'));
  constexpr std::string_view kWord = "version ";
  const std::size_t at = line.find(kWord);
  if (at == std::string_view::npos)
    return {};
  std::string_view rest = line.substr(at + kWord.size());
  rest = rest.substr(0, rest.find_first_of(" \t\r"));
  return std::string(rest);
}
