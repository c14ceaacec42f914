/*
 * Answers HTTP requests on a thread of its own, with canned replies looked up by path. The server
 * and its sockets live in that thread, and the public calls that touch them go through
 * runInServerThread(), which blocks until the work is done. A connection passes from
 * acceptConnections() to readRequest(), which gathers the header, takes the reply and hands it to
 * sendReply(), at once or after a delay. Replies and counters are shared between the threads under
 * m_mutex.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

const qsizetype maxRequestBytes = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer(const QSslConfiguration &tls) : m_tls(!tls.localCertificate().isNull())
{
    m_thread.setObjectName(QStringLiteral("LocalHttpServer"));
    m_thread.start();
    // Created without a parent, because moveToThread() refuses an object that has one. Work queued
    // to it then runs in m_thread.
    m_threadContext = new QObject;
    m_threadContext->moveToThread(&m_thread);
    // The server is built inside the thread, since a child must live in the same thread as its
    // parent.
    runInServerThread([this, tls] {
        if (m_tls) {
            auto *server = new QSslServer(m_threadContext);
            server->setSslConfiguration(tls);
            m_server = server;
        } else {
            m_server = new QTcpServer(m_threadContext);
        }
    });
    // A TLS connection becomes pending only once its handshake is done.
    QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, m_threadContext,
                     [this] { acceptConnections(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // The server has to be deleted in the thread it lives in, and while that thread still runs its
    // event loop; its sockets are its children and go with it.
    runInServerThread([this] {
        delete m_server;
        m_server = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
    // Only now that the thread has ended may another thread delete an object that lived in it.
    delete m_threadContext;
}

bool LocalHttpServer::start()
{
    return listen(0);
}

bool LocalHttpServer::restart()
{
    // stop() leaves m_port alone, which is what makes the same address available again. Before the
    // first start() it is 0, meaning any free port.
    return listen(m_port);
}

void LocalHttpServer::stop()
{
    runInServerThread([this] {
        // close() ends only the listening; connections already accepted stay open until they are
        // aborted one by one.
        m_server->close();
        for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>())
            socket->abort();
    });
}

bool LocalHttpServer::listen(quint16 port)
{
    bool listening = false;
    // Capturing locals by reference works because the call returns only after the work has run.
    runInServerThread([&] {
        listening = m_server->listen(QHostAddress::LocalHost, port);
        // For port 0 the system picks the number, so it is read back. A failed attempt keeps the
        // earlier one.
        if (listening)
            m_port = m_server->serverPort();
    });
    return listening;
}

quint16 LocalHttpServer::port() const
{
    return m_port;
}

QByteArray LocalHttpServer::url(const QByteArray &path) const
{
    return (m_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + QByteArray::number(m_port) + path;
}

void LocalHttpServer::serve(const QByteArray &path, const QByteArray &body, int status, int delayMs)
{
    QMutexLocker lock(&m_mutex);
    // A later call for the same path replaces the reply, and a reply stays in place however often
    // it is fetched.
    m_replies.insert(path, {body, status, delayMs, QByteArray()});
}

void LocalHttpServer::redirect(const QByteArray &path, const QByteArray &location, int status)
{
    QMutexLocker lock(&m_mutex);
    m_replies.insert(path, {"moved", status, 0, location});
}

int LocalHttpServer::requestCount(const QByteArray &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_requestCounts.value(path);
}

int LocalHttpServer::totalRequestCount() const
{
    QMutexLocker lock(&m_mutex);
    int total = 0;
    for (int count : m_requestCounts)
        total += count;
    return total;
}

void LocalHttpServer::runInServerThread(const std::function<void()> &work)
{
    // Must not be called from the server thread itself: it would wait for its own event loop and
    // hang.
    QMetaObject::invokeMethod(m_threadContext, work, Qt::BlockingQueuedConnection);
}

void LocalHttpServer::acceptConnections()
{
    // Takes all the connections waiting, as several may be pending by the time this runs.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readRequest(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalHttpServer::readRequest(QTcpSocket *socket)
{
    if (socket->property("answered").toBool())
        return;
    // A request may come in pieces, so what has arrived is kept in a property of the socket until
    // the blank line that ends the header. "GET /a HT" alone is stored, and the next piece is
    // added to it.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    if (request.size() > maxRequestBytes) {
        socket->abort();
        return;
    }
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    // Set before the lookup, so that data arriving later is neither counted nor answered as a
    // second request.
    socket->setProperty("answered", true);

    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    // "GET /a.xml?x=1 HTTP/1.1" gives "/a.xml?x=1". A line without a second word gives an empty
    // path, not a failed access.
    const QByteArray path = requestLine.value(1);
    const Reply reply = takeReply(path);
    if (reply.delayMs == neverAnswer)
        return;
    // With the socket as context the timer is dropped if the connection is deleted before the
    // delay is over.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, [socket, reply] { sendReply(socket, reply); });
    else
        sendReply(socket, reply);
}

LocalHttpServer::Reply LocalHttpServer::takeReply(const QByteArray &path)
{
    QMutexLocker lock(&m_mutex);
    // Counts paths that have no reply too; those get the 404 below.
    ++m_requestCounts[path];
    return m_replies.value(path, Reply{"not found", 404, 0, QByteArray()});
}

void LocalHttpServer::sendReply(QTcpSocket *socket, const Reply &reply)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status)
                          + (reply.location.isEmpty() ? QByteArray() : "\r\nLocation: " + reply.location)
                          + "\r\nContent-Type: application/xml\r\nContent-Length: "
                          + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    socket->write(response);
    // Closes only after the pending bytes are written, so the response is not cut short.
    socket->disconnectFromHost();
}
