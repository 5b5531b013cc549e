#include "shell/ShockwaveFlash.h"

#include "platform/FileIo.h"
#include "shell/MovieServer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cstdint>
#include <vector>

Q_LOGGING_CATEGORY(lcPlayerPage, "slidewright.player.page", QtWarningMsg)

namespace {
constexpr char kMessagePrefix[] = "slidewright:";

bool IsLinkScheme(const QString& scheme) {
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("mailto");
}

// Ruffle's settings. The movie starts at once, without a splash screen, play button or
// unmute overlay; the menu and overlays that are Ruffle's own stay off the stage. Ruffle
// fetches nothing but its own files and the movie, all from the page's server; the movie may
// ask for pages to be opened (GetURL), which the page hands to the desktop's browser.
QJsonObject RuffleConfig(const QUrl& ruffleFolder) {
  QJsonObject config;
  config.insert(QStringLiteral("autoplay"), QStringLiteral("on"));
  config.insert(QStringLiteral("unmuteOverlay"), QStringLiteral("hidden"));
  config.insert(QStringLiteral("splashScreen"), false);
  config.insert(QStringLiteral("contextMenu"), QStringLiteral("off"));
  config.insert(QStringLiteral("letterbox"), QStringLiteral("on"));
  config.insert(QStringLiteral("warnOnUnsupportedContent"), false);
  config.insert(QStringLiteral("showSwfDownload"), false);
  config.insert(QStringLiteral("allowFullscreen"), false);
  config.insert(QStringLiteral("polyfills"), false);
  config.insert(QStringLiteral("openUrlMode"), QStringLiteral("allow"));
  config.insert(QStringLiteral("allowNetworking"), QStringLiteral("all"));
  // GetURL into the movie's own window navigates the page, which Ruffle allows only with
  // script access; the page hands such navigations to the desktop's browser.
  config.insert(QStringLiteral("allowScriptAccess"), true);
  config.insert(QStringLiteral("upgradeToHttps"), false);
  config.insert(QStringLiteral("logLevel"), QStringLiteral("warn"));
  config.insert(QStringLiteral("publicPath"), ruffleFolder.toString());
  return config;
}
} // namespace

// Lets the page load from its own server, and data: and blob: URLs it makes itself; every
// other request of the page is blocked. Pages the movie opens never get here: CPlayerPage
// turns their navigations away first.
class CPageGuard : public QWebEngineUrlRequestInterceptor {
public:
  CPageGuard(quint16 port, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), m_nPort(port) {}

  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
      return;
    if (scheme == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1") && url.port() == m_nPort)
      return;
    qCDebug(lcPlayerPage) << "blocked" << url.toString();
    info.block(true);
  }

private:
  int m_nPort;
};

// A window the movie opened (GetURL with a new target): its first navigation goes to the
// desktop's browser, or nowhere; the page itself is never shown.
class CLinkPage : public QWebEnginePage {
public:
  CLinkPage(QWebEngineProfile* profile, bool open) : QWebEnginePage(profile), m_bOpen(open) {}

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (m_bOpen && IsLinkScheme(url.scheme()))
      QDesktopServices::openUrl(url);
    deleteLater();
    return false;
  }

private:
  bool m_bOpen;
};

// The player's page: stays on its own server; anything else it is asked to show goes to the
// desktop's browser (or nowhere). Messages the page script logs with kMessagePrefix reach
// the widget.
class CPlayerPage : public QWebEnginePage {
public:
  CPlayerPage(QWebEngineProfile* profile, CShockwaveFlash* owner, CMovieServer* server)
      : QWebEnginePage(profile, owner), m_pOwner(owner), m_pServer(server) {}

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (url.toString().startsWith(m_pServer->BaseUrl().toString()))
      return true;
    if (isMainFrame && m_pOwner->m_bOpenLinks && IsLinkScheme(url.scheme()))
      QDesktopServices::openUrl(url);
    return false;
  }

  QWebEnginePage* createWindow(WebWindowType) override {
    return new CLinkPage(profile(), m_pOwner->m_bOpenLinks);
  }

  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override {
    if (message.startsWith(QLatin1String(kMessagePrefix)) &&
        source.startsWith(m_pServer->BaseUrl().toString())) {
      m_pOwner->OnPageMessage(message.mid(int(sizeof kMessagePrefix) - 1));
      return;
    }
    if (level == ErrorMessageLevel)
      qCWarning(lcPlayerPage).noquote() << message << "(" << source << ":" << line << ")";
    else
      qCDebug(lcPlayerPage).noquote() << message;
  }

private:
  CShockwaveFlash* m_pOwner;
  CMovieServer* m_pServer;
};

CShockwaveFlash::CShockwaveFlash(QWidget* parent) : QWidget(parent) {
  m_pServer = new CMovieServer(this);
  // Off the record: nothing of the page is kept on disk.
  m_pProfile = new QWebEngineProfile(this);
  m_pProfile->setHttpCacheType(QWebEngineProfile::NoCache);
  m_pProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  m_pGuard = new CPageGuard(m_pServer->Port(), this);
  m_pProfile->setUrlRequestInterceptor(m_pGuard);

  m_pPage = new CPlayerPage(m_pProfile, this, m_pServer);
  QWebEngineSettings* settings = m_pPage->settings();
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  m_pPage->setBackgroundColor(Qt::black);

  m_pView = new QWebEngineView(this);
  m_pView->setPage(m_pPage);
  m_pView->setContextMenuPolicy(Qt::NoContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pView);
}

CShockwaveFlash::~CShockwaveFlash() {
  // The page before its profile, and the view before its page.
  delete m_pView;
  m_pView = nullptr;
  delete m_pPage;
  m_pPage = nullptr;
}

bool CShockwaveFlash::Movie(const QString& path) {
  // A FIFO or a device named as the movie is refused instead of waited on.
  std::vector<std::uint8_t> bytes;
  if (!ReadRegularFile(path.toStdString(), bytes))
    return false;
  Movie(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
        QFileInfo(path).fileName());
  return true;
}

void CShockwaveFlash::Movie(const QByteArray& bytes, const QString& name) {
  if (!m_pServer->IsListening()) {
    emit MovieFailed(tr("The player could not open a local port for the movie."));
    return;
  }
  if (!m_strMovieName.isEmpty())
    m_pServer->RemoveFile(m_strMovieName);
  // The movie keeps its name on the page (the movie sees it as its URL) when the name needs
  // no escaping there.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*\\.swf$"),
                                        QRegularExpression::CaseInsensitiveOption);
  m_strMovieName = plain.match(name).hasMatch() ? name : QStringLiteral("movie.swf");
  m_bLoaded = false;
  m_stage = QSize();
  m_pServer->SetFile(m_strMovieName, bytes);
  m_pServer->SetFile(QStringLiteral("index.html"), PageHtml(m_strMovieName).toUtf8());
  m_pPage->load(m_pServer->Url(QStringLiteral("index.html")));
}

void CShockwaveFlash::Play() {
  RunPlayerCall(QStringLiteral("play"));
}

void CShockwaveFlash::Stop() {
  RunPlayerCall(QStringLiteral("stop"));
}

void CShockwaveFlash::StopPlay() {
  m_bLoaded = false;
  RunPlayerCall(QStringLiteral("rewind"));
}

void CShockwaveFlash::SetOpenLinks(bool open) {
  m_bOpenLinks = open;
}

void CShockwaveFlash::RunPlayerCall(const QString& call) {
  m_pPage->runJavaScript(QStringLiteral("window.__slidewright && window.__slidewright.%1();").arg(call));
}

void CShockwaveFlash::OnPageMessage(const QString& message) {
  const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
  const QString kind = object.value(QStringLiteral("kind")).toString();
  if (kind == QLatin1String("loaded")) {
    m_stage =
        QSize(object.value(QStringLiteral("width")).toInt(), object.value(QStringLiteral("height")).toInt());
    m_bLoaded = true;
    emit MovieLoaded();
  } else if (kind == QLatin1String("failed")) {
    emit MovieFailed(object.value(QStringLiteral("message")).toString());
  }
}

QString CShockwaveFlash::PageHtml(const QString& movieName) const {
  const QJsonObject config = RuffleConfig(m_pServer->Url(QStringLiteral("ruffle/")));
  const QString configJson = QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact));
  const QString movieJson = QString::fromUtf8(
      QJsonDocument(QJsonObject{{QStringLiteral("url"), movieName}}).toJson(QJsonDocument::Compact));
  // The script reports to the widget through console messages: "loaded" once the movie
  // plays (or, after a rewind, stands on its first frame), "failed" when Ruffle panics or
  // shows an error instead of the movie.
  QString html = QStringLiteral(R"(<!doctype html>
<html><head><meta charset="utf-8">
<style>
  html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }
  #player { display: block; width: 100%; height: 100%; margin: 0; padding: 0; border: 0; }
</style>
<script>window.RufflePlayer = { config: @CONFIG@ };</script>
<script src="ruffle/ruffle.js"></script>
</head><body>
<script>
(() => {
  const prefix = "slidewright:";
  const post = (kind, data) => console.log(prefix + JSON.stringify(Object.assign({ kind }, data || {})));
  const config = @CONFIG@;
  const movie = @MOVIE@;
  let player;
  let reported = false;
  let pauseOnStart = false;
  let loading = true;
  const fail = (message) => { if (!reported) { reported = true; post("failed", { message }); } };
  // Loads the movie and plays it, or, paused, lets it draw its first frame and stops it there.
  const start = (paused) => {
    reported = false;
    pauseOnStart = paused;
    // What the player tells before the movie's metadata comes is about the movie before.
    loading = true;
    player.ruffle().load(Object.assign({}, config, { url: movie.url })).catch((e) => fail("load failed: " + String(e)));
  };
  // Calls then() once the movie's first frame is on the stage. Ruffle paints the stage's
  // background before the first frame runs; the first picture that differs from that is the
  // first frame. A first frame that shows the background alone changes nothing, so after one
  // and a half frame times the stage is taken as it is.
  const afterFirstFrame = (frameRate, then) => {
    const probe = document.createElement("canvas");
    probe.width = probe.height = 16;
    const probeContext = probe.getContext("2d", { willReadFrequently: true });
    const picture = () => {
      const canvas = player.shadowRoot.querySelector("#container canvas");
      if (!canvas || canvas.width === 0) return null;
      probeContext.clearRect(0, 0, 16, 16);
      probeContext.drawImage(canvas, 0, 0, 16, 16);
      const pixels = probeContext.getImageData(0, 0, 16, 16).data;
      return pixels.some((value, i) => i % 4 === 3 && value > 0) ? pixels.join() : null;
    };
    let background = null;
    let since = 0;
    const limit = 1500 / Math.max(1, frameRate || 12);
    const check = (now) => {
      const current = picture();
      if (background === null && current !== null) {
        background = current;
        since = now;
      }
      if (background !== null && (current !== background || now - since >= limit)) then();
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  };
  try {
    player = window.RufflePlayer.newest().createPlayer();
  } catch (e) {
    fail("the player could not be set up: " + String((e && e.message) || e));
    return;
  }
  player.id = "player";
  // Nothing of Ruffle's own over the stage: software rendering would open a notice about
  // hardware acceleration, and a paused movie would get a play button.
  const quiet = document.createElement("style");
  quiet.textContent = "#hardware-acceleration-modal, #play-button { display: none !important; }";
  player.shadowRoot.appendChild(quiet);
  document.body.appendChild(player);
  player.addEventListener("loadedmetadata", () => {
    loading = false;
    const colour = player.ruffle().metadata.backgroundColor;
    if (colour) document.body.style.background = colour;
  });
  setInterval(() => {
    if (reported) return;
    const root = player.shadowRoot;
    if (root.querySelector("#panic")) {
      const body = root.querySelector("#panic-body");
      return fail("the player stopped with an error" + (body ? ": " + body.innerText.replace(/\s+/g, " ").trim() : ""));
    }
    const message = root.querySelector("#message-overlay");
    if (message) return fail(message.innerText.replace(/\s+/g, " ").trim());
    const ruffle = player.ruffle();
    const metadata = ruffle.metadata;
    if (loading || !metadata || !ruffle.isPlaying) return;
    reported = true;
    const paused = pauseOnStart;
    pauseOnStart = false;
    const done = () => post("loaded", { width: metadata.width, height: metadata.height,
                                        frameRate: metadata.frameRate, paused });
    if (paused) afterFirstFrame(metadata.frameRate, () => { ruffle.suspend(); done(); });
    else done();
  }, 50);
  window.__slidewright = {
    play: () => player.ruffle().resume(),
    stop: () => player.ruffle().suspend(),
    rewind: () => start(true),
  };
  start(false);
})();
</script>
</body></html>
)");
  html.replace(QLatin1String("@CONFIG@"), configJson);
  html.replace(QLatin1String("@MOVIE@"), movieJson);
  return html;
}
