/*
 * Shows modal message boxes and turns exceptions from an operation into error boxes. guard()
 * passes a caught error's text to showError(), which punctuates it through formatText();
 * showMessage() leaves its text as given.
 */
#include "ui/widgets/ErrorBox.h"

#include "core/AppError.h"

#include <QApplication>
#include <QMessageBox>

const QString ErrorBox::applicationTitle = QStringLiteral("Norvalis");

QString ErrorBox::formatText(const QString &message)
{
    // The emptiness test must come first, since back() needs a character. "Failed" gains a full
    // stop, "Failed!" stays because '!' is 33, and an empty message becomes a lone full stop.
    if (!message.isEmpty() && message.back().unicode() <= 46)
        return message;
    return message + QLatin1Char('.');
}

void ErrorBox::showError(const QString &message, QWidget *parent)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle, formatText(message), QMessageBox::Ok,
                    parent ? parent : QApplication::activeWindow());
    box.exec();
}

void ErrorBox::guard(const std::function<void()> &operation, QWidget *parent)
{
    try {
        operation();
    } catch (const AppError &error) {
        showError(error.message(), parent);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), parent);
    }
}

void ErrorBox::showMessage(const QString &text, QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle, text, QMessageBox::Ok,
                    parent ? parent : QApplication::activeWindow());
    box.exec();
}
