#pragma once

#include <QString>

class QWidget;

// The application's message boxes: the title "Norvalis" as caption, an OK button.
class ErrorBox
{
public:
    static const QString applicationTitle;

    // An error's text as the error box shows it: a full stop is added unless
    // the text ends in a character with a code up to 46 ('.' is 46).
    static QString formatText(const QString &message);

    // The default error box: error icon, OK button.
    static void showError(const QString &message, QWidget *parent = nullptr);
    // A plain message box: no icon, OK button.
    static void showMessage(const QString &text, QWidget *parent = nullptr);
};
