#pragma once
// A booth computer that accepts connections on loopback and never answers (a hung server, a wrong port
// on a busy host): the MySQL client waits for the greeting until its connect time-out.
#include <QTcpServer>
#include <QTcpSocket>

class TSilentBooth {
 public:
  TSilentBooth() { listening_ = server_.listen(QHostAddress::LocalHost, 0); }
  bool Listening() const { return listening_; }
  QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

  // Connections taken so far (they are taken while the test's events run).
  int Accepted() {
    while (server_.hasPendingConnections()) open_ << server_.nextPendingConnection();
    return static_cast<int>(open_.size());
  }
  // Connections whose client is still waiting.
  int Waiting() {
    Accepted();
    int waiting = 0;
    for (QTcpSocket* socket : open_) waiting += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return waiting;
  }
  // Drops every connection: the client's attempt fails at once.
  void DropClients() {
    Accepted();
    for (QTcpSocket* socket : open_) socket->abort();
  }

 private:
  QTcpServer server_;
  bool listening_ = false;
  QList<QTcpSocket*> open_;  // owned by the server
};
