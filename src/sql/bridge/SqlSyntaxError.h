#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A statement that cannot be cut where its grammar expects a keyword or a
// delimiter. Kept apart from SqlException: the SQL workspace reports it as a
// syntax error rather than with a dialect message.
class SqlSyntaxError : public std::exception
{
public:
    explicit SqlSyntaxError(const QString &detail) : m_detail(detail), m_what(detail.toUtf8()) {}

    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_detail;
    QByteArray m_what;
};
