#pragma once

#include <QString>

#include <stdexcept>

// An error raised by the platform (an unreadable file, a settings file that
// cannot be written). It ends the operation that met it and reaches the
// application's default error box.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
