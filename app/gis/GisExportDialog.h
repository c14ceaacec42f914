#pragma once

#include "engine/gis/GisExporter.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "Экспорт в ГИС": the format, where to write, and the options of the export
// of the chosen extracts.
class GisExportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GisExportDialog(const QStringList &paths, QWidget *parent = nullptr);

    // The export as chosen; overwrite is set when the user agreed to replace the target.
    GisExporter::Options options() const;
    void setFormat(GisFormat::Kind kind);
    void setTarget(const QString &target);

    // The target offered for a format: "Участки.gpkg" (or a folder "Участки")
    // beside the first extract; a connection string for PostGIS.
    static QString suggestedTarget(const QStringList &paths, GisFormat format);

    void accept() override;

private:
    void formatChanged();
    void browse();
    GisFormat format() const;

    QStringList m_paths;
    QComboBox *m_format;
    QLineEdit *m_target;
    QLabel *m_targetHint;
    QCheckBox *m_points;
    QCheckBox *m_newestOnly;
    QCheckBox *m_split;
    QCheckBox *m_wgs84;
    bool m_overwrite = false;
};
