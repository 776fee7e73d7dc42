#include "LdapAttribute.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>

LdapAttribute::LdapAttribute(const QString &name, const QStringList &values) : m_name(name)
{
    m_values.reserve(values.size());
    for (const QString &v : values)
        m_values.append(v.toUtf8());
}

QString LdapAttribute::baseName() const
{
    const qsizetype semicolon = m_name.indexOf(QLatin1Char(';'));
    return semicolon < 0 ? m_name : m_name.left(semicolon);
}

bool LdapAttribute::hasOption(const QString &option) const
{
    // Asked for every attribute of every exported entry: no list is built.
    const QStringView name(m_name);
    for (qsizetype start = name.indexOf(QLatin1Char(';')); start >= 0;) {
        const qsizetype end = name.indexOf(QLatin1Char(';'), start + 1);
        const QStringView part = name.mid(start + 1, end < 0 ? -1 : end - start - 1);
        if (part.compare(option, Qt::CaseInsensitive) == 0)
            return true;
        start = end;
    }
    return false;
}

QStringList LdapAttribute::stringValues() const
{
    QStringList out;
    out.reserve(m_values.size());
    for (const QByteArray &v : m_values)
        out.append(QString::fromUtf8(v));
    return out;
}

QString LdapAttribute::stringValue() const
{
    return m_values.isEmpty() ? QString() : QString::fromUtf8(m_values.first());
}

bool LdapAttribute::isUtf8(const QByteArray &value)
{
    // ASCII is UTF-8 as it stands, and most directory text is ASCII.
    if (std::all_of(value.begin(), value.end(), [](char c) { return uchar(c) < 0x80; }))
        return true;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded into a buffer on the stack unless the value is long: asked of
    // every value of every exported entry, it allocates nothing for text.
    QVarLengthArray<QChar, 512> buffer(decoder.requiredSpace(value.size()));
    decoder.appendToBuffer(buffer.data(), value);
    return !decoder.hasError();
}

bool LdapAttribute::isBinary() const
{
    if (hasOption(QStringLiteral("binary")))
        return true;
    for (const QByteArray &v : m_values) {
        if (!isUtf8(v))
            return true;
    }
    return false;
}

bool LdapAttribute::operator==(const LdapAttribute &other) const
{
    return m_name.compare(other.m_name, Qt::CaseInsensitive) == 0 && m_values == other.m_values;
}
