#pragma once

#include "app/info/SecondaryWindow.h"

class QLabel;
class QPushButton;

// The About window: the program's name, the version of the running executable,
// the maker's copyright line and a link to the maker's web site.
class TformAbout : public SecondaryWindow
{
    Q_OBJECT
public:
    TformAbout();

    // Fills the program's name, the version and the copyright line.
    void FormPrepare();

    void btnOkClick();
    void lblWebClick();
    void imgClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *createLabel(const QString &name, int left, int top);
    QString GetVersionText(const QString &fileName, bool majorMinorOnly) const;

    QLabel *lblVers = nullptr;
    QLabel *lblProgram = nullptr;
    QLabel *img = nullptr;
    QPushButton *btnOk = nullptr;
    QLabel *lblAuthor = nullptr;
    QLabel *lblWeb = nullptr;
};

// Builds an About window, prepares it and shows it modally over the main
// window; the window is destroyed when it closes. Returns its modal result.
int ShowAboutWindow();
