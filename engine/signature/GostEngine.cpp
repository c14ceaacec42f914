/*
 * Finds the GOST engine's shared object and registers it with OpenSSL as the default for the
 * algorithms it offers. defaultPath() only looks for a file; load() does the work under one lock
 * and remembers the paths that succeeded. A failure is not remembered, so a later call with the
 * same path tries again.
 */
#include "engine/signature/GostEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/engine.h>
#include <openssl/err.h>

namespace {

const char engineFileName[] = "gost.so";

QString enginesFolder()
{
    // "ENGINESDIR: \"/usr/lib/x86_64-linux-gnu/engines-3\""
    const QString text = QString::fromUtf8(OpenSSL_version(OPENSSL_ENGINES_DIR));
    const int first = text.indexOf(QLatin1Char('"'));
    const int last = text.lastIndexOf(QLatin1Char('"'));
    // Text with no quotes, or with a single one, gives an empty string, which defaultPath() takes
    // as no folder known.
    return first >= 0 && last > first ? text.mid(first + 1, last - first - 1) : QString();
}

// Empties the calling thread's error queue, oldest error first, so a second call finds only newer
// errors.
QString opensslErrors()
{
    QStringList lines;
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        lines.append(QString::fromUtf8(buffer));
    }
    return lines.join(QStringLiteral("; "));
}

} // namespace

QString GostEngine::defaultPath()
{
    QStringList folders;
    const QByteArray variable = qgetenv("OPENSSL_ENGINES");
    if (!variable.isEmpty())
        folders.append(QFile::decodeName(variable));
    const QString builtIn = enginesFolder();
    if (!builtIn.isEmpty())
        folders.append(builtIn);
    folders.append({QStringLiteral("/usr/lib/x86_64-linux-gnu/engines-3"),
                    QStringLiteral("/usr/lib/aarch64-linux-gnu/engines-3"), QStringLiteral("/usr/lib/engines-3"),
                    QStringLiteral("/usr/lib64/engines-3")});
    for (const QString &folder : folders) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(engineFileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    // Nothing was found, but a path is still returned, so that load() can name it in its message.
    return (builtIn.isEmpty() ? folders.constLast() : builtIn) + QLatin1Char('/') + QLatin1String(engineFileName);
}

bool GostEngine::load(const QString &path, QString *error)
{
    // Held for the whole load, so a second thread asking for the same path waits and then finds it
    // loaded.
    static QMutex mutex;
    static QHash<QString, bool> loaded;
    const QMutexLocker locker(&mutex);
    if (loaded.value(path))
        return true;

    const QString missing = QStringLiteral("Модуль ГОСТ для OpenSSL не найден (%1): подписи ГОСТ проверить нельзя. "
                                           "Установите пакет libengine-gost-openssl.")
                                .arg(path);
    if (!QFileInfo(path).isFile()) {
        *error = missing;
        return false;
    }
    // Drops errors left by earlier OpenSSL calls on this thread, which would otherwise show up in
    // the message below.
    ERR_clear_error();
    ENGINE *engine = ENGINE_by_id("dynamic");
    const QByteArray file = QFile::encodeName(path);
    // The "dynamic" engine must be told the file before LOAD, which then turns it into the engine
    // found there. The && chain stops at the first step that fails.
    bool ok = engine && ENGINE_ctrl_cmd_string(engine, "SO_PATH", file.constData(), 0)
              && ENGINE_ctrl_cmd_string(engine, "LOAD", nullptr, 0);
    if (ok && !ENGINE_init(engine))
        ok = false;
    if (ok && !ENGINE_set_default(engine, ENGINE_METHOD_ALL)) {
        // Gives back the functional reference that ENGINE_init took; the structural one from
        // ENGINE_by_id is released separately below.
        ENGINE_finish(engine);
        ok = false;
    }
    if (!ok) {
        const QString details = opensslErrors();
        if (engine)
            ENGINE_free(engine);
        *error = QStringLiteral("Модуль ГОСТ для OpenSSL (%1) не загрузился: подписи ГОСТ проверить нельзя.%2")
                     .arg(path, details.isEmpty() ? QString() : QStringLiteral(" (") + details + QLatin1Char(')'));
        return false;
    }
    // The functional reference from ENGINE_init keeps it loaded for the process.
    ENGINE_free(engine);
    loaded.insert(path, true);
    return true;
}
