#pragma once

#include "core/ExtractSources.h"

#include "engine/table/SummaryTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Reads extracts (XML files, ZIP deliveries, folders of them) into a summary
// table: every file that cannot be read gets a row in "Ошибки" with the
// reason, and the others still go in. Qt Core and libxml2 only, so that it
// runs off the UI thread.
class ExtractTableBuilder
{
public:
    // A file to read and the name it has in the table's "Файл" column.
    using Source = ExtractSources::Source;
    // Called after each file; returns false to stop.
    using Progress = std::function<bool(int done, int total)>;

    static constexpr qint64 maxFileBytes = 256LL * 1024 * 1024;

    ExtractTableBuilder();

    // Files as given, and the extracts (XML and ZIP) of folders and their
    // subfolders, in name order; a file is named as given without its folder,
    // an extract of a folder by its path from the folder's parent.
    static QVector<Source> sources(const QStringList &paths);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // False when the progress callback stopped it; the table holds what was read
    // so far. Each file's rows are flushed to the table's row sink before the
    // progress callback is called.
    bool build(const QStringList &paths, SummaryTable &table);
    bool build(const QVector<Source> &sources, SummaryTable &table);

    // One extract's rows, or an error row.
    static void addExtract(const QByteArray &data, const QString &name, SummaryTable &table);
    static void addFile(const Source &source, SummaryTable &table);

private:
    Progress m_progress;
};
