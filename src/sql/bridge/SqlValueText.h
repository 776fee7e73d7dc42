#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>
#include <stdexcept>

// A value text that is not the number a getter asked for ("abc", "" for
// an integer); the result sets' conversion failure, apart from the
// dialect's SqlException.
class NumberFormatError : public std::invalid_argument
{
public:
    explicit NumberFormatError(const QString &text)
        : std::invalid_argument(QStringLiteral("For input string: \"%1\"").arg(text).toStdString())
    {
    }
};

// A value text that is not the standard SQL date, time or timestamp asked for.
class DateFormatError : public std::invalid_argument
{
public:
    explicit DateFormatError(const QString &text) : std::invalid_argument(text.toStdString()) {}
};

// The text forms of the standard database-connectivity values: the SQL date
// (yyyy-mm-dd), time (hh:mm:ss) and timestamp (yyyy-mm-dd hh:mm:ss with an
// optional fraction), decimal integers and floating-point numbers.
namespace SqlValueText {

std::optional<QDate> parseDate(const QString &text);
std::optional<QTime> parseTime(const QString &text);
std::optional<QDateTime> parseTimestamp(const QString &text);

// A decimal integer with an optional sign, within [minimum, maximum];
// anything else throws NumberFormatError.
qint64 parseInteger(const QString &text, qint64 minimum, qint64 maximum);
// Throws NumberFormatError.
double parseDouble(const QString &text);

// The shortest digits that read back as the same number: a plain decimal
// with at least one fraction digit from 10^-3 up to 10^7 ("3.0", "0.001"),
// otherwise a mantissa and an exponent ("1.0E10", "1.5E-4"); "NaN",
// "Infinity", "-Infinity".
QString numberText(double value);
QString numberText(float value);

QString dateText(const QDate &date);
QString timeText(const QTime &time);
// The fraction without trailing zeros, at least one digit: "... 12:30:00.0".
QString timestampText(const QDateTime &timestamp);

} // namespace SqlValueText
