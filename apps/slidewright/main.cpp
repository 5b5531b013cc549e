// slidewright: the desktop program. The four-step wizard in the main window makes an album of
// photographs, texts and sounds into a movie; "slidewright PROJECT" opens that project, and
// without one the quick album wizard opens when the settings ask for it (not with --no-wizard).
#include "UiScript.h"
#include "generate/Mp3Encoder.h"
#include "shell/MainFrame.h"
#include "shell/QtUserDialogs.h"
#include "shell/SlidewrightApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
// The argument as the bytes it was given in. Qt reads arguments as text, which puts another
// name (with replacement characters) in place of a file name that is not UTF-8.
std::string ArgumentBytes(int argc, char** argv, const QString& argument) {
  for (int i = 1; i < argc; ++i)
    if (QString::fromLocal8Bit(argv[i]) == argument)
      return argv[i];
  return argument.toStdString();
}
} // namespace

int main(int argc, char** argv) {
  // Chromium's sandbox (the preview's player) cannot run as root; the web engine then refuses
  // to start without this.
  if (::geteuid() == 0 && std::getenv("QTWEBENGINE_DISABLE_SANDBOX") == nullptr)
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Slidewright"));
  QApplication::setDesktopFileName(QStringLiteral("slidewright"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Makes albums of photographs, texts and sounds into movies."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("PROJECT"), QStringLiteral("the album to open (.sdw or .sda)"),
                               QStringLiteral("[PROJECT]"));
  const QCommandLineOption noWizard(
      QStringLiteral("no-wizard"),
      QStringLiteral("start with an empty album, without the quick album wizard the setting may open"));
  parser.addOption(noWizard);
  parser.process(application);
  const QStringList arguments = parser.positionalArguments();
  if (arguments.size() > 1) {
    std::fputs("slidewright: only one project can be opened\n", stderr);
    return 2;
  }
  const std::string project =
      arguments.isEmpty() ? std::string() : ArgumentBytes(argc, argv, arguments.front());

  InstallMp3Encoder();
  CQtUserDialogs dialogs;
  CSlidewrightApp app(dialogs);
  dialogs.SetParent(&app.Frame());
  const QStringList steps = CUiScript::StepsFromEnvironment();
  const bool wizard = !parser.isSet(noWizard);
  if (!app.Start(project, wizard ? CSlidewrightApp::EStartWizard::kAsSettingsSay
                                 : CSlidewrightApp::EStartWizard::kNever)) {
    std::fprintf(stderr, "slidewright: %s cannot be opened as a project\n", project.c_str());
    return 1;
  }
  CUiScript script(app.Frame(), steps);
  script.Start();
  return QApplication::exec();
}
