// norvalis-search: searches the extracts of a folder as the search box does
// and prints the file mask that lists those holding the phrase.
//   norvalis-search [-j THREADS] FOLDER PHRASE
// Exit status: 0 with the mask on standard output; 1 with the error text (or
// the too-short message) on standard error; 2 for wrong arguments.
#include "app/AppError.h"
#include "app/ExtractSearch.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString &text, int status)
{
    std::fputs(text.toUtf8().append('\n').constData(), stderr);
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    int threads = 0;
    if (arguments.size() == 4 && arguments[0] == QLatin1String("-j")) {
        bool ok = false;
        threads = arguments[1].toInt(&ok);
        if (!ok || threads < 1)
            return fail(QStringLiteral("norvalis-search: -j needs a number of threads"), 2);
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 2)
        return fail(QStringLiteral("usage: norvalis-search [-j THREADS] FOLDER PHRASE"), 2);

    const QString &folder = arguments[0];
    const QString &text = arguments[1];
    if (!ExtractSearch::isLongEnough(text))
        return fail(ExtractSearch::tooShortMessage, 1);
    try {
        ExtractSearch search(text);
        if (threads > 0)
            search.setThreadCount(threads);
        std::fputs(search.run(folder).toUtf8().append('\n').constData(), stdout);
        return 0;
    } catch (const AppError &error) {
        return fail(error.message(), 1);
    }
}
