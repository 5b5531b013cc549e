// slidewright-player: plays a movie in a window the size of its stage. Given no movie, it
// plays the one appended to its own executable file, which makes a copy of it with a movie
// appended a projector: a single file that plays its movie wherever it is copied.
#include "publish/ProjectorFile.h"
#include "shell/ShockwaveFlash.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Serves both --help, on standard output, and mistakes, on standard error after the message.
constexpr char kUsage[] =
    "usage: slidewright-player [MOVIE.swf] [--screenshot OUT.png [--after MS]]\n"
    "\n"
    "Plays MOVIE.swf in a window the size of its stage. Without MOVIE.swf, plays the movie\n"
    "appended to this program's own file (a projector). Escape or closing the window quits.\n"
    "\n"
    "  --screenshot OUT.png  once the movie plays, wait MS milliseconds, save what the window\n"
    "                        shows as a PNG, print the window's title and size as JSON, quit\n"
    "  --after MS            the wait before the screenshot (default 1000)\n"
    "  --help                this text\n";

// How long a screenshot run may wait for the movie to start before it gives up.
constexpr int kScreenshotLoadLimitMs = 90000;

// An empty movie path means the movie appended to the program is played; an empty screenshot path
// means an interactive run.
struct COptions {
  std::string m_strMovie;
  std::string m_strScreenshot;
  int m_nAfterMs = 1000;
};

// Parses the command line; exits with the usage on --help (0) or a mistake (2).
COptions ParseOptions(int argc, char** argv) {
  COptions options;
  // Ends the process and never returns, which the parser relies on: after a missing value it would
  // otherwise read past the last argument.
  auto fail = [](const std::string& message) {
    std::fprintf(stderr, "slidewright-player: %s\n%s", message.c_str(), kUsage);
    std::exit(2);
  };
  // Needed because a given "--after 1000" looks the same as the default in the options.
  bool afterGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (arg == "--screenshot" || arg == "--after") {
      if (i + 1 >= argc)
        fail(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--screenshot") {
        options.m_strScreenshot = value;
      } else {
        char* end = nullptr;
        const long ms = std::strtol(value.c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so "1500ms" leaves end at the "m" and
        // is refused. An empty value would pass that test, hence its own check. A number too large
        // for long comes back as the largest long and fails the limit of 3600000, one hour.
        if (value.empty() || *end != '\0' || ms < 0 || ms > 3600000)
          fail("--after needs a number of milliseconds, got \"" + value + "\"");
        options.m_nAfterMs = static_cast<int>(ms);
        afterGiven = true;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not get here; it is taken as a movie's file name.
      fail("unknown option " + arg);
    } else if (!options.m_strMovie.empty()) {
      fail("only one movie can be played");
    } else {
      options.m_strMovie = arg;
    }
  }
  if (afterGiven && options.m_strScreenshot.empty())
    fail("--after goes with --screenshot");
  return options;
}

// Reading to the end of the file is the normal finish, so only bad(), a real read error, counts as
// failure. An empty file succeeds with no bytes.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The running program's own file.
std::string OwnExecutable() {
  std::vector<char> buffer(4096);
  // readlink writes no terminating zero and returns the length, so the string is built from that
  // length. When it fails, the link itself is returned, which still opens the running program.
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0)
    return "/proc/self/exe";
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// Closes the application on Escape, wherever the focus is (the web view takes the keys).
class CEscapeQuits : public QObject {
protected:
  // Installed on the application object, so it sees events before the widget they are meant for.
  // Returning true swallows the Escape key press; everything else goes on as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      QApplication::closeAllWindows();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Reports a problem and returns the status for main to pass on. The message box needs a
// QApplication and waits for a click, so it is left out of screenshot runs, which may have nobody
// watching.
int Fail(bool showBox, const QString& title, const std::string& message) {
  std::fprintf(stderr, "slidewright-player: %s\n", message.c_str());
  if (showBox)
    QMessageBox::critical(nullptr, title, QString::fromStdString(message));
  return 1;
}

// What the window shows: the web view's pixels.
QImage GrabView(CShockwaveFlash& player) {
  return player.View()->grab().toImage();
}
} // namespace

int main(int argc, char** argv) {
  const COptions options = ParseOptions(argc, argv);
  // Chromium's sandbox cannot run as root; the web engine then refuses to start without this.
  if (::geteuid() == 0 && std::getenv("QTWEBENGINE_DISABLE_SANDBOX") == nullptr)
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  const bool interactive = options.m_strScreenshot.empty();

  // Find the movie before any window appears.
  std::vector<std::uint8_t> movie;
  std::string title;
  // A failure found before the QApplication exists is kept here and reported once a message box
  // can be shown.
  std::string problem;
  if (!options.m_strMovie.empty()) {
    if (!ReadWholeFile(options.m_strMovie, movie))
      problem = "cannot read " + options.m_strMovie;
    // The window is titled with the file name including its extension; a projector, further down,
    // uses its own name without the last extension.
    title = QFileInfo(QString::fromStdString(options.m_strMovie)).fileName().toStdString();
  } else {
    const std::string self = OwnExecutable();
    CProjectorMovie appended = ReadProjectorMovie(self);
    switch (appended.m_eState) {
    case EProjectorMovie::Found:
      movie = std::move(appended.m_movie);
      title = QFileInfo(QString::fromStdString(self)).completeBaseName().toStdString();
      break;
    case EProjectorMovie::None:
      // Bad usage rather than a broken movie, so it ends here with status 2 and needs no display.
      std::fprintf(stderr, "slidewright-player: no movie given, and none is appended to this program\n%s",
                   kUsage);
      return 2;
    case EProjectorMovie::Damaged:
    case EProjectorMovie::Unreadable:
      problem = appended.m_strError;
      title = QFileInfo(QString::fromStdString(self)).completeBaseName().toStdString();
      break;
    }
  }
  CSwfStageSize stage;
  if (problem.empty()) {
    // The window takes its size from the movie, so a movie without a readable stage size is
    // refused before a window is made.
    stage = ReadSwfStageSize(movie.data(), movie.size());
    if (!stage.m_bOk)
      problem = title + ": " + stage.m_strError;
  }

  // Qt reads this attribute when the application object is made, so it must be set before the next
  // line; the web engine needs the shared contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("slidewright-player"));
  if (!problem.empty())
    return Fail(interactive, QString::fromStdString(title), problem);

  // Declared after app, so it is destroyed first; Qt drops a destroyed filter by itself.
  CEscapeQuits escape;
  app.installEventFilter(&escape);

  CShockwaveFlash player;
  player.setWindowTitle(QString::fromStdString(title));
  player.resize(stage.m_nWidth, stage.m_nHeight);
  // The player lives on the stack, so Qt must not delete it when the window closes.
  player.setAttribute(Qt::WA_DeleteOnClose, false);

  int exitCode = 0;
  // An interactive run only logs the failure and keeps its window; a screenshot run quits with
  // status 1, since no picture can follow. The lambdas capture locals of main by reference, which
  // works because they outlive the event loop.
  QObject::connect(&player, &CShockwaveFlash::MovieFailed, &app, [&](const QString& message) {
    std::fprintf(stderr, "slidewright-player: %s: %s\n", title.c_str(), message.toLocal8Bit().constData());
    if (!interactive) {
      exitCode = 1;
      app.quit();
    }
  });
  if (!interactive) {
    QObject::connect(&player, &CShockwaveFlash::MovieLoaded, &app, [&] {
      // The wait starts when the movie reports itself loaded, not at program start: loaded after 3
      // s with --after 2000, the picture is taken at about 5 s.
      QTimer::singleShot(options.m_nAfterMs, &app, [&] {
        const QImage image = GrabView(player);
        // The format is given outright, so the file is a PNG whatever its name ends in.
        if (image.isNull() || !image.save(QString::fromStdString(options.m_strScreenshot), "PNG")) {
          std::fprintf(stderr, "slidewright-player: cannot save the screenshot %s\n",
                       options.m_strScreenshot.c_str());
          exitCode = 1;
        } else {
          // What the window was, for whoever asked for the screenshot.
          const QJsonObject window{{QStringLiteral("title"), player.windowTitle()},
                                   {QStringLiteral("width"), player.width()},
                                   {QStringLiteral("height"), player.height()}};
          // Standard output carries only this one JSON line in a screenshot run, while errors go
          // to standard error, so a calling program can parse it directly.
          std::fputs(QJsonDocument(window).toJson(QJsonDocument::Compact).constData(), stdout);
          std::fputs("\n", stdout);
        }
        app.quit();
      });
    });
    // Limits only the wait for the start. Once the movie is loaded this timer does nothing, so an
    // --after longer than 90 s still gets its picture.
    QTimer::singleShot(kScreenshotLoadLimitMs, &app, [&] {
      if (!player.IsMovieLoaded()) {
        std::fprintf(stderr, "slidewright-player: the movie did not start within %d s\n",
                     kScreenshotLoadLimitMs / 1000);
        exitCode = 1;
        app.quit();
      }
    });
  }

  // Comes after the connections above, so that a MovieLoaded or MovieFailed sent during this call
  // is not missed. The QByteArray makes its own copy of the bytes.
  player.Movie(QByteArray(reinterpret_cast<const char*>(movie.data()), static_cast<qsizetype>(movie.size())),
               QString::fromStdString(title));
  player.show();
  const int status = app.exec();
  // quit() makes exec return 0, so a failure reaches the caller only through exitCode.
  return exitCode != 0 ? exitCode : status;
}
