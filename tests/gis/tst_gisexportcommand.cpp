// The window's "Экспорт в ГИС…": the dialog, the export off the UI thread, the
// summary with "Открыть папку", cancelling, and the list's context menu item.
#include "GisFixtures.h"
#include "ModalAnswerer.h"
#include "OpenedUrls.h"
#include "app/gis/GisExportCommand.h"
#include "app/gis/GisExportDialog.h"
#include "ui/shell/ItemContextMenu.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A failed open or a short write ends the whole test program through qFatal, so callers use the
// returned path without checking it. The file is closed when the function returns, which puts the
// data on disk before anything reads it.
QString writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Takes the first argument of the first recorded signal. The spy must already hold one, so this is
// called only after finished.wait() has succeeded.
GisExportCommand::Result resultOf(const QSignalSpy &spy)
{
    return spy.first().first().value<GisExportCommand::Result>();
}

} // namespace

class TestGisExportCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // QSignalSpy keeps signal arguments as QVariant, and resultOf() takes the Result back out
        // of one, so the type has to be known to the meta-type system first.
        qRegisterMetaType<GisExportCommand::Result>();
        QVERIFY(m_dir.isValid());
        m_plan = writeFile(m_dir.filePath(QStringLiteral("plan.xml")), GisFixtures::newPlan());
    }

    // The answers are static and outlive a test function, while the lambdas given to them capture
    // that function's locals by reference. Emptying both leaves none of them behind after the last
    // test.
    void cleanupTestCase()
    {
        GisExportCommand::setOptionsAnswer({});
        GisExportCommand::setSummaryAnswer({});
    }

    void writesAndOpensTheFolder()
    {
        OpenedUrls opened;
        QWidget window;
        GisExportCommand command(&window);
        // The target gets a folder of its own, so the URL checked at the end cannot be confused
        // with the folder the plan lies in.
        const QString target = m_dir.filePath(QStringLiteral("out/layers.gpkg"));
        QDir().mkpath(QFileInfo(target).path());
        QStringList offered;
        // Answers in place of the options dialog and records which paths it was offered. The PDF
        // passed to run() must be gone from that list by then.
        GisExportCommand::setOptionsAnswer([&](QWidget *, const QStringList &paths) {
            offered = paths;
            GisExporter::Options o;
            o.target = target;
            o.settingsFile = m_dir.filePath(QStringLiteral("none.ini"));
            return std::optional<GisExporter::Options>(o);
        });
        // The real summary box: "Открыть папку" is clicked.
        GisExportCommand::setSummaryAnswer({});
        QString shown;
        // Armed before run(), because the summary appears while finished.wait() is spinning the
        // event loop and this function cannot click anything itself. The text is copied here since
        // the box may no longer exist when it is compared.
        answerNextModal(this, [&shown](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            shown = box->text() + QLatin1Char('\n') + box->detailedText();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == QStringLiteral("Открыть папку"))
                    button->click();
            }
        });
        QSignalSpy finished(&command, &GisExportCommand::finished);
        command.run({m_plan, m_dir.filePath(QStringLiteral("scan.pdf"))});
        // The window stays usable: the progress is not modal.
        QVERIFY(command.progressDialog());
        QCOMPARE(command.progressDialog()->windowModality(), Qt::NonModal);
        // The checks below follow the signal directly, so they rely on the summary being answered,
        // and the folder opened, before finished is emitted.
        QVERIFY2(finished.wait(30000), "the export did not finish within 30 s");
        QCOMPARE(offered, QStringList{m_plan});
        QCOMPARE(resultOf(finished).outcome, GisExporter::Outcome::Written);
        QVERIFY(QFileInfo::exists(target));
        QVERIFY2(shown.contains(QStringLiteral("Слои записаны")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("parcels: 1")), qPrintable(shown));
        // Exactly one URL is expected, and it is the folder holding the target, not the target
        // itself.
        QCOMPARE(opened.urls(), QList<QUrl>{QUrl::fromLocalFile(QFileInfo(target).absolutePath())});
    }

    void cancelWritesNothing()
    {
        QWidget window;
        GisExportCommand command(&window);
        const QString folder = m_dir.filePath(QStringLiteral("many"));
        QDir().mkpath(folder);
        // Four hundred extracts give the export enough work to be still under way when the cancel
        // click arrives. With a single plan it could end as Written first.
        for (int i = 0; i < 400; ++i)
            writeFile(QDir(folder).filePath(QStringLiteral("%1.xml").arg(i)), GisFixtures::oldPlan());
        const QString target = m_dir.filePath(QStringLiteral("cancelled.gpkg"));
        GisExportCommand::setOptionsAnswer([&](QWidget *, const QStringList &) {
            GisExporter::Options o;
            o.target = target;
            return std::optional<GisExporter::Options>(o);
        });
        bool summaryShown = false;
        // Only notes that it was called: a cancelled export must reach finished without asking for
        // a summary.
        GisExportCommand::setSummaryAnswer([&](QWidget *, const GisExportCommand::Result &) {
            summaryShown = true;
            return false;
        });
        QSignalSpy finished(&command, &GisExportCommand::finished);
        command.run({folder});
        // The progress dialog's own button, as the user presses it.
        QPushButton *cancel = command.progressDialog()->findChild<QPushButton *>();
        QVERIFY(cancel);
        cancel->click();
        QVERIFY2(finished.wait(30000), "the cancelled export did not end within 30 s");
        QCOMPARE(resultOf(finished).outcome, GisExporter::Outcome::Cancelled);
        QVERIFY(!summaryShown);
        QVERIFY(!QFileInfo::exists(target));
    }

    void dialogSuggestsAndNeverOverwritesSilently()
    {
        GisExportDialog dialog({m_plan});
        GisExporter::Options o = dialog.options();
        QCOMPARE(o.format.kind, GisFormat::GeoPackage);
        // The suggested target lies beside the source plan. options() may return native
        // separators, so they are normalised before the comparison.
        QCOMPARE(QDir::fromNativeSeparators(o.target), m_dir.filePath(QStringLiteral("Участки.gpkg")));
        QVERIFY(o.newestOnly);
        QVERIFY(o.splitBySystem);
        // The suggestion follows the format: for Shapefile the same name loses its .gpkg
        // extension.
        dialog.setFormat(GisFormat::Shapefile);
        QCOMPARE(QDir::fromNativeSeparators(dialog.options().target), m_dir.filePath(QStringLiteral("Участки")));

        dialog.setFormat(GisFormat::Dxf);
        // The overwrite question needs a file that is really there, so one is written at the
        // target before accept().
        const QString existing = writeFile(m_dir.filePath(QStringLiteral("old.dxf")), "mine");
        dialog.setTarget(existing);
        answerNextModal(this, ModalAnswerer::clickMessageBoxButton(QMessageBox::No));
        dialog.accept();
        // Rejected is also the value a dialog starts with, so this shows that accept() stopped at
        // the question. The dialog can then be accepted again with the other answer.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        answerNextModal(this, ModalAnswerer::clickMessageBoxButton(QMessageBox::Yes));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The exporter learns of the consent through this option, which the user's Yes has to
        // switch on.
        QVERIFY(dialog.options().overwrite);
    }

    void contextMenuOffersTheExport()
    {
        ItemContextMenu menu({m_plan});
        // The action is looked up by object name, so renaming it in the menu breaks this test even
        // if the label stays the same.
        auto *item = menu.findChild<QAction *>(QStringLiteral("itemGisExport"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Экспорт в ГИС…"));
        QSignalSpy requested(&menu, &ItemContextMenu::gisExportRequested);
        item->trigger();
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first().first().toStringList(), QStringList{m_plan});
    }

private:
    QTemporaryDir m_dir;
    QString m_plan;
};

QTEST_MAIN(TestGisExportCommand)
#include "tst_gisexportcommand.moc"
