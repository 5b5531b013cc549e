// slidewright: the desktop program. The four-step wizard in the main window makes an album of
// photographs, texts and sounds into a movie; "slidewright PROJECT" opens that project.
#include "UiScript.h"
#include "generate/Mp3Encoder.h"
#include "shell/MainFrame.h"
#include "shell/QtUserDialogs.h"
#include "shell/SlidewrightApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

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
  parser.process(application);
  const QStringList arguments = parser.positionalArguments();
  if (arguments.size() > 1) {
    std::fputs("slidewright: only one project can be opened\n", stderr);
    return 2;
  }

  InstallMp3Encoder();
  CQtUserDialogs dialogs;
  CSlidewrightApp app(dialogs);
  dialogs.SetParent(&app.Frame());
  if (!app.Start(arguments.isEmpty() ? std::string() : arguments.front().toStdString())) {
    std::fprintf(stderr, "slidewright: %s cannot be opened as a project\n", qPrintable(arguments.front()));
    return 1;
  }
  CUiScript script(app.Frame(), CUiScript::StepsFromEnvironment());
  script.Start();
  return QApplication::exec();
}
