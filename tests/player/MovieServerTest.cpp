// The loopback server that hands the player page its files: only below its random path,
// only the page's files, with the content types the browser needs.
#include "shell/MovieServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The defaults stand for what did not arrive: status 0 without a complete response head, length -1
// without a Content-Length header.
struct CResponse {
  int m_nStatus = 0;
  QByteArray m_contentType;
  QByteArray m_body;
  qsizetype m_nContentLength = -1;
};

// Sends a raw request and reads the answer until the server closes the connection.
CResponse Fetch(quint16 port, const QByteArray& request) {
  QTcpSocket socket;
  QByteArray received;
  QEventLoop loop;
  // The handlers are connected before connectToHost, so no signal can be missed.
  QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  // Qt also reports a close by the other side as an error, so this can end the loop on a normal
  // answer. The readAll after the loop collects what is still buffered.
  QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a server that never answers fails below
  socket.connectToHost(QHostAddress::LocalHost, port);
  loop.exec();
  received += socket.readAll();

  CResponse response;
  const qsizetype end = received.indexOf("\r\n\r\n");
  if (end < 0)
    return response;
  const QList<QByteArray> lines = received.left(end).split('\n');
  // value() gives an empty entry when the index is out of range, so a malformed status line ends
  // as 0. "HTTP/1.1 404 Not Found" gives 404.
  const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
  response.m_nStatus = status.value(1).toInt();
  for (const QByteArray& line : lines.mid(1)) {
    const qsizetype colon = line.indexOf(':');
    // Header names do not depend on case, so they are compared in lower case. Trimming also
    // removes the "\r" that splitting at "\n" leaves on each line.
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-type")
      response.m_contentType = value;
    else if (name == "content-length")
      response.m_nContentLength = value.toLongLong();
  }
  // Skips the four bytes of the blank line that ends the head.
  response.m_body = received.mid(end + 4);
  return response;
}

// The path is sent exactly as given, without resolving or encoding it, so dot-dots and doubled
// slashes reach the server.
QByteArray Get(const QString& path) {
  return "GET " + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// The name of one of Ruffle's WebAssembly files among the program's resources.
QString AnyWasm() {
  const QStringList names =
      QDir(QStringLiteral(":/slidewright/ruffle")).entryList({QStringLiteral("*.wasm")});
  // Gives an empty name when there is none, which the caller has to check.
  return names.value(0);
}
} // namespace

TEST(MovieServer, ServesThePageFilesOnlyBelowItsToken) {
  CMovieServer server;
  ASSERT_TRUE(server.IsListening());
  const QUrl base = server.BaseUrl();
  EXPECT_EQ(base.host(), QStringLiteral("127.0.0.1"));
  ASSERT_TRUE(QRegularExpression(QStringLiteral("^/[0-9a-f]{32}/$")).match(base.path()).hasMatch())
      << base.path().toStdString();
  // Has a slash at both ends, so a file name can be appended directly.
  const QString token = base.path(); // "/TOKEN/"

  // 16 is the length of the literal: three letters, the version byte and twelve more characters.
  const QByteArray movie("FWS\x05 movie bytes", 16);
  server.SetFile(QStringLiteral("garden.swf"), movie);
  server.SetFile(QStringLiteral("index.html"), "<!doctype html>");
  const QString wasm = AnyWasm();
  ASSERT_FALSE(wasm.isEmpty()) << "Ruffle's WebAssembly is missing from the resources";

  struct Case {
    const char* what;
    QByteArray request;
    int status;
    QByteArray type; // prefix of the content type when 200
  };
  // Several refused paths would name a real file if they were tidied up first:
  // "../TOKEN/garden.swf" leads back to the movie and "ruffle/../index.html" to the page. They
  // must give 404 all the same. The token cut short loses its closing slash and last digit,
  // leaving 31 of 32.
  const Case cases[] = {
      {"the page", Get(token + "index.html"), 200, "text/html"},
      {"the movie", Get(token + "garden.swf"), 200, "application/x-shockwave-flash"},
      {"the movie with a query", Get(token + "garden.swf?x=1"), 200, "application/x-shockwave-flash"},
      {"Ruffle's script", Get(token + "ruffle/ruffle.js"), 200, "application/javascript"},
      {"Ruffle's WebAssembly", Get(token + "ruffle/" + wasm), 200, "application/wasm"},
      {"a file that is not there", Get(token + "other.swf"), 404, {}},
      {"a resource that is not Ruffle's", Get(token + "ruffle/index.html"), 404, {}},
      {"the movie without the token", Get(QStringLiteral("/garden.swf")), 404, {}},
      {"the movie under another token",
       Get(QStringLiteral("/0123456789abcdef0123456789abcdef/garden.swf")),
       404,
       {}},
      {"the token alone", Get(token), 404, {}},
      {"a token cut short", Get(token.left(token.size() - 2) + "/garden.swf"), 404, {}},
      {"out of the folder and back", Get(token + "../" + token.mid(1) + "garden.swf"), 404, {}},
      {"out of Ruffle's folder", Get(token + "ruffle/../index.html"), 404, {}},
      {"an encoded dot-dot", Get(token + "%2e%2e/garden.swf"), 404, {}},
      {"a doubled slash", Get(token + "ruffle//ruffle.js"), 404, {}},
      {"a file of the program's other resources", Get(token + "ruffle/../../qt-project.org/x"), 404, {}},
      {"a POST", "POST " + token.toLatin1() + "garden.swf HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405, {}},
      {"not HTTP", "hello\r\n\r\n", 400, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CResponse response = Fetch(server.Port(), c.request);
    EXPECT_EQ(response.m_nStatus, c.status);
    if (c.status == 200) {
      EXPECT_TRUE(response.m_contentType.startsWith(c.type)) << response.m_contentType.toStdString();
      EXPECT_EQ(response.m_nContentLength, response.m_body.size());
    } else {
      // An error answer must not carry any of the movie, whose bytes begin with FWS.
      EXPECT_FALSE(response.m_body.contains("FWS"));
    }
  }
  EXPECT_EQ(Fetch(server.Port(), Get(token + "garden.swf")).m_body, movie);
  // The length 4 is needed because a WebAssembly file begins with a zero byte, which would
  // otherwise end the literal at once.
  EXPECT_TRUE(Fetch(server.Port(), Get(token + "ruffle/" + wasm)).m_body.startsWith(QByteArray("\0asm", 4)));

  // HEAD: the length, no body.
  const CResponse head = Fetch(server.Port(), "HEAD " + token.toLatin1() + "garden.swf HTTP/1.1\r\n\r\n");
  EXPECT_EQ(head.m_nStatus, 200);
  // The announced length is that of the movie GET would send, although no body follows.
  EXPECT_EQ(head.m_nContentLength, movie.size());
  EXPECT_TRUE(head.m_body.isEmpty());

  // A removed file is gone.
  server.RemoveFile(QStringLiteral("garden.swf"));
  EXPECT_EQ(Fetch(server.Port(), Get(token + "garden.swf")).m_nStatus, 404);
}

TEST(MovieServer, EachServerHasItsOwnPortAndToken) {
  CMovieServer first;
  CMovieServer second;
  EXPECT_NE(first.Port(), second.Port());
  EXPECT_NE(first.BaseUrl().path(), second.BaseUrl().path());
  first.SetFile(QStringLiteral("a.swf"), "FWS");
  // The file exists on the first server, so the 404 shows that the second neither accepts its
  // token nor shares its files.
  EXPECT_EQ(Fetch(second.Port(), Get(first.BaseUrl().path() + "a.swf")).m_nStatus, 404);
}

TEST(MovieServer, RefusesAnOversizedRequestHead) {
  CMovieServer server;
  // The head never ends in a blank line, so the server has to answer because of the size alone and
  // not wait for the rest.
  const QByteArray huge =
      "GET " + server.BaseUrl().path().toLatin1() + "x HTTP/1.1\r\nX: " + QByteArray(40000, 'a');
  EXPECT_EQ(Fetch(server.Port(), huge).m_nStatus, 431);
}

int main(int argc, char** argv) {
  // Qt's event loop, timers and sockets need an application object, so it has to exist before the
  // tests run; this is why the program has its own main.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
