#pragma once

#include "app/Application.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A test main for tests that create the main window or browsers: the
// browser's URL scheme must be declared before the application object exists,
// and the window's settings, caches and temporary files go to a home folder
// of the test's own.
#define NORVALIS_GUI_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QLocale::setDefault(QLocale::c());                                                         \
        QTemporaryDir home;                                                                        \
        qputenv("HOME", QFile::encodeName(home.path()));                                           \
        QDir(home.path()).mkpath(QStringLiteral("tmp"));                                           \
        qputenv("TMPDIR", QFile::encodeName(home.filePath(QStringLiteral("tmp"))));                \
        qunsetenv("XDG_CONFIG_HOME");                                                              \
        qunsetenv("XDG_CACHE_HOME");                                                               \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        Application::prepare();                                                                    \
        Application app(argc, argv);                                                               \
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));    \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
