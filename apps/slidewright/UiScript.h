#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CMainFrame;
class QTimer;

// For the program's end-to-end test: the file named by $SLIDEWRIGHT_UI_SCRIPT lists, a line
// each, what a person would do, and the program does it once its window is up:
//   press TEXT           triggers the menu or toolbar command of that text
//   wait-preview         waits until the preview window plays its movie
//   grab-preview PNG N   saves what the preview window shows as PNG-1.png .. PNG-N.png, a
//                        second apart (a busy machine may draw the first picture late)
//   quit                 closes the main window
// A step that cannot be done ends the program with status 3 and a message.
class CUiScript : public QObject {
  Q_OBJECT
public:
  CUiScript(CMainFrame& frame, QStringList steps, QObject* parent = nullptr);
  // The steps of the file $SLIDEWRIGHT_UI_SCRIPT names; empty when it is not set.
  static QStringList StepsFromEnvironment();
  void Start();

private:
  void Next();
  void Fail(const QString& why);

  CMainFrame& m_frame;
  QStringList m_steps;
  QTimer* m_pPoll = nullptr;
  int m_nGrabbed = 0;
  int m_nPolls = 0;
};
