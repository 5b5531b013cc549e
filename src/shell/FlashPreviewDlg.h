#pragma once

#include "shell/PreviewLayout.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

class CShockwaveFlash;
class QScrollBar;

// The preview window: plays a movie made from the open project in a window whose inside is
// the movie's canvas, and scrolls the movie when the window is smaller than it. The movie comes
// from memory, so no file is left behind. The window deletes itself when closed and tells its
// owner through Closed().
class CFlashPreviewDlg : public QWidget {
  Q_OBJECT
public:
  // A window for the movie, centred on the screen with an inside of width x height, playing.
  static CFlashPreviewDlg* Create(const QByteArray& movie, int width, int height, QWidget* owner);

  // Another movie in the same window: the player stops, loads and plays it; the window keeps
  // its size and the scroll bars follow the new canvas.
  void Reload(const QByteArray& movie, int width, int height);
  // Stops the player (before its movie is replaced, or when the owner's page is left).
  void StopMovie();

  CShockwaveFlash* Player() const { return m_pPlayer; }
  QWidget* Owner() const { return m_pOwner; }
  const CPreviewLayout& Layout() const { return m_layout; }
  QScrollBar* HorizontalBar() const { return m_pHorizontal; }
  QScrollBar* VerticalBar() const { return m_pVertical; }

signals:
  // The window closed by itself (the close box or Escape).
  void Closed();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  CFlashPreviewDlg(int width, int height, QWidget* owner);
  void RunLayout();
  void ShowLayout();
  void OnScrollAction(bool vertical, int action);

  QPointer<QWidget> m_pOwner;
  CShockwaveFlash* m_pPlayer = nullptr;
  QWidget* m_pClient = nullptr;
  QScrollBar* m_pHorizontal = nullptr;
  QScrollBar* m_pVertical = nullptr;
  CPreviewLayout m_layout;
};
