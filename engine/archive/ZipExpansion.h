#pragma once

#include "engine/archive/ZipUnpackResult.h"

#include <QString>
#include <QStringList>

#include <functional>

// Files and ZIP deliveries named together (to print, to convert): the paths in
// order, each ZIP (by its name) replaced by the extracts that unpack gives for
// it. A ZIP that gives none is handed to noExtracts with its result.
QStringList expandZips(const QStringList &paths, const std::function<ZipUnpackResult(const QString &zipPath)> &unpack,
                       const std::function<void(const QString &zipPath, const ZipUnpackResult &result)> &noExtracts);
