/*
 * Keeps attributes in a list and finds them by scanning it from the front. insert() and
 * addValues() look the name up with find() first, so "CN" lands on a stored "cn" instead of
 * becoming a second attribute.
 */
#include "LdapAttributeSet.h"

const LdapAttribute *LdapAttributeSet::find(const QString &name) const
{
    // Names that match ignoring case are as long (case folding keeps the
    // length); the length is the cheap test, asked first.
    for (const LdapAttribute &a : m_attributes) {
        if (a.name().size() == name.size() && a.name().compare(name, Qt::CaseInsensitive) == 0)
            return &a;
    }
    return nullptr;
}

LdapAttribute *LdapAttributeSet::find(const QString &name)
{
    // std::as_const picks the const overload; without it the call would recurse into itself for
    // ever.
    return const_cast<LdapAttribute *>(std::as_const(*this).find(name));
}

void LdapAttributeSet::insert(const LdapAttribute &attribute)
{
    if (LdapAttribute *existing = find(attribute.name()))
        *existing = attribute;
    else
        m_attributes.append(attribute);
}

void LdapAttributeSet::addValues(const LdapAttribute &attribute)
{
    LdapAttribute *existing = find(attribute.name());
    if (!existing) {
        m_attributes.append(attribute);
        return;
    }
    // Appended without a duplicate check: adding "a" to an attribute that already holds "a" leaves
    // two copies.
    for (const QByteArray &v : attribute.values())
        existing->addValue(v);
}

bool LdapAttributeSet::remove(const QString &name)
{
    for (qsizetype i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes.at(i).name().compare(name, Qt::CaseInsensitive) == 0) {
            m_attributes.removeAt(i);
            return true;
        }
    }
    return false;
}

QStringList LdapAttributeSet::names() const
{
    QStringList out;
    out.reserve(m_attributes.size());
    for (const LdapAttribute &a : m_attributes)
        out.append(a.name());
    return out;
}
