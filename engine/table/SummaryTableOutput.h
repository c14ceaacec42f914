#pragma once

#include "engine/table/SummaryTable.h"

#include <QString>
#include <QStringList>

// Where the rows of a summary table go as they are made: a workbook or CSV
// files, written beside their targets under temporary names. finish() puts
// them in place; an output destroyed unfinished removes what it wrote and
// leaves the old files as they were.
class SummaryTableOutput
{
public:
    virtual ~SummaryTableOutput() = default;

    // Appends a row (values as the extract gives them) to a sheet. After a
    // failure rows are dropped: failed() tells it, finish() reports it.
    virtual void writeRow(SummaryTable::Sheet sheet, const QStringList &row) = 0;
    // False with a Russian message in *error.
    virtual bool finish(QString *error) = 0;

    bool failed() const { return !m_error.isEmpty(); }
    // What the user should know about a table that was written, in Russian
    // (a sheet continued on another one).
    const QStringList &notes() const { return m_notes; }

protected:
    // The first failure is the one reported.
    void setError(const QString &error)
    {
        if (m_error.isEmpty())
            m_error = error;
    }
    const QString &error() const { return m_error; }
    void addNote(const QString &note) { m_notes.append(note); }

private:
    QString m_error;
    QStringList m_notes;
};
