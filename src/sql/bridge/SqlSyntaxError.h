#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A statement that cannot be cut where its grammar expects a keyword or a
// delimiter. Kept apart from SqlException: the SQL workspace reports it as a
// syntax error rather than with a dialect message. It is an index running
// past the statement's text, so error reporting treats it as one.
class SqlSyntaxError : public std::out_of_range
{
public:
    explicit SqlSyntaxError(const QString &detail)
        : std::out_of_range(detail.toStdString()), m_detail(detail), m_what(detail.toUtf8())
    {
    }

    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_detail;
    QByteArray m_what;
};
