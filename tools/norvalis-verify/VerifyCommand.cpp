/*
 * Checks the detached signatures of the extracts named on the command line, one result line each,
 * and returns the worst outcome as the exit status. run() parses the arguments, sets up one
 * SignatureVerifier and sends each path to verifyXml() or verifyZip(), or straight to
 * reportError() when it is not an existing file. Results from both go through report(), while
 * failures to read go through reportError(). Both print to m_out and pass their code to raise(),
 * which keeps the worst in m_exitCode. A failed path does not stop the ones after it, and m_err
 * receives only command-line errors.
 */
#include "tools/norvalis-verify/VerifyCommand.h"

#include "engine/archive/ZipArchive.h"
#include "engine/archive/ZipXmlReader.h"
#include "core/ExtractFile.h"
#include "engine/signature/SignatureLocator.h"
#include "engine/signature/SignatureResult.h"
#include "engine/signature/SignatureVerifier.h"
#include "tools/ToolMessages.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

VerifyCommand::VerifyCommand(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}

int VerifyCommand::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Проверяет электронные подписи выписок (файлов XML и архивов ZIP с ними).\n"
                       "Подписавший подтверждён, только когда его сертификат (ГОСТ Р 34.10-2001 или 2012) "
                       "восходит на момент подписания к сертификату удостоверяющего центра из файла --ca-file.\n"
                       "Код выхода:\n"
                       "  0 — все подписи верны и подписавшие подтверждены;\n"
                       "  3 — документы соответствуют подписям, но подписавший не подтверждён (файл УЦ не указан, "
                       "цепочки до него нет или подпись не ГОСТ);\n"
                       "  1 — какой-то документ не соответствует подписи;\n"
                       "  2 — ошибки: подписи нет, подпись или архив не прочитать, проверить нельзя.\n"
                       "Из нескольких исходов код берётся у худшего: 2, затем 1, затем 3."));
    const QCommandLineOption caFile(QStringLiteral("ca-file"),
                                    QStringLiteral("Файл PEM с корневыми и промежуточными сертификатами "
                                                   "удостоверяющего центра Росреестра: по ним подтверждается "
                                                   "подписавший."),
                                    QStringLiteral("файл"));
    const QCommandLineOption engine(QStringLiteral("engine"), QStringLiteral("Путь к модулю ГОСТ для OpenSSL."),
                                    QStringLiteral("путь"));
    // Declared by hand because parse(), unlike process(), neither prints the help nor ends the
    // program by itself.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Эта справка."));
    parser.addOptions({caFile, engine, help});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Выписка XML или архив ZIP."),
                                 QStringLiteral("FILE..."));
    const QString usage = QStringLiteral("usage: norvalis-verify [--ca-file FILE] [--engine PATH] FILE...");
    // parse() takes the first element as the program's name and skips it, so a name is put in
    // front; without it the first real argument would be lost.
    if (!parser.parse(QStringList{QStringLiteral("norvalis-verify")} + arguments)) {
        m_err << parser.errorText() << '\n' << usage << Qt::endl;
        return Error;
    }
    // Tested before the check for files, so that --help alone prints the help and returns 0
    // instead of a usage error.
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
    // Read back from the verifier, not from the option: report() adds its --ca-file hint only
    // while the verifier has no CA file.
    m_caFileSet = !verifier.caFile().isEmpty();
    if (parser.isSet(engine))
        verifier.setEnginePath(parser.value(engine));
    for (const QString &path : parser.positionalArguments()) {
        const QFileInfo info(path);
        // Existence is tested first because isFile() is false for a missing path too, which would
        // then be called "not a file".
        if (!info.exists())
            reportError(path, QStringLiteral("файл не найден"));
        else if (!info.isFile())
            reportError(path, QStringLiteral("это не файл"));
        else if (ZipArchive::looksLikeZip(path) || ExtractFile::hasZipExtension(path))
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

// Handles each extract inside the reader's callback, pairing it with a signature from the archive
// that holds it. The callback returns true on every path, so a missing or unreadable signature
// shows only in the printed line and the exit code.
void VerifyCommand::verifyZip(const SignatureVerifier &verifier, const QString &path)
{
    ZipXmlReader reader;
    int documents = 0;
    const bool read = reader.read(path, [&](const ZipXmlReader::Item &item) {
        ++documents;
        const QString name = path + QLatin1Char('/') + item.path;
        // Built in the order of entries(), so that a position in names is also the position of the
        // entry; the lookup below depends on it. Filtering or sorting this list would fetch the
        // wrong entry.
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
        // match() must return one of the given names, since indexOf() would otherwise give -1. Of
        // equal names the first entry is taken.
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
    // Lines already printed for extracts of this archive stay; the archive's own error is added
    // after them.
    if (!read) {
        reportError(path, reader.errorString());
        return;
    }
    // Each skipped item counts as an error, so an archive whose other extracts all verify still
    // ends with status 2. The message about no extracts is kept for archives where nothing was
    // skipped either, as the skipped lines already explain the rest.
    for (const QString &skipped : reader.skipped())
        reportError(path, skipped);
    if (documents == 0 && reader.skipped().isEmpty())
        reportError(path, QStringLiteral("в архиве нет выписок (файлов XML)"));
}

void VerifyCommand::report(const QString &name, const SignatureResult &result)
{
    m_out << escapedText(name) << ": " << result.summary();
    if (result.status == SignatureResult::Status::NotTrusted && !m_caFileSet)
        m_out << "; чтобы подтверждать подписавших, укажите файл сертификатов УЦ Росреестра: --ca-file ФАЙЛ";
    m_out << '\n';
    // There is no default: a status added without a case here would be printed but leave the exit
    // code as it was.
    switch (result.status) {
    case SignatureResult::Status::Verified:
        break;
    case SignatureResult::Status::NotTrusted:
        raise(NotConfirmed);
        break;
    case SignatureResult::Status::Mismatch:
        raise(Mismatch);
        break;
    case SignatureResult::Status::NoSignature:
    case SignatureResult::Status::CannotCheck:
        raise(Error);
        break;
    }
}

// Writes to m_out, not m_err, so that failures stand in the same sequence as the results. Line
// breaks in the message are kept, those of the name are left to escapedText()'s default.
void VerifyCommand::reportError(const QString &name, const QString &message)
{
    m_out << escapedText(name) << ": " << escapedText(message, LineBreaks::Kept) << '\n';
    raise(Error);
}

// The numeric values do not follow severity, hence the rank: after NotConfirmed (3), a Mismatch
// (1) has rank 2 against 1 and replaces it, and a later NotConfirmed changes nothing.
void VerifyCommand::raise(ExitCode code)
{
    // From the mildest: all verified, signer not confirmed, mismatch, error.
    const auto rank = [](int exitCode) {
        switch (exitCode) {
        case NotConfirmed:
            return 1;
        case Mismatch:
            return 2;
        case Error:
            return 3;
        default:
            return 0;
        }
    };
    if (rank(code) > rank(m_exitCode))
        m_exitCode = code;
}
