#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The files that a list of extracts, ZIPs and folders stands for.
class ExtractSources
{
public:
    struct Source
    {
        QString path;
        QString name; // for messages: the file's name, or its path below the folder given
    };

    // Files as they are; folders by every XML and ZIP file in them and their
    // subfolders, in natural order.
    static QVector<Source> expand(const QStringList &paths);
};
