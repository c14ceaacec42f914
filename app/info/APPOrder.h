#pragma once

#include "app/info/SecondaryWindow.h"

class QLabel;
class QPushButton;
class ScrollBox;

// The order window: the maker's service of ordering the extracts of all
// premises of an apartment building, and the address to write to.
class TformOrder : public SecondaryWindow
{
    Q_OBJECT
public:
    TformOrder();

    // All texts come with the window: nothing to prepare.
    void FormPrepare();

    void btnOkClick();

private:
    ScrollBox *sb = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *btnOk = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
};

// Builds an order window and shows it modally over the main window; the window
// is destroyed when it closes. Returns its modal result.
int ShowOrderWindow();
