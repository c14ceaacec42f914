#pragma once

#include "app/Application.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTest>

// A test main for tests that create browsers: the browser's URL scheme must be
// declared before the application object exists.
#define NORVALIS_GUI_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QLocale::setDefault(QLocale::c());                                                         \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        Application::prepare();                                                                    \
        Application app(argc, argv);                                                               \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
