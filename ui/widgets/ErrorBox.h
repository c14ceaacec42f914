#pragma once

#include <QString>

#include <functional>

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
    // Runs an operation of a handler; an error it raises ends it and is shown
    // in the default error box here, before it could unwind through the
    // window toolkit's own code.
    static void guard(const std::function<void()> &operation, QWidget *parent = nullptr);

    // A plain message box: no icon, OK button.
    static void showMessage(const QString &text, QWidget *parent = nullptr);
};
