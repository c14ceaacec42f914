/*
 * Asks for the format, the target and the switches of a GIS export and hands them out as
 * GisExporter::Options. The chosen format leads: formatChanged() rewrites the target and its hint
 * whenever it changes. accept() checks the target and records in m_overwrite whether existing data
 * may be replaced. Callers therefore read options() after exec() has returned Accepted.
 */
#include "app/gis/GisExportDialog.h"

#include "ui/widgets/ErrorBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One entry of the format box. The kind is stored as the entry's data, so format() and setFormat()
// do not depend on the order of the table.
struct FormatItem
{
    GisFormat::Kind kind;
    const char *title;
};

// The order here is the order in the box, and the first entry is the one preselected. The titles
// are plain char strings with Cyrillic text, hence fromUtf8() where they are added.
const FormatItem formatItems[] = {
    {GisFormat::GeoPackage, "GeoPackage (*.gpkg)"},
    {GisFormat::Shapefile, "ESRI Shapefile (папка, по файлу на слой)"},
    {GisFormat::MapInfoTab, "MapInfo TAB (папка)"},
    {GisFormat::MapInfoMif, "MapInfo MIF/MID (папка)"},
    {GisFormat::Dxf, "DXF (*.dxf)"},
    {GisFormat::GeoJson, "GeoJSON (папка)"},
    {GisFormat::Kml, "KML (*.kml), только в известной системе координат"},
    {GisFormat::PostGis, "База PostGIS (строка подключения)"},
};

} // namespace

GisExportDialog::GisExportDialog(const QStringList &paths, QWidget *parent) : QDialog(parent), m_paths(paths)
{
    setObjectName(QStringLiteral("gisExportDialog"));
    setWindowTitle(QStringLiteral("Экспорт в ГИС"));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("gisFormat"));
    for (const FormatItem &item : formatItems)
        m_format->addItem(QString::fromUtf8(item.title), int(item.kind));
    m_target = new QLineEdit(this);
    m_target->setObjectName(QStringLiteral("gisTarget"));
    m_target->setMinimumWidth(420);
    auto *browse = new QPushButton(QStringLiteral("Обзор…"), this);
    browse->setObjectName(QStringLiteral("gisBrowse"));
    auto *targetRow = new QHBoxLayout;
    targetRow->addWidget(m_target);
    targetRow->addWidget(browse);
    m_targetHint = new QLabel(this);
    m_targetHint->setWordWrap(true);
    m_points = new QCheckBox(QStringLiteral("Слой характерных точек границ (номер, X, Y, точность)"), this);
    m_points->setObjectName(QStringLiteral("gisPoints"));
    m_newestOnly = new QCheckBox(QStringLiteral("Объект из нескольких выписок — только из самой новой"), this);
    m_newestOnly->setObjectName(QStringLiteral("gisNewestOnly"));
    m_newestOnly->setChecked(true);
    m_split = new QCheckBox(QStringLiteral("Отдельный набор слоёв для каждой системы координат"), this);
    m_split->setObjectName(QStringLiteral("gisSplit"));
    m_split->setChecked(true);
    m_wgs84 =
        new QCheckBox(QStringLiteral("Пересчитать в WGS 84 (системы, заданные в настройках [CoordSystems])"), this);
    m_wgs84->setObjectName(QStringLiteral("gisWgs84"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Формат:"), m_format);
    form->addRow(QStringLiteral("Куда:"), targetRow);
    form->addRow(QString(), m_targetHint);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Экспорт"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Выписок и папок выбрано: %1").arg(paths.size()), this));
    layout->addLayout(form);
    layout->addWidget(m_points);
    layout->addWidget(m_newestOnly);
    layout->addWidget(m_split);
    layout->addWidget(m_wgs84);
    layout->addWidget(buttons);
    connect(m_format, &QComboBox::currentIndexChanged, this, &GisExportDialog::formatChanged);
    connect(browse, &QPushButton::clicked, this, &GisExportDialog::browse);
    // The OK button leads to this class's accept(), which may refuse to close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &GisExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GisExportDialog::reject);
    // Filling the box selected its first entry before the signal was connected, and before the
    // target field and hint existed. This call brings both in line with that entry.
    formatChanged();
}

GisFormat GisExportDialog::format() const
{
    return {GisFormat::Kind(m_format->currentData().toInt())};
}

// A change of the index runs formatChanged(), which replaces the target: call setTarget() after
// setFormat(), not before.
void GisExportDialog::setFormat(GisFormat::Kind kind)
{
    m_format->setCurrentIndex(m_format->findData(int(kind)));
}

void GisExportDialog::setTarget(const QString &target)
{
    m_target->setText(target);
}

// Proposes a place beside the first selected item: /data/a.xml gives /data/Участки.gpkg for
// GeoPackage and /data/Участки for a folder format. A selected folder /data/sub also gives /data,
// its parent. The extension is appended as it is, so it has to bring its own dot.
QString GisExportDialog::suggestedTarget(const QStringList &paths, GisFormat format)
{
    if (format.kind == GisFormat::PostGis)
        return QStringLiteral("dbname=gis host=localhost");
    const QDir folder = paths.isEmpty() ? QDir::home() : QFileInfo(paths.first()).absoluteDir();
    const QString name = QStringLiteral("Участки");
    return QDir::toNativeSeparators(folder.filePath(format.isFolder() ? name : name + format.extension()));
}

void GisExportDialog::formatChanged()
{
    const GisFormat f = format();
    // A path typed or chosen earlier is dropped, since a file name, a folder and a connection
    // string cannot stand in for one another.
    m_target->setText(suggestedTarget(m_paths, f));
    m_overwrite = false;
    m_targetHint->setText(f.kind == GisFormat::PostGis
                              ? QStringLiteral("Строка подключения PostgreSQL: dbname, host, port, user, password.")
                          : f.isFolder() ? QStringLiteral("Папка: по файлу на каждый слой и отчёт report.csv.")
                                         : QStringLiteral("Один файл со всеми слоями."));
}

void GisExportDialog::browse()
{
    const GisFormat f = format();
    // A connection string is typed by hand; there is no file to choose.
    if (f.kind == GisFormat::PostGis)
        return;
    // The save dialog serves folder formats too, because it accepts a name that does not exist
    // yet. Its own overwrite question is switched off: accept() asks, and so covers typed paths as
    // well without asking twice.
    const QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Куда записать слои"), m_target->text(),
                                     f.isFolder() ? QString() : QStringLiteral("%1 (*%2)").arg(f.name(), f.extension()),
                                     nullptr, QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return;
    // Consent belongs to one target and must not carry over to a newly chosen one.
    m_overwrite = false;
    // For GeoPackage, "plots" becomes "plots.gpkg", while "plots.GPKG" stays as it is because case
    // is ignored.
    m_target->setText(QDir::toNativeSeparators(
        f.isFolder() || chosen.endsWith(f.extension(), Qt::CaseInsensitive) ? chosen : chosen + f.extension()));
}

void GisExportDialog::accept()
{
    const GisFormat f = format();
    // Trimmed in the same way as in options(), so the path checked here is the path handed out.
    const QString target = m_target->text().trimmed();
    if (target.isEmpty()) {
        ErrorBox::showMessage(QStringLiteral("Укажите, куда записать слои."), this);
        return;
    }
    const QFileInfo info(target);
    // What exists is replaced only when the user says so.
    if (f.kind != GisFormat::PostGis && info.exists()
        && (!info.isDir() || !QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))) {
        const QString question =
            info.isDir()
                ? QStringLiteral("Папка %1 не пуста.\nЗаменить в ней файлы слоёв с теми же именами?").arg(target)
                : QStringLiteral("Файл %1 уже существует.\nЗаменить его?").arg(target);
        // "No" is the default button, so pressing Enter by reflex replaces nothing.
        m_overwrite = QMessageBox::question(this, ErrorBox::applicationTitle, question,
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                      == QMessageBox::Yes;
        // Refusing to replace a file keeps the dialog open for another name. Refusing for a folder
        // still accepts the dialog, with overwrite left false in the options.
        if (!m_overwrite && !info.isDir())
            return;
    }
    QDialog::accept();
}

// Reads the widgets as they stand now; only the overwrite flag comes from the answer given in
// accept().
GisExporter::Options GisExportDialog::options() const
{
    GisExporter::Options o;
    o.format = format();
    o.target = m_target->text().trimmed();
    o.points = m_points->isChecked();
    o.newestOnly = m_newestOnly->isChecked();
    o.splitBySystem = m_split->isChecked();
    o.toWgs84 = m_wgs84->isChecked();
    o.overwrite = m_overwrite;
    return o;
}
