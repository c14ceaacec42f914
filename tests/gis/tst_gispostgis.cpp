// Export into PostGIS: a PostgreSQL server of the test's own (initdb in a
// temporary folder, a Unix socket only) with the postgis extension.
#include "GisFixtures.h"
#include "ToolRun.h"
#include "engine/gis/GisExporter.h"

#include <QtTest>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace {

// Tries the installed versions in reverse name order and returns the first one that has both
// initdb and the PostGIS control file. With 16 and 15 installed but PostGIS only for 15, the
// folder of 15 is returned. An empty result makes initTestCase() skip the test.
QString serverBinaries()
{
    const QStringList found = QDir(QStringLiteral("/usr/lib/postgresql"))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString &version : found) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        if (QFileInfo::exists(bin + QStringLiteral("/initdb"))
            && QFileInfo::exists(QStringLiteral("/usr/share/postgresql/%1/extension/postgis.control").arg(version)))
            return bin;
    }
    return QString();
}

// Lets std::unique_ptr close a dataset with GDALClose, also when a failed QVERIFY returns early
// from the function.
struct DatasetCloser
{
    void operator()(GDALDataset *d) const { GDALClose(d); }
};

} // namespace

class GisPostGisTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportsAndQueriesBack();

private:
    // Runs a server program, as the "postgres" user when the test runs as root
    // (the server refuses to run as root).
    ToolRun server(const QString &program, const QStringList &arguments);

    // Holds the server's data, log and socket as well as the input files. It is removed when the
    // test object is destroyed, which comes after cleanupTestCase() has stopped the server.
    QTemporaryDir m_dir;
    QString m_bin;
    QString m_data;
    // Kept without the "PG:" prefix: the exporter takes it as it is, and the prefix is added where
    // the test opens the database through GDAL.
    QString m_connection;
    // Set only once pg_ctl has reported success, so that the cleanup does not try to stop a server
    // that never came up.
    bool m_started = false;
};

ToolRun GisPostGisTest::server(const QString &program, const QStringList &arguments)
{
    ToolRun::Options options;
    // Twice the 60 seconds pg_ctl is told to wait for the start, so pg_ctl gives up first and its
    // own message reaches the test output.
    options.timeoutMs = 120000;
    if (geteuid() != 0)
        return ToolRun::run(m_bin + QLatin1Char('/') + program, arguments, options);
    // The "--" ends runuser's own options. Without it, switches such as -D could be taken as meant
    // for runuser instead of the server program.
    return ToolRun::run(QStringLiteral("runuser"),
                        QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                    m_bin + QLatin1Char('/') + program}
                            + arguments,
                        options);
}

void GisPostGisTest::initTestCase()
{
    m_bin = serverBinaries();
    if (m_bin.isEmpty())
        QSKIP("PostgreSQL with PostGIS is not installed (postgresql-15-postgis-3)");
    QVERIFY(m_dir.isValid());
    if (geteuid() == 0) {
        const passwd *user = getpwnam("postgres");
        if (!user)
            QSKIP("running as root and there is no postgres user to run the server");
        // A temporary folder is private to the user who made it, here root. It has to be handed
        // over before initdb runs, or the postgres user could not create the data folder in it.
        QVERIFY(chown(m_dir.path().toLocal8Bit().constData(), user->pw_uid, user->pw_gid) == 0);
    }
    m_data = m_dir.filePath(QStringLiteral("data"));
    // Trust authentication lets the connection string do without a password. UTF8 is needed for
    // the Cyrillic names and values that the export stores.
    ToolRun init = server(QStringLiteral("initdb"),
                          {"-D", m_data, "-U", "postgres", "--auth=trust", "-E", "UTF8", "--locale=C.UTF-8"});
    QVERIFY2(init.exitCode == 0, qPrintable(init.err + init.outText()));
    // No TCP at all: the socket in the test's own folder.
    ToolRun start = server(QStringLiteral("pg_ctl"),
                           {"-D", m_data, "-l", m_dir.filePath(QStringLiteral("server.log")), "-w", "-t", "60", "-o",
                            QStringLiteral("-c listen_addresses='' -k %1 -p 5432").arg(m_dir.path()), "start"});
    QVERIFY2(start.exitCode == 0,
             qPrintable(QStringLiteral("the server did not start within 60 s: ") + start.err + start.outText()));
    m_started = true;
    // To libpq a host that begins with a slash is the folder of a Unix socket. It must match the
    // -k folder given to the server, and the port must match too because it is part of the
    // socket's file name.
    m_connection = QStringLiteral("dbname=postgres host=%1 port=5432 user=postgres").arg(m_dir.path());
    // Drivers must be registered before the first Open, otherwise GDAL does not know the "PG:"
    // prefix.
    GDALAllRegister();
    std::unique_ptr<GDALDataset, DatasetCloser> db(
        GDALDataset::Open(("PG:" + m_connection).toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    QVERIFY2(db, CPLGetLastErrorMsg());
    // An extension belongs to one database. It is created in "postgres", the same one that the
    // export and the queries below connect to.
    db->ExecuteSQL("CREATE EXTENSION postgis", nullptr, nullptr);
}

void GisPostGisTest::cleanupTestCase()
{
    // Fast mode drops open connections instead of waiting for clients to leave, and -w returns
    // only when the server is down, so its files are no longer in use when the folder is removed.
    if (m_started)
        server(QStringLiteral("pg_ctl"), {"-D", m_data, "-m", "fast", "-w", "stop"});
}

void GisPostGisTest::exportsAndQueriesBack()
{
    const QString old = m_dir.filePath(QStringLiteral("old.xml"));
    const QString modern = m_dir.filePath(QStringLiteral("new.xml"));
    for (const auto &[path, data] :
         {std::pair{old, GisFixtures::oldPlan()}, std::pair{modern, GisFixtures::newPlan()}}) {
        // The file is closed at the end of each pass, so both plans are complete on disk before
        // the exporter reads them.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    const QString settings = m_dir.filePath(QStringLiteral("Norvalis.ini"));
    {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Ties the system's name to an EPSG code. The srid of 2494 checked below comes from this
        // line.
        file.write("[CoordSystems]\nМСК-50=EPSG:2494\n");
    }
    GisExporter::Options options;
    options.format = GisFormat::fromName(QStringLiteral("PG"));
    options.target = m_connection;
    options.settingsFile = settings;
    // The points table queried below depends on this option.
    options.points = true;
    GisExporter exporter(options);
    const GisExporter::Outcome outcome = exporter.run(QStringList{old, modern});
    QVERIFY2(outcome == GisExporter::Outcome::Written, qPrintable(exporter.errorString()));

    std::unique_ptr<GDALDataset, DatasetCloser> db(
        GDALDataset::Open(("PG:" + m_connection).toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    QVERIFY(db);
    // PostgreSQL rounds to a number of digits only for numeric, hence the first cast. The cast
    // back to float8 lets OGR hand the area over as a double that can be compared with 5000.0.
    OGRLayer *result = db->ExecuteSQL("SELECT cad_num, round(ST_Area(geom)::numeric, 2)::float8 AS area, "
                                      "ST_NumGeometries(geom) AS parts, ST_SRID(geom) AS srid, cs_name "
                                      "FROM parcels_msk_50",
                                      nullptr, nullptr);
    QVERIFY2(result, CPLGetLastErrorMsg());
    std::unique_ptr<OGRFeature> row(result->GetNextFeature());
    QVERIFY(row);
    QCOMPARE(QString::fromUtf8(row->GetFieldAsString("cad_num")), QStringLiteral("50:01:0101001:7"));
    QCOMPARE(row->GetFieldAsDouble("area"), 5000.0);
    QCOMPARE(row->GetFieldAsInteger("parts"), 2);
    QCOMPARE(row->GetFieldAsInteger("srid"), 2494);
    QCOMPARE(QString::fromUtf8(row->GetFieldAsString("cs_name")), QStringLiteral("МСК-50"));
    // A feature refers to the definition of its layer, so it is released before the result set it
    // came from. The later queries keep the same order.
    row.reset();
    db->ReleaseResultSet(result);

    // The table name carries the system's name in Latin letters: "МСК-36, зона 1" gives
    // msk_36_zona_1. The exporter's own count is kept under the same name, so the two can be
    // compared.
    result = db->ExecuteSQL("SELECT count(*) AS n FROM points_msk_36_zona_1", nullptr, nullptr);
    QVERIFY(result);
    row.reset(result->GetNextFeature());
    QCOMPARE(row->GetFieldAsInteger("n"), exporter.report().writtenPerLayer().value("points_msk_36_zona_1"));
    row.reset();
    db->ReleaseResultSet(result);
    // An object without coordinates has no geometry to draw, so it has to show up in the report
    // table instead. Both plans together are expected to give exactly one such row.
    result = db->ExecuteSQL("SELECT count(*) AS n FROM report WHERE kind = 'Нет координат'", nullptr, nullptr);
    QVERIFY(result);
    row.reset(result->GetNextFeature());
    QCOMPARE(row->GetFieldAsInteger("n"), 1);
    row.reset();
    db->ReleaseResultSet(result);
    // Closes the test's connection before the next exports, so that it holds nothing on the tables
    // the last one has to replace.
    db.reset();

    // The tables are there now: a second export is refused, and leaves them.
    GisExporter again(options);
    QCOMPARE(again.run(QStringList{old, modern}), GisExporter::Outcome::Failed);
    QVERIFY2(again.errorString().contains(QStringLiteral("уже есть таблицы")), qPrintable(again.errorString()));
    // Only this option differs from the refused run, so the success below is owed to it alone.
    options.overwrite = true;
    GisExporter replacing(options);
    QCOMPARE(replacing.run(QStringList{old, modern}), GisExporter::Outcome::Written);
}

QTEST_GUILESS_MAIN(GisPostGisTest)
#include "tst_gispostgis.moc"
