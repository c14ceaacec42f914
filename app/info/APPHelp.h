#pragma once

#include "app/info/SecondaryWindow.h"

class QLabel;
class ScrollBox;

// The help window: how to set up Internet Explorer so that showing an extract
// no longer brings up its security prompt, step by step with screenshots.
class TformHelp : public SecondaryWindow
{
    Q_OBJECT
public:
    TformHelp();

    // All texts come with the window: nothing to prepare.
    void FormPrepare();

private:
    void fillSteps();

    ScrollBox *sb = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Image3 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
};

// Builds a help window and shows it modally over the main window; the window
// is destroyed when it closes. Returns its modal result.
int ShowHelpWindow();
