/*
 * Stateless helpers that trim, test, lower, compare and split text; positions found in the result
 * of lowerProbe are used to cut the original text, so that function must keep the length
 * unchanged.
 */
#include "sql/bridge/SqlText.h"

namespace SqlText {

QString trim(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // On blank text start meets end, and the result is empty.
    while (start < end && text.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}

QString lowerProbe(const QString &text)
{
    QString probe = text;
    for (QChar &c : probe)
        c = c.toLower();
    return probe;
}

bool equalsIgnoreCase(const QString &a, const QString &b)
{
    // Equal sizes also keep b.at(i) below in range.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a.at(i);
        const QChar y = b.at(i);
        if (x == y)
            continue;
        const QChar ux = x.toUpper();
        const QChar uy = y.toUpper();
        if (ux == uy)
            continue;
        if (ux.toLower() == uy.toLower())
            continue;
        return false;
    }
    return true;
}

QStringList split(const QString &text, QChar separator)
{
    QStringList fields = text.split(separator);
    // "a,,b,," gives a, an empty field and b. At least one field is left, so first() below is
    // valid.
    while (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    // Java-style splitting of "" gives one empty field, of ",," none at all.
    if (fields.size() == 1 && fields.first().isEmpty() && !text.isEmpty())
        fields.clear();
    return fields;
}

} // namespace SqlText
