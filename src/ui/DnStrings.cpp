#include "DnStrings.h"

qsizetype DnStrings::firstSeparator(const QString &dn)
{
    for (qsizetype i = 0; i < dn.size(); ++i) {
        if (dn[i] == QLatin1Char('\\'))
            ++i; // the escaped character is part of the value
        else if (dn[i] == QLatin1Char(','))
            return i;
    }
    return -1;
}

QString DnStrings::firstRdn(const QString &dn)
{
    if (dn.isEmpty())
        return dn;
    const qsizetype sep = firstSeparator(dn);
    const QString rdn = sep < 0 ? dn : dn.left(sep);
    if (!rdn.contains(QLatin1Char('\\')))
        return rdn;
    QString shown;
    shown.reserve(rdn.size());
    for (qsizetype i = 0; i < rdn.size(); ++i) {
        if (rdn[i] == QLatin1Char('\\') && i + 1 < rdn.size()) {
            // Only an escaped comma is shown plainly; other escapes stay as
            // written so the label still tells "\\" from "\".
            if (rdn[i + 1] != QLatin1Char(','))
                shown += rdn[i];
            shown += rdn[++i];
        } else {
            shown += rdn[i];
        }
    }
    return shown;
}

QString DnStrings::parentDn(const QString &dn)
{
    if (dn.isEmpty())
        return dn;
    const qsizetype sep = firstSeparator(dn);
    return sep < 0 ? dn : dn.mid(sep + 1);
}

QString DnStrings::firstRdnValue(const QString &dn)
{
    return rdnValue(firstRdn(dn));
}

QString DnStrings::firstRdnType(const QString &dn)
{
    return rdnType(firstRdn(dn));
}

QString DnStrings::rdnType(const QString &rdn)
{
    const qsizetype eq = rdn.indexOf(QLatin1Char('='));
    return eq < 0 ? rdn : rdn.left(eq);
}

QString DnStrings::rdnValue(const QString &rdn)
{
    const qsizetype eq = rdn.indexOf(QLatin1Char('='));
    return eq < 0 ? rdn : rdn.mid(eq + 1);
}
