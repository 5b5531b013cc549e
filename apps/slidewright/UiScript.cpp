/*
 * Plays a list of text steps against the running program, one at a time, from a timer in the event
 * loop. Next() parses the front step, runs the method its verb names and acts on the COutcome:
 * done moves to the next step, wait tries the same step again later, fail ends the process. A step
 * method may therefore run many times and must not block or repeat an effect while it waits.
 * Button clicks, commands, key combinations and closes are queued through Later(), so that Next()
 * returns and sets its timer before they run.
 */
#include "UiScript.h"

#include "UiFind.h"
#include "UiInput.h"
#include "qtcommon/ControlSearch.h"
#include "shell/FlashPreviewDlg.h"
#include "shell/MainFrame.h"
#include "shell/ShockwaveFlash.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {
// Generous: the web engine starts and movies are made while a step waits.
constexpr int kPollMs = 100;
// 1200 polls of 100 ms, so a step that keeps waiting is given up after about two minutes.
constexpr int kPollLimit = 10 * 120;

using COutcome = CUiScript::COutcome;
using EResult = CUiScript::EResult;

COutcome Done() {
  return {EResult::kDone, {}};
}
COutcome Wait(const QString& what) {
  return {EResult::kWait, what};
}
// Only reports the failure to Next(), which then ends the process through Fail(). It suits errors
// that waiting cannot cure.
COutcome Failed(const QString& why) {
  return {EResult::kFail, why};
}

// Runs an action from the event loop: one that opens a modal dialog returns only when the
// dialog closes, and the script's own steps act inside it meanwhile.
template <class F> void Later(QObject* context, F action) {
  // With context as the receiver, Qt drops the action if that object is destroyed before the timer
  // fires, so the actions may hold a plain pointer to it.
  QTimer::singleShot(0, context, std::move(action));
}

// A window that is not there yet, and the ones that are.
COutcome NoWindow(const QString& title) {
  // The titles on show go into the message, so that a step that gives up tells which windows were
  // there instead.
  QStringList titles;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible())
      titles << QLatin1Char('"') + widget->windowTitle() + QLatin1Char('"');
  }
  return Wait(QStringLiteral("no window \"%1\" (there are %2)").arg(title, titles.join(QLatin1String(", "))));
}

CFlashPreviewDlg* PreviewWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* preview = qobject_cast<CFlashPreviewDlg*>(widget); preview != nullptr && preview->isVisible())
      return preview;
  }
  return nullptr;
}

// The command's text as a person reads it: no '&' marks, no "..." after it.
QString CommandText(const QAction* action) {
  QString text = WithoutMnemonics(action->text());
  if (text.endsWith(QLatin1String("...")))
    text.chop(3);
  return text;
}

// Done here means that the click is queued, not that its effects have happened; a later step has
// to wait for those.
COutcome ClickLater(QAbstractButton* button) {
  Later(button, [button] { button->click(); });
  return Done();
}

struct CStepKind {
  const char* m_pVerb;
  int m_nArgs; // " | "-separated arguments the step needs
  COutcome (CUiScript::*m_pRun)(const QStringList&);
};
} // namespace

CUiScript::CUiScript(CMainFrame& frame, QStringList steps, QObject* parent)
    : QObject(parent), m_frame(frame), m_steps(std::move(steps)) {
  // Single-shot: Next() starts the timer again only after a step has returned, so polls do not
  // pile up behind a slow step.
  m_pPoll = new QTimer(this);
  m_pPoll->setSingleShot(true);
  connect(m_pPoll, &QTimer::timeout, this, &CUiScript::Next);
}

QStringList CUiScript::StepsFromEnvironment() {
  const QString path = qEnvironmentVariable("SLIDEWRIGHT_UI_SCRIPT");
  if (path.isEmpty())
    return {};
  QFile file(path);
  // The error is passed on as a step. "fail" is no known verb, so Next() stops with a message that
  // quotes the step and with it the path.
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

// The zero delay puts the first step into the event loop, so nothing happens until the caller runs
// one.
void CUiScript::Start() {
  m_pPoll->start(0);
}

// The step number counts from 1 and leaves out blank lines, which StepsFromEnvironment() has
// dropped. Both streams are flushed by hand because _Exit() does not do it, and what "expect"
// printed would be lost.
void CUiScript::Fail(const QString& why) {
  std::fprintf(stderr, "slidewright: script: step %d \"%s\": %s\n", m_nStep + 1, qPrintable(m_steps.value(0)),
               qPrintable(why));
  std::fflush(stdout);
  std::fflush(stderr);
  // Ends at once: a modal dialog's loop left by an ordinary exit could open another one.
  std::_Exit(3);
}

// Runs the front step once. "type Title | My trip" gives the verb "type" and the arguments "Title"
// and "My trip"; single spaces inside an argument stay.
void CUiScript::Next() {
  static const std::array<CStepKind, 18> kSteps = {{
      {"press", 1, &CUiScript::Press},
      {"click", 1, &CUiScript::Click},
      {"type", 2, &CUiScript::Type},
      {"fill", 2, &CUiScript::Fill},
      {"choose", 2, &CUiScript::Choose},
      {"check", 2, &CUiScript::Check},
      {"select", 2, &CUiScript::Select},
      {"key", 1, &CUiScript::Key},
      {"popup", 2, &CUiScript::Popup},
      {"answer", 1, &CUiScript::Answer},
      {"file", 1, &CUiScript::File},
      {"wait-window", 1, &CUiScript::WaitWindow},
      {"close", 1, &CUiScript::Close},
      {"expect", 2, &CUiScript::Expect},
      {"grab-window", 1, &CUiScript::GrabWindow},
      {"wait-preview", 0, &CUiScript::WaitPreview},
      {"grab-preview", 1, &CUiScript::GrabPreview},
      {"quit", 0, &CUiScript::Quit},
  }};
  // The timer is not started again here, so the script ends quietly and the program goes on
  // running.
  if (m_steps.isEmpty())
    return;
  const QString step = m_steps.front();
  const QString verb = step.section(QLatin1Char(' '), 0, 0);
  const QString rest = step.section(QLatin1Char(' '), 1).trimmed();
  QStringList args;
  if (!rest.isEmpty()) {
    for (const QString& arg : rest.split(QStringLiteral(" | ")))
      args << arg.trimmed();
  }
  const CStepKind* kind = nullptr;
  for (const CStepKind& k : kSteps) {
    if (verb == QLatin1String(k.m_pVerb))
      kind = &k;
  }
  // Fail() does not return, so kind is not null below.
  if (kind == nullptr)
    Fail(QStringLiteral("unknown step"));
  // Surplus arguments are let through. An empty last argument cannot be written: "type Title | "
  // is trimmed to "type Title |", which no longer holds the separator and counts as one argument.
  if (args.size() < kind->m_nArgs)
    Fail(QStringLiteral("needs %1 arguments separated by \" | \"").arg(kind->m_nArgs));

  // Set before the step runs, because the step may ask for a longer pause, as GrabPreview() does.
  m_nDelayMs = kPollMs;
  const COutcome outcome = (this->*(kind->m_pRun))(args);
  if (outcome.m_eResult == EResult::kFail)
    Fail(outcome.m_strWhy);
  if (outcome.m_eResult == EResult::kWait) {
    // The 1200th wait of a step is still allowed, the 1201st ends the script.
    if (++m_nPolls > kPollLimit)
      Fail(QStringLiteral("gave up waiting: ") + outcome.m_strWhy);
  } else {
    // A step leaves the list only once it is done. The poll count and the popup flag belong to
    // that step and must be cleared, or the next "popup" step would look for a menu it never
    // opened.
    m_steps.pop_front();
    ++m_nStep;
    m_nPolls = 0;
    m_bPopupOpened = false;
  }
  m_pPoll->start(m_nDelayMs);
}

// The control is of use to the caller only when the outcome is done, since it is also set for a
// disabled control or an inactive window.
CUiScript::COutcome CUiScript::ActiveControl(const QString& name, QWidget*& control) {
  control = UiFindControl(name);
  if (control == nullptr)
    return Wait(QStringLiteral("no control \"%1\"").arg(name));
  if (!control->isEnabled())
    return Wait(QStringLiteral("\"%1\" is disabled").arg(name));
  QWidget* window = control->window();
  // Activation takes effect through the window system some time later, so the step waits and a
  // following poll checks again.
  if (!window->isActiveWindow()) {
    window->raise();
    window->activateWindow();
    return Wait(QStringLiteral("the window of \"%1\" is not active").arg(name));
  }
  return Done();
}

CUiScript::COutcome CUiScript::Press(const QStringList& args) {
  // trigger() works on an action even while a modal dialog blocks its window, so this test has to
  // hold the step back as the dialog would a person.
  if (QApplication::activeModalWidget() != nullptr)
    return Wait(QStringLiteral("a modal dialog is open"));
  QAction* action = m_frame.FindAction(args[0]);
  // Commands that name their object are matched by beginning. The added space lets "Undo" match
  // "Undo Album Title" but not "Undoing"; disabled candidates are passed over.
  if (action == nullptr) {
    for (QAction* candidate : m_frame.findChildren<QAction*>()) {
      if (CommandText(candidate).startsWith(args[0] + QLatin1Char(' ')) && candidate->isEnabled())
        action = candidate;
    }
  }
  if (action == nullptr)
    return Wait(QStringLiteral("no command \"%1\"").arg(args[0]));
  if (!action->isEnabled())
    return Wait(QStringLiteral("the command \"%1\" is disabled").arg(args[0]));
  Later(action, [action] { action->trigger(); });
  return Done();
}

CUiScript::COutcome CUiScript::Click(const QStringList& args) {
  auto* button = qobject_cast<QAbstractButton*>(UiFindControl(args[0]));
  if (button == nullptr)
    return Wait(QStringLiteral("no button \"%1\"").arg(args[0]));
  if (!button->isEnabled())
    return Wait(QStringLiteral("the button \"%1\" is disabled").arg(args[0]));
  return ClickLater(button);
}

CUiScript::COutcome CUiScript::Type(const QStringList& args) {
  QWidget* control = nullptr;
  if (COutcome ready = ActiveControl(args[0], control); ready.m_eResult != EResult::kDone)
    return ready;
  // Focus first, so that the control is in its editing state when the keys arrive and Fill() can
  // leave it with Tab.
  control->setFocus(Qt::OtherFocusReason);
  UiTypeText(control, args[1]);
  return Done();
}

CUiScript::COutcome CUiScript::Fill(const QStringList& args) {
  // Type() does the waiting for both; until it reports done no key has been sent, so trying again
  // is harmless.
  COutcome typed = Type(args);
  if (typed.m_eResult != EResult::kDone)
    return typed;
  // Leaving the control ends the edit, as a person's Tab does.
  if (QWidget* focus = QApplication::focusWidget())
    UiSendKey(focus, Qt::Key_Tab);
  return Done();
}

CUiScript::COutcome CUiScript::Choose(const QStringList& args) {
  QWidget* control = nullptr;
  if (COutcome ready = ActiveControl(args[0], control); ready.m_eResult != EResult::kDone)
    return ready;
  auto* combo = qobject_cast<QComboBox*>(control);
  if (combo == nullptr)
    return Failed(QStringLiteral("\"%1\" is no combo box").arg(args[0]));
  // The item must match exactly, case included. A missing one fails at once and is not waited for.
  const int wanted = combo->findText(args[1]);
  if (wanted < 0)
    return Failed(QStringLiteral("\"%1\" has no item \"%2\"").arg(args[0], args[1]));
  combo->setFocus(Qt::OtherFocusReason);
  // The arrow keys, a press an item, as a person picks from a closed box.
  for (int guard = combo->count(); combo->currentIndex() != wanted && guard > 0; --guard)
    UiSendKey(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
  // The loop sends at most as many presses as there are items, so a box that ignores the arrows
  // ends up here and does not hang. Going from item 0 to item 3 of 5 takes three presses of Down.
  if (combo->currentIndex() != wanted)
    return Failed(QStringLiteral("the arrow keys do not reach \"%1\"").arg(args[1]));
  return Done();
}

CUiScript::COutcome CUiScript::Check(const QStringList& args) {
  auto* button = qobject_cast<QAbstractButton*>(UiFindControl(args[0]));
  if (button == nullptr || !button->isCheckable())
    return Wait(QStringLiteral("no check box \"%1\"").arg(args[0]));
  if (!button->isEnabled())
    return Wait(QStringLiteral("\"%1\" is disabled").arg(args[0]));
  if (args[1] != QLatin1String("on") && args[1] != QLatin1String("off"))
    return Failed(QStringLiteral("a check box is on or off"));
  // A click toggles, so it is sent only when the state differs.
  if (button->isChecked() == (args[1] == QLatin1String("on")))
    return Done();
  return ClickLater(button);
}

CUiScript::COutcome CUiScript::Select(const QStringList& args) {
  auto* view = qobject_cast<QAbstractItemView*>(UiFindControl(args[0]));
  if (view == nullptr || view->model() == nullptr)
    return Wait(QStringLiteral("no list \"%1\"").arg(args[0]));
  bool number = false;
  const int row = args[1].toInt(&number);
  if (!number)
    return Failed(QStringLiteral("a row is a number"));
  // The row is counted under the view's root in column 0, so a tree's nested rows are out of
  // reach. A row that does not exist yet is waited for, as the list may still be filling.
  const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
  if (!index.isValid())
    return Wait(QStringLiteral("\"%1\" has no row %2").arg(args[0]).arg(row));
  view->setCurrentIndex(index);
  return Done();
}

CUiScript::COutcome CUiScript::Key(const QStringList& args) {
  // Portable text keeps key names such as "Ctrl" the same whatever the user's language.
  const QKeySequence sequence(args[0], QKeySequence::PortableText);
  const QList<QWidget*> windows = UiReachableWindows();
  if (windows.isEmpty())
    return Wait(QStringLiteral("no window"));
  QWidget* window = windows.front();
  if (!window->isActiveWindow()) {
    window->activateWindow();
    return Wait(QStringLiteral("the window is not active"));
  }
  if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
    return Failed(QStringLiteral("not one key combination"));
  QPointer<QWidget> target(window);
  // The key may trigger a command that opens a modal dialog, so it is queued like a click.
  Later(window, [target, sequence] {
    if (target)
      UiPressKey(target, sequence);
  });
  return Done();
}

// Works in two phases over several polls: the first sends the context menu event, the later ones
// look for the open menu and pick from it.
CUiScript::COutcome CUiScript::Popup(const QStringList& args) {
  if (!m_bPopupOpened) {
    QWidget* control = nullptr;
    if (COutcome ready = ActiveControl(args[0], control); ready.m_eResult != EResult::kDone)
      return ready;
    // A right click's menu, opened the way the widget opens its own (in a scroll area the
    // click lands on the viewport).
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
      control = area->viewport();
    QPointer<QWidget> target(control);
    // A widget may run its menu in a nested event loop, and the event then returns only when the
    // menu closes. Queued, it leaves the poll timer free to fire inside that loop.
    Later(control, [target] {
      if (!target)
        return;
      const QPoint centre = target->rect().center();
      QContextMenuEvent event(QContextMenuEvent::Mouse, centre, target->mapToGlobal(centre));
      QApplication::sendEvent(target, &event);
    });
    // Without this flag each poll would send another context menu event.
    m_bPopupOpened = true;
    return Wait(QStringLiteral("the context menu of \"%1\" did not open").arg(args[0]));
  }
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr)
    return Wait(QStringLiteral("the context menu of \"%1\" did not open").arg(args[0]));
  for (QAction* action : menu->actions()) {
    if (CommandText(action) == args[1]) {
      if (!action->isEnabled())
        return Failed(QStringLiteral("\"%1\" is disabled in the menu").arg(args[1]));
      // Return acts on the menu's active action, so that has to be set first.
      menu->setActiveAction(action);
      UiSendKey(menu, Qt::Key_Return);
      return Done();
    }
  }
  return Failed(QStringLiteral("the menu has no \"%1\"").arg(args[1]));
}

CUiScript::COutcome CUiScript::Answer(const QStringList& args) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr)
    return Wait(QStringLiteral("no dialog asks"));
  for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
    // The text must match in full, without '&' marks. Hidden and disabled buttons are passed over,
    // and the step keeps waiting for one that can be clicked.
    if (button->isVisible() && button->isEnabled() && WithoutMnemonics(button->text()) == args[0])
      return ClickLater(button);
  }
  return Wait(QStringLiteral("the dialog \"%1\" has no button \"%2\"").arg(modal->windowTitle(), args[0]));
}

CUiScript::COutcome CUiScript::File(const QStringList& args) {
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  if (dialog == nullptr)
    return Wait(QStringLiteral("no file dialog of Qt's own is open"));
  // These are the object names Qt gives the parts of its own file dialog; a native dialog has no
  // such child widgets.
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  if (name == nullptr || buttons == nullptr)
    return Failed(QStringLiteral("the file dialog has no file name box"));
  name->setText(args[0]);
  for (QAbstractButton* button : buttons->buttons()) {
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
      // The dialog decides by the name whether its button is enabled. While it is not, each poll
      // sets the name again and looks once more.
      if (!button->isEnabled())
        return Wait(QStringLiteral("the file dialog does not take \"%1\"").arg(args[0]));
      return ClickLater(button);
    }
  }
  return Failed(QStringLiteral("the file dialog has no button to accept"));
}

CUiScript::COutcome CUiScript::WaitWindow(const QStringList& args) {
  return UiFindWindow(args[0]) != nullptr ? Done() : NoWindow(args[0]);
}

CUiScript::COutcome CUiScript::Close(const QStringList& args) {
  QWidget* window = UiFindWindow(args[0]);
  if (window == nullptr)
    return NoWindow(args[0]);
  // Closing can bring up a question in a modal dialog, which the next steps must be able to
  // answer.
  Later(window, [window] { window->close(); });
  return Done();
}

CUiScript::COutcome CUiScript::Expect(const QStringList& args) {
  QWidget* control = UiFindControl(args[0]);
  const QString text = control != nullptr ? UiTextOf(control) : QString();
  // A wrong text is waited for like a missing control, since it may still change; the message then
  // shows the control's class, window and last text.
  if (control == nullptr || !text.startsWith(args[1]))
    return Wait(control == nullptr ? QStringLiteral("no control \"%1\"").arg(args[0])
                                   : QStringLiteral("\"%1\" (a %2 in \"%3\") shows \"%4\"")
                                         .arg(args[0], QLatin1String(control->metaObject()->className()),
                                              control->window()->windowTitle(), text));
  std::printf("%s: %s\n", qPrintable(args[0]), qPrintable(text));
  // Flushed at once so that a reader of the output sees the line while the script is still
  // running.
  std::fflush(stdout);
  return Done();
}

CUiScript::COutcome CUiScript::GrabWindow(const QStringList& args) {
  const QList<QWidget*> windows = UiReachableWindows();
  if (windows.isEmpty())
    return Wait(QStringLiteral("no window"));
  if (!windows.front()->grab().save(args[0]))
    return Failed(QStringLiteral("cannot write ") + args[0]);
  return Done();
}

CUiScript::COutcome CUiScript::WaitPreview(const QStringList&) {
  CFlashPreviewDlg* preview = PreviewWindow();
  // A preview window that is open but has no movie loaded yet counts as not ready.
  if (preview == nullptr || !preview->Player()->IsMovieLoaded())
    return Wait(QStringLiteral("the preview did not play"));
  return Done();
}

CUiScript::COutcome CUiScript::GrabPreview(const QStringList& args) {
  // Name and number share one argument: "shot 3" saves shot-1.png to shot-3.png. The name cannot
  // hold a space, and without a number one picture is taken.
  const QString png = args[0].section(QLatin1Char(' '), 0, 0);
  const int count = args[0].section(QLatin1Char(' '), 1, 1).toInt();
  CFlashPreviewDlg* preview = PreviewWindow();
  if (preview == nullptr)
    return Failed(QStringLiteral("no preview window"));
  // What the screen shows in the preview window, as the display server has it.
  const QPixmap shot = preview->screen()->grabWindow(preview->winId());
  // The counter is a member because each picture is taken in a poll of its own. It is reset after
  // the last one, so the next "grab-preview" starts at 1 again.
  if (!shot.save(QStringLiteral("%1-%2.png").arg(png).arg(++m_nGrabbed)))
    return Failed(QStringLiteral("cannot write ") + png);
  if (m_nGrabbed < count) {
    m_nDelayMs = 1000;
    return Wait(QStringLiteral("the pictures"));
  }
  m_nGrabbed = 0;
  return Done();
}

CUiScript::COutcome CUiScript::Quit(const QStringList&) {
  // Queued, so that steps after "quit" can still answer a dialog the closing window opens.
  Later(&m_frame, [this] { m_frame.close(); });
  return Done();
}
