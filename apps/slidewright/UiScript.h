#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CMainFrame;
class QTimer;

// For the program's end-to-end tests: the file named by $SLIDEWRIGHT_UI_SCRIPT lists, a line
// each, what a person would do, and the program does it once its window is up. A step's
// arguments are split by " | ". NAME is a control's accessible name or a button's text.
//   press TEXT             triggers the menu or toolbar command of that text (or, for
//                          commands that name what they act on, like "Undo Album Title", of
//                          that beginning)
//   click NAME             clicks a button
//   type NAME | TEXT       types TEXT over what the control holds (the focus stays there)
//   fill NAME | TEXT       types TEXT, then Tab leaves the control
//   choose NAME | ITEM     picks a combo box's item with the arrow keys
//   check NAME | on|off    clicks a check box when it is not in that state
//   select NAME | ROW      makes a list's or tree's row (from 0) the current one
//   key SEQUENCE           one key combination (e.g. Ctrl+Z, Return) in the active window
//   popup NAME | ITEM      opens the control's context menu and chooses ITEM from it
//   answer TEXT            clicks the button of that text in the active modal dialog
//   file PATH              types PATH as the file name of the open file dialog and accepts it
//   wait-window TITLE      waits for a window whose title starts with TITLE
//   close TITLE            closes that window
//   expect NAME | PREFIX   waits until the control's text starts with PREFIX, then prints
//                          "NAME: text" on the standard output
//   grab-window PNG        saves a picture of the front window, the modal dialog or the
//                          active window (for the documentation)
//   wait-preview           waits until the preview window plays its movie
//   grab-preview PNG N     saves what the preview window shows as PNG-1.png .. PNG-N.png, a
//                          second apart (a busy machine may draw the first picture late)
//   quit                   closes the main window
// Each step waits, polling, until what it acts on is there and enabled. Actions that may
// open a modal dialog run from the event loop, so that the next steps act inside it. A step
// that cannot be done ends the program with status 3 and a message naming the step.
class CUiScript : public QObject {
  Q_OBJECT
public:
  CUiScript(CMainFrame& frame, QStringList steps, QObject* parent = nullptr);
  // The steps of the file $SLIDEWRIGHT_UI_SCRIPT names; empty when it is not set.
  static QStringList StepsFromEnvironment();
  void Start();

  enum class EResult { kDone, kWait, kFail };
  struct COutcome {
    EResult m_eResult = EResult::kDone;
    QString m_strWhy; // what is waited for, or why the step failed
  };

private:
  void Next();
  [[noreturn]] void Fail(const QString& why);

  COutcome Press(const QStringList& args);
  COutcome Click(const QStringList& args);
  COutcome Type(const QStringList& args);
  COutcome Fill(const QStringList& args);
  COutcome Choose(const QStringList& args);
  COutcome Check(const QStringList& args);
  COutcome Select(const QStringList& args);
  COutcome Key(const QStringList& args);
  COutcome Popup(const QStringList& args);
  COutcome Answer(const QStringList& args);
  COutcome File(const QStringList& args);
  COutcome WaitWindow(const QStringList& args);
  COutcome Close(const QStringList& args);
  COutcome Expect(const QStringList& args);
  COutcome GrabWindow(const QStringList& args);
  COutcome WaitPreview(const QStringList& args);
  COutcome GrabPreview(const QStringList& args);
  COutcome Quit(const QStringList& args);

  // A control of that name, enabled, in a window that is active (typing needs the focus).
  COutcome ActiveControl(const QString& name, QWidget*& control);

  CMainFrame& m_frame;
  QStringList m_steps;
  QTimer* m_pPoll = nullptr;
  int m_nStep = 0;
  int m_nGrabbed = 0;
  int m_nPolls = 0;
  bool m_bPopupOpened = false;
  int m_nDelayMs = 0;
};
