// norvalis-search: searches the extracts of a folder as the search box does
// and prints the file mask that lists those holding the phrase.
//   norvalis-search [-0] [-j THREADS] FOLDER PHRASE
// The mask is printed on one line with C-style escapes, so that a name holding
// a line break cannot split it; -0 prints it as it is, ended by a zero byte.
// Exit status: 0 with the mask on standard output; 1 with the error text (or
// the too-short message) on standard error; 2 for wrong arguments.
#include "platform/core/AppError.h"
#include "search/ExtractSearch.h"
#include "tools/ToolMessages.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

const char kHelp[] =
    "Использование: norvalis-search [-0] [-j ЧИСЛО] ПАПКА ФРАЗА\n"
    "Ищет фразу в выписках папки (файлах *.xml и в архивах *.zip), как поле поиска программы, и печатает\n"
    "маску списка, которая показывает выписки с этой фразой: имена через «;», перед «;»,\n"
    "«*», «?» и «\\» в имени стоит «\\», а имя, которое есть в папке и в другом регистре\n"
    "букв, начинается с «\\=».\n"
    "Маска печатается одной строкой с экранированием, как в языке C: «\\» пишется как «\\\\»,\n"
    "перевод строки как «\\n», возврат каретки как «\\r», табуляция как «\\t», другие\n"
    "управляющие символы как «\\xHH» (две шестнадцатеричные цифры). Исходную маску\n"
    "возвращает, например, printf '%b' в bash.\n"
    "  -0          печатать маску без экранирования и завершать её нулевым байтом\n"
    "  -j ЧИСЛО    число потоков, читающих файлы\n"
    "  -h, --help  эта справка\n"
    "Код завершения: 0 — маска напечатана; 1 — ошибка поиска (её текст в потоке ошибок);\n"
    "2 — неверные аргументы.\n";

int usage()
{
    return fail(QStringLiteral("usage: norvalis-search [-0] [-j THREADS] FOLDER PHRASE (see --help)"), 2);
}

// The text with backslashes and control characters written as C escapes.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QLatin1String("\\\\");
        else if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (u < 0x20 || u == 0x7F)
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.size() == 1 && (arguments[0] == QLatin1String("-h") || arguments[0] == QLatin1String("--help"))) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // Options stand before the folder and the phrase, which may begin with "-".
    int threads = 0;
    bool zeroEnded = false;
    while (arguments.size() > 2) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("-0")) {
            zeroEnded = true;
        } else if (option == QLatin1String("-j")) {
            bool ok = false;
            threads = arguments.takeFirst().toInt(&ok);
            if (!ok || threads < 1)
                return fail(QStringLiteral("norvalis-search: -j needs a number of threads"), 2);
        } else {
            return usage();
        }
    }
    if (arguments.size() != 2)
        return usage();

    const QString &folder = arguments[0];
    const QString &text = arguments[1];
    if (!ExtractSearch::isLongEnough(text))
        return fail(ExtractSearch::tooShortMessage, 1);
    try {
        ExtractSearch search(text);
        if (threads > 0)
            search.setThreadCount(threads);
        const QString mask = search.run(folder);
        const QByteArray line = zeroEnded ? mask.toUtf8().append('\0') : escaped(mask).toUtf8().append('\n');
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        return 0;
    } catch (const AppError &error) {
        return fail(error.message(), 1);
    }
}
