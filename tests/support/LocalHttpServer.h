#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSslConfiguration>
#include <QThread>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests. It runs in a thread of its
// own, so the code under test may block the test's thread while it fetches.
// Serves fixed bytes per path (query string included), with an optional status
// and delay, counts the requests per path, and can stop and listen again on the
// same port. Speaks HTTPS when given a TLS configuration with a certificate.
class LocalHttpServer
{
public:
    static constexpr int neverAnswer = -1;

    explicit LocalHttpServer(const QSslConfiguration &tls = {});
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    // Listens on a free port; false if it cannot.
    bool start();
    // Closes the port and drops the connections still open.
    void stop();
    // Listens again on the port used before.
    bool restart();

    quint16 port() const;
    // "http://127.0.0.1:<port><path>", https with TLS
    QByteArray url(const QByteArray &path) const;

    // delayMs: wait that long before answering; neverAnswer: keep the
    // connection open without a word.
    void serve(const QByteArray &path, const QByteArray &body, int status = 200, int delayMs = 0);
    // Answers path with a redirect to location (an absolute address).
    void redirect(const QByteArray &path, const QByteArray &location, int status = 302);

    int requestCount(const QByteArray &path) const;
    int totalRequestCount() const;

private:
    struct Reply
    {
        QByteArray body;
        int status = 200;
        int delayMs = 0;
        QByteArray location;
    };

    bool listen(quint16 port);
    void runInServerThread(const std::function<void()> &work);
    void acceptConnections();
    void readRequest(QTcpSocket *socket);
    Reply takeReply(const QByteArray &path);
    static void sendReply(QTcpSocket *socket, const Reply &reply);

    QThread m_thread;
    QObject *m_threadContext = nullptr;
    QTcpServer *m_server = nullptr; // lives in m_thread
    quint16 m_port = 0;
    bool m_tls = false;

    mutable QMutex m_mutex;
    QHash<QByteArray, Reply> m_replies;
    QHash<QByteArray, int> m_requestCounts;
};
