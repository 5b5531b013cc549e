/*
 * Polls for the active modal widget with a timer, because the call that opens a dialog blocks its
 * caller while the dialog's own event loop still delivers timeouts.
 */
#include "ModalAnswers.h"

#include <QApplication>
#include <utility>

namespace {

// Often enough that no test waits on it, seldom enough not to spin.
constexpr int kLookMs = 10;

} // namespace

void WhenModalOpens(std::function<bool(const QWidget&)> matches, std::function<void(QWidget&)> act) {
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(kLookMs);
  QObject::connect(timer, &QTimer::timeout, timer,
                   [timer, matches = std::move(matches), act = std::move(act)] {
                     QWidget* modal = QApplication::activeModalWidget();
                     if (modal == nullptr || !matches(*modal))
                       return;
                     // Stopping first keeps act to a single run even if it enters an event loop.
                     // The timer owns the running lambda, so it is deleted later rather than here.
                     timer->stop();
                     timer->deleteLater();
                     act(*modal);
                   });
  timer->start();
}

CModalAnswers::CModalAnswers(std::vector<Answer> answers) : m_answers(std::move(answers)) {
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
    QWidget* dialog = QApplication::activeModalWidget();
    // A false answer leaves m_nNext alone, so the same answer is tried again at the next tick.
    if (dialog != nullptr && m_nNext < m_answers.size() && m_answers[m_nNext](dialog))
      ++m_nNext;
  });
  m_timer.start(kLookMs);
}
