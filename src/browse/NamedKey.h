#pragma once

#include "schema/StringComparator.h"

#include <QHash>
#include <QString>

// A text used as a key where letter case does not count (attribute names).
class NamedKey
{
public:
    NamedKey() = default;
    explicit NamedKey(const QString &text) : m_text(text) {}

    const QString &text() const { return m_text; }
    QString toString() const { return m_text; }

    friend bool operator==(const NamedKey &a, const NamedKey &b)
    {
        return StringComparator::equalsIgnoreCase(a.m_text, b.m_text);
    }
    // Folds each code unit as the comparison does, so equal keys hash alike.
    friend size_t qHash(const NamedKey &key, size_t seed = 0)
    {
        QString folded = key.m_text;
        for (QChar &c : folded)
            c = QChar(QChar::toLower(QChar::toUpper(c.unicode())));
        return qHash(folded, seed);
    }

private:
    QString m_text;
};
