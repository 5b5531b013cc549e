#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// Hands the player page its files over HTTP on 127.0.0.1, on a port the system picks. Every
// file lives below a random path of 32 hex digits drawn from the system's random source, so
// other local users who find the port cannot guess where anything is; whatever is asked for
// outside that path, or is not a file of the page, gets 404. Only GET and HEAD are served.
//
// The page's own files (the page, the movie) are held in memory; the player's script and
// WebAssembly files come from the program's resources below ":/slidewright/ruffle/" and are
// served under "ruffle/".
class CMovieServer : public QObject {
  Q_OBJECT
public:
  explicit CMovieServer(QObject* parent = nullptr);
  ~CMovieServer() override;

  // False when no port could be opened; nothing is served then.
  bool IsListening() const;
  quint16 Port() const;
  // "http://127.0.0.1:PORT/TOKEN/"
  QUrl BaseUrl() const;
  // BaseUrl() resolved against a file name, e.g. Url("movie.swf").
  QUrl Url(const QString& name) const;

  // Adds or replaces a file served at BaseUrl() + name. The content type comes from the name.
  void SetFile(const QString& name, const QByteArray& bytes);
  void RemoveFile(const QString& name);

  // The content type a file name is served with.
  static QByteArray ContentType(const QString& name);

private:
  void OnNewConnection();
  void OnReadyRead(QTcpSocket* socket);
  void Respond(QTcpSocket* socket, const QByteArray& method, const QByteArray& target);
  bool Lookup(const QString& name, QByteArray& bytes) const;

  QTcpServer* m_pServer = nullptr;
  QString m_strToken;
  QHash<QString, QByteArray> m_files;
};
