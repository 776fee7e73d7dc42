#include "LdapAttribute.h"

#include <QStringDecoder>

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
    const QStringList parts = m_name.split(QLatin1Char(';'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts.at(i).compare(option, Qt::CaseInsensitive) == 0)
            return true;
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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: the conversion to QString does the decoding.
    const QString decoded = decoder.decode(value);
    Q_UNUSED(decoded);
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
