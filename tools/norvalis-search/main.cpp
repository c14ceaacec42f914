// norvalis-search: searches the extracts of a folder as the search box does
// and prints the file mask that lists those holding the phrase.
//   norvalis-search [-0] [-j THREADS] FOLDER PHRASE
// The mask is printed on one line with C-style escapes, so that a name holding
// a line break cannot split it; -0 prints it as it is, ended by a zero byte.
// Exit status: 0 with the mask on standard output; 1 with the error text (or
// the too-short message) on standard error; 2 for wrong arguments.
#include "core/AppError.h"
#include "engine/search/ExtractSearch.h"
#include "tools/ToolMessages.h"

#include <QFileInfo>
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
    "управляющие символы как «\\xHH» (две шестнадцатеричные цифры на каждый байт их\n"
    "UTF-8). Так же экранируются имена файлов в сообщениях об ошибках. Исходную маску\n"
    "возвращает, например, printf '%b' в bash.\n"
    "  -0          печатать маску без экранирования и завершать её нулевым байтом\n"
    "  -j ЧИСЛО    число потоков, читающих файлы: не больше 4 на ядро процессора\n"
    "              (большее число уменьшается до этого)\n"
    "  -h, --help  эта справка\n"
    "Код завершения: 0 — маска напечатана; 1 — ошибка поиска (её текст в потоке ошибок),\n"
    "в том числе если папки нет или это не папка;\n"
    "2 — неверные аргументы.\n";

int usage()
{
    return fail(QStringLiteral("Использование: norvalis-search [-0] [-j ЧИСЛО] ПАПКА ФРАЗА (см. --help)"), 2);
}

static_assert(ExtractSearch::threadsPerCore == 4, "the help names the bound");

// Why folder cannot be searched; empty when it can.
QString folderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("Папка «%1» не найдена.").arg(folder);
    if (!info.isDir())
        return QStringLiteral("«%1» — не папка.").arg(folder);
    if (!info.isReadable() || !info.isExecutable())
        return QStringLiteral("Нет доступа к папке «%1».").arg(folder);
    return QString();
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
                return fail(QStringLiteral("norvalis-search: после -j нужно число потоков, 1 или больше."), 2);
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
    const QString problem = folderProblem(folder);
    if (!problem.isEmpty())
        return fail(QStringLiteral("norvalis-search: ") + problem, 1);
    try {
        ExtractSearch search(text);
        if (threads > 0)
            search.setThreadCount(threads);
        const QString mask = search.run(folder);
        const QByteArray line = zeroEnded ? mask.toUtf8().append('\0') : escapedText(mask).toUtf8().append('\n');
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        return 0;
    } catch (const AppError &error) {
        return fail(error.message(), 1);
    }
}
