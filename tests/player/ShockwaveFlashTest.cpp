// The player widget driven as the preview window drives it: play, pause, rewind; the movie's
// GetURL pages handed to the desktop; the page kept off every server but its own.
#include "shell/ShockwaveFlash.h"

#include "TempDir.h"
#include "WaitUntil.h"
#include "swf/SwfActions.h"
#include "swf/SwfMovie.h"
#include "swf/SwfRectObject.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
constexpr int kTwips = 20;

// Collects the URLs handed to the desktop's browser.
class CUrlCatcher : public QObject {
  Q_OBJECT
public:
  QStringList m_urls;
public slots:
  void Open(const QUrl& url) { m_urls << url.toString(); }
};

// Runs the event loop for a while, for what must not happen in it.
void Idle(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QRgb Centre(CShockwaveFlash& player) {
  const QImage image = player.View()->grab().toImage();
  return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000;
}

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
         std::abs(qBlue(a) - qBlue(b)) <= 2;
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// 12 frames a second, looping: red from frame 0, blue over it from frame 12, gone again at
// frame 24. Frames 1 and 2 ask for two pages: one in the movie's own window, one in a new one.
void WriteLoopMovie(const std::string& path) {
  CSwfMovie movie;
  movie.m_nWidth = 200 * kTwips;
  movie.m_nHeight = 100 * kTwips;
  CSwfRectObject red(0, 0, 200 * kTwips, 100 * kTwips);
  red.SetFillColor({255, 0, 0, 255});
  red.m_nLineWidth = 0;
  red.m_nDepth = 1;
  CSwfRectObject blue(0, 0, 200 * kTwips, 100 * kTwips);
  blue.SetFillColor({0, 0, 255, 255});
  blue.m_nLineWidth = 0;
  blue.m_nDepth = 2;
  movie.GetFrame(0)->SetBackgroundColor(0x00FFFFFF);
  movie.GetFrame(0)->Place(&red);
  CSwfGetUrlAction self("http://example.com/self", "");
  movie.GetFrame(1)->AddActions(&self);
  CSwfGetUrlAction blank("https://example.org/blank", "_blank");
  movie.GetFrame(2)->AddActions(&blank);
  movie.GetFrame(12)->Place(&blue);
  movie.GetFrame(24)->Remove(&blue);
  movie.GetFrame(35);
  ASSERT_TRUE(movie.Save(path.c_str()));
}
} // namespace

TEST(ShockwaveFlash, PlaysPausesRewindsAndHandsLinksToTheDesktop) {
  CTempDir dir;
  WriteLoopMovie(dir.Path("loop.swf"));
  CUrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");

  CShockwaveFlash player;
  player.resize(200, 100);
  player.show();
  int loads = 0;
  QObject::connect(&player, &CShockwaveFlash::MovieLoaded, [&] { ++loads; });
  QString failure;
  QObject::connect(&player, &CShockwaveFlash::MovieFailed, [&](const QString& m) { failure = m; });

  ASSERT_FALSE(player.Movie(QString::fromStdString(dir.Path("absent.swf"))));
  ASSERT_TRUE(player.Movie(QString::fromStdString(dir.Path("loop.swf"))));
  ASSERT_TRUE(WaitUntil([&] { return loads == 1 || !failure.isEmpty(); })) << "the movie never started";
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_EQ(player.StageSize(), QSize(200, 100));

  // Playing: the blue frames come, and both pages went to the desktop, not into the player.
  EXPECT_TRUE(WaitUntil([&] { return Near(Centre(player), kBlue); }));
  EXPECT_TRUE(WaitUntil([&] { return catcher.m_urls.size() >= 2; }));
  EXPECT_TRUE(catcher.m_urls.contains(QStringLiteral("http://example.com/self")))
      << catcher.m_urls.join(' ').toStdString();
  EXPECT_TRUE(catcher.m_urls.contains(QStringLiteral("https://example.org/blank")))
      << catcher.m_urls.join(' ').toStdString();
  EXPECT_TRUE(player.View()->url().path().endsWith(QLatin1String("/index.html")));

  // Stop pauses where the movie is: blue stays over a whole loop of the movie.
  player.Stop();
  Idle(1000);
  const QRgb paused = Centre(player);
  for (int sample = 0; sample < 14; ++sample) {
    Idle(250);
    ASSERT_EQ(Centre(player), paused) << "the movie went on after Stop";
  }

  // StopPlay goes back to the first frame and stays there.
  player.StopPlay();
  ASSERT_TRUE(WaitUntil([&] { return loads == 2; }));
  // The view shows the page's new picture a little after the page has it.
  EXPECT_TRUE(WaitUntil([&] { return Near(Centre(player), kRed); }));
  Idle(1500);
  EXPECT_TRUE(Near(Centre(player), kRed)) << "a rewound movie went on playing";

  // Play goes on from there.
  player.Play();
  EXPECT_TRUE(WaitUntil([&] { return Near(Centre(player), kBlue); }));

  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(ShockwaveFlash, PageReachesNoServerButItsOwn) {
  CTempDir dir;
  WriteLoopMovie(dir.Path("loop.swf"));
  CShockwaveFlash player;
  player.SetOpenLinks(false);
  player.resize(200, 100);
  player.show();
  bool loaded = false;
  QObject::connect(&player, &CShockwaveFlash::MovieLoaded, [&] { loaded = true; });
  ASSERT_TRUE(player.Movie(QString::fromStdString(dir.Path("loop.swf"))));
  ASSERT_TRUE(WaitUntil([&] { return loaded; }));

  // Another server on this machine, which the page must not reach.
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
  int connections = 0;
  QObject::connect(&other, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = other.nextPendingConnection()) {
      ++connections;
      s->close();
    }
  });

  struct Case {
    const char* what;
    QString url;
    bool reached;
  };
  const Case cases[] = {
      {"a file of the page's own server", QStringLiteral("ruffle/ruffle.js"), true},
      {"another port on this machine", QStringLiteral("http://127.0.0.1:%1/x").arg(other.serverPort()),
       false},
      {"the own port under another name",
       QStringLiteral("http://localhost:%1/").arg(player.View()->url().port()), false},
      {"a server elsewhere", QStringLiteral("http://192.0.2.1/x"), false},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // "no-cors": a request that goes out resolves, whatever the server's answer.
    const QString reached = QStringLiteral("reached %1").arg(++round);
    const QString refused = QStringLiteral("refused %1").arg(round);
    player.View()->page()->runJavaScript(
        QStringLiteral("fetch('%1', { mode: 'no-cors' }).then(() => document.title = '%2', () => "
                       "document.title = '%3');")
            .arg(c.url, reached, refused));
    ASSERT_TRUE(
        WaitUntil([&] { return player.View()->title() == reached || player.View()->title() == refused; }));
    EXPECT_EQ(player.View()->title(), c.reached ? reached : refused);
  }
  EXPECT_EQ(connections, 0);
}

int main(int argc, char** argv) {
  // Without a display, Qt's offscreen platform.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The web engine's sandbox does not run as root.
  if (::geteuid() == 0)
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "ShockwaveFlashTest.moc"
