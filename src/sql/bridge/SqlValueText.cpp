/*
 * Converts between text and dates, times, timestamps and numbers. The date and time parsers match
 * a pattern first, let Qt check the calendar or clock afterwards, and report failure as an absent
 * value; the number parsers throw NumberFormatError instead. In the other direction, float and
 * double share one template that rearranges the digits std::to_chars yields. The patterns are
 * compiled on first use and then kept.
 */
#include "sql/bridge/SqlValueText.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace {

const QRegularExpression &datePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    return pattern;
}

const QRegularExpression &timePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{1,2}):(\\d{1,2})$"));
    return pattern;
}

const QRegularExpression &timestampPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2}) (\\d{1,2}):(\\d{1,2}):(\\d{1,2})(?:\\.(\\d{1,9}))?$"));
    return pattern;
}

// Shortest round-trip scientific text ("1.2345e+04") into the Java form.
template <typename T>
QString javaNumberText(T value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    // Both zeros leave here, because -0.0 == 0 is true and signbit alone tells them apart.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    char buffer[64];
    // The digits are the shortest for the type T: 0.1f gives 1e-01, but widened to double it would
    // give 1.0000000149011612e-01. A double needs at most 24 characters here, so the buffer is
    // large enough.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    // 12345 arrives as 1.2345e+04 and is split into the digits 12345 and the exponent 4. The sign
    // is left out until the end, so the digit positions below do not depend on it.
    QString digits = text.mid(negative ? 1 : 0, e - (negative ? 1 : 0)).remove(QLatin1Char('.'));
    const int exponent = text.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const double magnitude = std::fabs(double(value));
    QString out;
    // The upper bound is exclusive: 1e7 itself is written as 1.0E7.
    if (magnitude >= 1e-3 && magnitude < 1e7) {
        if (exponent >= 0) {
            QString whole = digits.left(exponent + 1);
            // Restores the zeros that the shortest form leaves out: 100 arrives as digit 1 with
            // exponent 2 and is padded to three places.
            while (whole.size() < exponent + 1)
                whole += QLatin1Char('0');
            QString fraction = digits.mid(exponent + 1);
            out = whole + QLatin1Char('.') + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
        } else {
            // For 0.00123 the digits are 123 and the exponent is -3, so two zeros follow the
            // point.
            out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
        }
    } else {
        const QString fraction = digits.mid(1);
        out = digits.left(1) + QLatin1Char('.') + (fraction.isEmpty() ? QStringLiteral("0") : fraction)
              + QLatin1Char('E') + QString::number(exponent);
    }
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace

namespace SqlValueText {

std::optional<QDate> parseDate(const QString &text)
{
    const QRegularExpressionMatch m = datePattern().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks the shape alone; a date such as 2023-02-30 passes it and is turned down
    // by isValid().
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QTime> parseTime(const QString &text)
{
    const QRegularExpressionMatch m = timePattern().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The same split of work as for dates: 24:00:00 has the right shape but is no valid QTime.
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

std::optional<QDateTime> parseTimestamp(const QString &text)
{
    const QRegularExpressionMatch m = timestampPattern().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The fraction is cut to milliseconds, not rounded: .5 becomes 500 and .1239 becomes 123. Two
    // zeros suffice because the pattern demands at least one digit after the point.
    const int millis = m.captured(7).isEmpty() ? 0 : (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), millis);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

qint64 parseInteger(const QString &text, qint64 minimum, qint64 maximum)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    // The pattern comes first because toLongLong would accept surrounding blanks. Without a match
    // ok stays false, so the 0 is never returned as a value; a number too large for 64 bits fails
    // through ok too.
    const qint64 value = integer.match(text).hasMatch() ? text.toLongLong(&ok) : 0;
    if (!ok || value < minimum || value > maximum)
        throw NumberFormatError(text);
    return value;
}

double parseDouble(const QString &text)
{
    bool ok = false;
    // Blanks around the number are accepted here, unlike in parseInteger.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw NumberFormatError(text);
    return value;
}

QString numberText(double value)
{
    return javaNumberText(value);
}

// A separate overload, so that a float is not widened first and shown with the extra digits of a
// double.
QString numberText(float value)
{
    return javaNumberText(value);
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString timeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString timestampText(const QDateTime &timestamp)
{
    // Padded before the zeros are dropped: 50 ms becomes 050 and then 05. Unpadded it would shrink
    // to 5, which reads as half a second.
    QString fraction = QString::number(timestamp.time().msec()).rightJustified(3, QLatin1Char('0'));
    while (fraction.size() > 1 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return timestamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('.') + fraction;
}

} // namespace SqlValueText
