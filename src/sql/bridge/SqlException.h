#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the SQL dialect with its own message ("Scope not recognized",
// "Opperation not suported", "3 out of bounds", ...), as the SQL workspace
// shows it.
class SqlException : public std::exception
{
public:
    explicit SqlException(const QString &message) : m_message(message), m_what(message.toUtf8()) {}

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};
