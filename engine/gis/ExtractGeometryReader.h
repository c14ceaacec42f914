#pragma once

#include "engine/gis/GisFeature.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Reads the objects with their contours from one extract of either
// generation: cadastral plans (KPT 08/09/10, extract_cadastral_plan_territory),
// extracts about land plots, buildings and constructions, boundaries and
// zones. The file is streamed: one object at a time is held as a tree, so a
// plan of hundreds of megabytes takes little memory.
class ExtractGeometryReader
{
public:
    struct Result
    {
        QVector<Gis::Feature> features;
        // Empty when the file was read; otherwise why not (in Russian).
        QString error;
        QString rootName;
    };

    // source names the file in the output ("plan.zip/doc.xml").
    static Result read(const QByteArray &data, const QString &source);
};
