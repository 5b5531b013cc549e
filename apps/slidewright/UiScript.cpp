#include "UiScript.h"

#include "shell/FlashPreviewDlg.h"
#include "shell/MainFrame.h"
#include "shell/ShockwaveFlash.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {
// Generous: the web engine starts and a movie is made before the preview plays.
constexpr int kPollMs = 250;
constexpr int kPollLimit = 4 * 180;

CFlashPreviewDlg* PreviewWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* preview = qobject_cast<CFlashPreviewDlg*>(widget); preview != nullptr && preview->isVisible())
      return preview;
  }
  return nullptr;
}
} // namespace

CUiScript::CUiScript(CMainFrame& frame, QStringList steps, QObject* parent)
    : QObject(parent), m_frame(frame), m_steps(std::move(steps)) {
  m_pPoll = new QTimer(this);
  m_pPoll->setSingleShot(true);
  connect(m_pPoll, &QTimer::timeout, this, &CUiScript::Next);
}

QStringList CUiScript::StepsFromEnvironment() {
  const QString path = qEnvironmentVariable("SLIDEWRIGHT_UI_SCRIPT");
  if (path.isEmpty())
    return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return {QStringLiteral("fail cannot read ") + path};
  QStringList steps;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QString step = QString::fromUtf8(line).trimmed();
    if (!step.isEmpty())
      steps << step;
  }
  return steps;
}

void CUiScript::Start() {
  m_pPoll->start(0);
}

void CUiScript::Fail(const QString& why) {
  std::fprintf(stderr, "slidewright: script: %s\n", qPrintable(why));
  QCoreApplication::exit(3);
}

void CUiScript::Next() {
  if (m_steps.isEmpty())
    return;
  const QString step = m_steps.front();
  const QString verb = step.section(QLatin1Char(' '), 0, 0);
  const QString rest = step.section(QLatin1Char(' '), 1);
  if (verb == QLatin1String("press")) {
    QAction* action = m_frame.FindAction(rest);
    if (action == nullptr || !action->isEnabled())
      return Fail(QStringLiteral("no command \"%1\" to press").arg(rest));
    m_steps.pop_front();
    action->trigger();
  } else if (verb == QLatin1String("wait-preview")) {
    CFlashPreviewDlg* preview = PreviewWindow();
    if (preview == nullptr || !preview->Player()->IsMovieLoaded()) {
      if (++m_nPolls > kPollLimit)
        return Fail(QStringLiteral("the preview did not play"));
      m_pPoll->start(kPollMs);
      return;
    }
    m_steps.pop_front();
  } else if (verb == QLatin1String("grab-preview")) {
    CFlashPreviewDlg* preview = PreviewWindow();
    const QString png = rest.section(QLatin1Char(' '), 0, 0);
    const int count = rest.section(QLatin1Char(' '), 1, 1).toInt();
    if (preview == nullptr)
      return Fail(QStringLiteral("no preview window"));
    // What the screen shows in the preview window, as the display server has it.
    QScreen* screen = preview->screen();
    const QPixmap shot = screen->grabWindow(preview->winId());
    if (!shot.save(QStringLiteral("%1-%2.png").arg(png).arg(++m_nGrabbed)))
      return Fail(QStringLiteral("cannot write ") + png);
    if (m_nGrabbed < count) {
      m_pPoll->start(1000);
      return;
    }
    m_steps.pop_front();
  } else if (verb == QLatin1String("quit")) {
    m_steps.pop_front();
    m_frame.close();
    return;
  } else {
    return Fail(QStringLiteral("unknown step \"%1\"").arg(step));
  }
  m_pPoll->start(0);
}
