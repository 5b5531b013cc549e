/*
 * Serves files to a page on the same machine over a small HTTP server bound to the loopback
 * address. Each connection's request head is gathered in OnReadyRead, checked and split, then
 * passed to Respond, which strips the token prefix and asks Lookup for the bytes. Those come from
 * the in-memory m_files or, for names under "ruffle/", from the compiled-in resources. Every
 * answer goes out through Send, which closes the connection, so a socket carries one request.
 */
#include "shell/MovieServer.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

// Ruffle's files are linked into a static library; this keeps them in the program.
static void InitPlayerResources() {
  // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stays outside the
  // anonymous one below.
  Q_INIT_RESOURCE(slidewright_ruffle);
}

namespace {
// A request head larger than this is refused; the page never sends one.
constexpr qsizetype kMaxRequestHead = 16 * 1024;
constexpr char kRuffleFolder[] = "ruffle/";
constexpr char kRuffleResources[] = ":/slidewright/ruffle/";

QString RandomToken() {
  QString token;
  // Four 32-bit values, each zero-padded to 8 hex digits, make a token of 32 characters.
  for (int i = 0; i < 4; ++i)
    token += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
  return token;
}

// A name of the page's own flat folder or of the player's folder: no empty parts, no "..",
// no back-slashes, nothing encoded.
bool IsPlainName(const QString& name) {
  if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('%')))
    return false;
  const QStringList parts = name.split(QLatin1Char('/'));
  // Splitting keeps empty parts, so "a//b", "/a" and a bare "ruffle/" are all refused here.
  for (const QString& part : parts)
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
      return false;
  return true;
}

void Send(QTcpSocket* socket, int status, const QByteArray& reason, const QByteArray& type,
          const QByteArray& body, bool withBody) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
  head += "Content-Type: " + type + "\r\n";
  // The length is the body's even when the body is withheld, as a HEAD answer needs.
  head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  head += "Cache-Control: no-store\r\n";
  head += "X-Content-Type-Options: nosniff\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  if (withBody)
    socket->write(body);
  // Qt closes the socket only after the queued bytes are written, so the answer is not cut short.
  socket->disconnectFromHost();
}
} // namespace

CMovieServer::CMovieServer(QObject* parent)
    : QObject(parent), m_pServer(new QTcpServer(this)), m_strToken(RandomToken()) {
  InitPlayerResources();
  connect(m_pServer, &QTcpServer::newConnection, this, &CMovieServer::OnNewConnection);
  // Port 0 lets the system pick a free port; Port() reports which one.
  m_pServer->listen(QHostAddress::LocalHost, 0);
}

CMovieServer::~CMovieServer() = default;

bool CMovieServer::IsListening() const {
  return m_pServer->isListening();
}

quint16 CMovieServer::Port() const {
  return m_pServer->serverPort();
}

QUrl CMovieServer::BaseUrl() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1/%2/").arg(Port()).arg(m_strToken));
}

QUrl CMovieServer::Url(const QString& name) const {
  // The base's trailing slash matters: without it, resolving a relative name would replace the
  // token instead of following it.
  return BaseUrl().resolved(QUrl(name));
}

void CMovieServer::SetFile(const QString& name, const QByteArray& bytes) {
  // A second call with the same name replaces the earlier bytes.
  m_files.insert(name, bytes);
}

void CMovieServer::RemoveFile(const QString& name) {
  m_files.remove(name);
}

QByteArray CMovieServer::ContentType(const QString& name) {
  if (name.endsWith(QLatin1String(".wasm")))
    return "application/wasm";
  if (name.endsWith(QLatin1String(".js")))
    return "application/javascript; charset=utf-8";
  if (name.endsWith(QLatin1String(".swf")))
    return "application/x-shockwave-flash";
  if (name.endsWith(QLatin1String(".html")))
    return "text/html; charset=utf-8";
  return "application/octet-stream";
}

void CMovieServer::OnNewConnection() {
  while (QTcpSocket* socket = m_pServer->nextPendingConnection()) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
  }
}

void CMovieServer::OnReadyRead(QTcpSocket* socket) {
  // The head so far is kept on the socket until it is complete.
  QByteArray head = socket->property("head").toByteArray() + socket->readAll();
  // Bytes that arrive after the answer have been read above and are dropped here.
  if (socket->property("answered").toBool())
    return;
  const qsizetype end = head.indexOf("\r\n\r\n");
  if (end < 0) {
    if (head.size() > kMaxRequestHead) {
      socket->setProperty("answered", true);
      Send(socket, 431, "Request Header Fields Too Large", "text/plain", "too large\n", true);
    } else {
      socket->setProperty("head", head);
    }
    return;
  }
  // Set before answering, so later data on this socket cannot start a second response.
  socket->setProperty("answered", true);
  const QByteArray requestLine = head.left(head.indexOf("\r\n"));
  const QList<QByteArray> parts = requestLine.split(' ');
  // "GET /x HTTP/1.1" gives exactly three parts; an extra space gives more and ends in 400.
  if (parts.size() != 3 || !parts[2].startsWith("HTTP/1.")) {
    Send(socket, 400, "Bad Request", "text/plain", "bad request\n", true);
    return;
  }
  Respond(socket, parts[0], parts[1]);
}

void CMovieServer::Respond(QTcpSocket* socket, const QByteArray& method, const QByteArray& target) {
  const bool head = method == "HEAD";
  if (method != "GET" && !head) {
    Send(socket, 405, "Method Not Allowed", "text/plain", "method not allowed\n", true);
    return;
  }
  QByteArray path = target;
  const qsizetype query = path.indexOf('?');
  if (query >= 0)
    path.truncate(query);
  const QByteArray prefix = '/' + m_strToken.toLatin1() + '/';
  QByteArray bytes;
  // A wrong token and an unknown name get the same 404.
  if (path.startsWith(prefix) && Lookup(QString::fromLatin1(path.mid(prefix.size())), bytes)) {
    // The type depends only on the ending, so the full path serves as well as the name.
    Send(socket, 200, "OK", ContentType(QString::fromLatin1(path)), bytes, !head);
    return;
  }
  Send(socket, 404, "Not Found", "text/plain", "not found\n", !head);
}

bool CMovieServer::Lookup(const QString& name, QByteArray& bytes) const {
  if (!IsPlainName(name))
    return false;
  if (name.startsWith(QLatin1String(kRuffleFolder))) {
    // sizeof counts the closing null: 8 - 1 = 7, so "ruffle/a.js" becomes "a.js".
    const QString file = name.mid(int(sizeof kRuffleFolder) - 1);
    if (file.contains(QLatin1Char('/')))
      return false;
    QFile resource(QLatin1String(kRuffleResources) + file);
    if (!resource.open(QIODevice::ReadOnly))
      return false;
    bytes = resource.readAll();
    return true;
  }
  const auto it = m_files.constFind(name);
  if (it == m_files.constEnd())
    return false;
  bytes = *it;
  return true;
}
