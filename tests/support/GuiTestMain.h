#pragma once

#include "ui/browser/BrowserStartup.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A test main for tests that create browsers or windows: the browser's URL
// scheme must be declared before the application object exists, and the
// window's settings, caches and temporary files go to a home folder of the
// test's own. The tests of the program's window run under the program's own
// application object: NORVALIS_GUI_TEST_MAIN_OF(TestClass, Application).
#define NORVALIS_GUI_TEST_MAIN_OF(TestClass, ApplicationClass)                                                         \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QLocale::setDefault(QLocale::c());                                                                             \
        QTemporaryDir home;                                                                                            \
        qputenv("HOME", QFile::encodeName(home.path()));                                                               \
        QDir(home.path()).mkpath(QStringLiteral("tmp"));                                                               \
        qputenv("TMPDIR", QFile::encodeName(home.filePath(QStringLiteral("tmp"))));                                    \
        qunsetenv("XDG_CONFIG_HOME");                                                                                  \
        qunsetenv("XDG_CACHE_HOME");                                                                                   \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        BrowserStartup::beforeApplication();                                                                           \
        ApplicationClass app(argc, argv);                                                                              \
        BrowserStartup::afterApplication();                                                                            \
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));                        \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#define NORVALIS_GUI_TEST_MAIN(TestClass) NORVALIS_GUI_TEST_MAIN_OF(TestClass, QApplication)
