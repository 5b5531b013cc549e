#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QWidget>

class CMovieServer;
class CPageGuard;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The movie player of the preview window and of the projector: a web view running the
// embedded Ruffle player on a page of our own. The page, the movie and Ruffle's files come
// from a CMovieServer on 127.0.0.1; the page may fetch nothing else. Pages the movie asks the
// browser to open (GetURL) go to the desktop's browser when SetOpenLinks(true), else nowhere.
class CShockwaveFlash : public QWidget {
  Q_OBJECT
public:
  explicit CShockwaveFlash(QWidget* parent = nullptr);
  ~CShockwaveFlash() override;

  // Loads a movie file and starts playing it. False when the file cannot be read.
  bool Movie(const QString& path);
  // Loads a movie from memory. The page serves it under name when that is a plain file name
  // ending in ".swf", else as "movie.swf".
  void Movie(const QByteArray& bytes, const QString& name = QStringLiteral("movie.swf"));

  // Resumes playing.
  void Play();
  // Pauses where the movie is.
  void Stop();
  // Stops and goes back to the start: the movie is loaded again and paused on its first frame.
  void StopPlay();

  // Whether the movie's GetURL pages open in the desktop's browser (the default) or are
  // ignored.
  void SetOpenLinks(bool open);

  // True once Ruffle reported the movie's size and frame rate.
  bool IsMovieLoaded() const { return m_bLoaded; }
  QWebEngineView* View() const { return m_pView; }

  // A stage size fitting the widget to the movie, as the page reports it (0x0 before load).
  QSize StageSize() const { return m_stage; }

signals:
  // Ruffle has the movie and is playing (or paused, after StopPlay).
  void MovieLoaded();
  // Ruffle could not load or play the movie; the message says why.
  void MovieFailed(const QString& message);

private:
  friend class CPlayerPage;
  void OnPageMessage(const QString& message);
  void RunPlayerCall(const QString& call);
  QString PageHtml(const QString& movieName) const;

  CMovieServer* m_pServer = nullptr;
  CPageGuard* m_pGuard = nullptr;
  QWebEngineProfile* m_pProfile = nullptr;
  QWebEnginePage* m_pPage = nullptr;
  QWebEngineView* m_pView = nullptr;
  QString m_strMovieName;
  QSize m_stage;
  bool m_bLoaded = false;
  bool m_bOpenLinks = true;
};
