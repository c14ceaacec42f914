#include "tools/norvalis-verify/VerifyCommand.h"

#include "platform/archive/ZipArchive.h"
#include "platform/archive/ZipXmlReader.h"
#include "platform/signature/SignatureLocator.h"
#include "platform/signature/SignatureResult.h"
#include "platform/signature/SignatureVerifier.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

VerifyCommand::VerifyCommand(QTextStream &out, QTextStream &err)
    : m_out(out)
    , m_err(err)
{
}

int VerifyCommand::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Проверяет электронные подписи выписок (файлов XML и архивов ZIP с ними).\n"
                       "Код выхода: 0 — все подписи верны, 1 — какой-то документ не соответствует "
                       "подписи, 2 — ошибки (в том числе нет подписи)."));
    const QCommandLineOption caFile(QStringLiteral("ca-file"),
                                    QStringLiteral("Файл PEM с сертификатами УЦ: проверять цепочку сертификатов."),
                                    QStringLiteral("файл"));
    const QCommandLineOption engine(QStringLiteral("engine"), QStringLiteral("Путь к модулю ГОСТ для OpenSSL."),
                                    QStringLiteral("путь"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Эта справка."));
    parser.addOptions({caFile, engine, help});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Выписка XML или архив ZIP."),
                                 QStringLiteral("FILE..."));
    const QString usage = QStringLiteral("usage: norvalis-verify [--ca-file FILE] [--engine PATH] FILE...");
    if (!parser.parse(QStringList{QStringLiteral("norvalis-verify")} + arguments)) {
        m_err << parser.errorText() << '\n' << usage << Qt::endl;
        return Error;
    }
    if (parser.isSet(help)) {
        m_out << parser.helpText() << Qt::flush;
        return AllVerified;
    }
    if (parser.positionalArguments().isEmpty()) {
        m_err << usage << Qt::endl;
        return Error;
    }

    SignatureVerifier verifier;
    if (parser.isSet(caFile))
        verifier.setCaFile(parser.value(caFile));
    if (parser.isSet(engine))
        verifier.setEnginePath(parser.value(engine));
    for (const QString &path : parser.positionalArguments()) {
        const QFileInfo info(path);
        if (!info.exists())
            reportError(path, QStringLiteral("файл не найден"));
        else if (!info.isFile())
            reportError(path, QStringLiteral("это не файл"));
        else if (ZipArchive::looksLikeZip(path))
            verifyZip(verifier, path);
        else
            verifyXml(verifier, path);
    }
    m_out.flush();
    return m_exitCode;
}

void VerifyCommand::verifyXml(const SignatureVerifier &verifier, const QString &path)
{
    report(path, verifier.verifyFile(path));
}

void VerifyCommand::verifyZip(const SignatureVerifier &verifier, const QString &path)
{
    ZipXmlReader reader;
    int documents = 0;
    const bool read = reader.read(path, [&](const ZipXmlReader::Item &item) {
        ++documents;
        const QString name = path + QLatin1Char('/') + item.path;
        QStringList names;
        for (const ZipEntry &entry : item.archive->entries())
            names.append(entry.name);
        const QString signatureName = SignatureLocator::match(item.entry.name, names);
        if (signatureName.isEmpty()) {
            SignatureResult result;
            result.status = SignatureResult::Status::NoSignature;
            result.reason = QStringLiteral("в архиве нет файла подписи для «%1»").arg(item.path);
            report(name, result);
            return true;
        }
        const ZipEntry &signatureEntry = item.archive->entries().at(int(names.indexOf(signatureName)));
        QByteArray signature;
        if (item.archive->readAll(signatureEntry, SignatureVerifier::maxSignatureBytes, &signature)
            != ZipArchive::ReadOutcome::Done) {
            reportError(name, item.archive->errorString());
            return true;
        }
        report(name, verifier.verifyData(item.data, signature));
        return true;
    });
    if (!read) {
        reportError(path, reader.errorString());
        return;
    }
    for (const QString &skipped : reader.skipped())
        reportError(path, skipped);
    if (documents == 0 && reader.skipped().isEmpty())
        reportError(path, QStringLiteral("в архиве нет выписок (файлов XML)"));
}

void VerifyCommand::report(const QString &name, const SignatureResult &result)
{
    m_out << name << ": " << result.summary() << '\n';
    if (result.status == SignatureResult::Status::Mismatch)
        m_exitCode = qMax<int>(m_exitCode, Mismatch);
    else if (result.status != SignatureResult::Status::Verified)
        m_exitCode = Error;
}

void VerifyCommand::reportError(const QString &name, const QString &message)
{
    m_out << name << ": " << message << '\n';
    m_exitCode = Error;
}
