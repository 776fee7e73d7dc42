#include "browse/QuickSearchFilter.h"

QStringList QuickSearchFilter::operators()
{
    return {QStringLiteral("="), QStringLiteral("!="), QStringLiteral(">="), QStringLiteral("<="),
            QStringLiteral("~=")};
}

QString QuickSearchFilter::operatorImage(const QString &op)
{
    if (op == QLatin1String("!="))
        return QStringLiteral("images/Not_Equal_9x9.gif");
    if (op == QLatin1String(">="))
        return QStringLiteral("images/Greater_Equal_9x9.gif");
    if (op == QLatin1String("<="))
        return QStringLiteral("images/Less_Equal_9x9.gif");
    if (op == QLatin1String("~="))
        return QStringLiteral("images/Sum_Equal_9x9.gif");
    return QStringLiteral("images/Equal_9x9.gif");
}

QString QuickSearchFilter::filterText(const QString &attribute, const QString &op, const QString &value)
{
    if (op == QLatin1String("!="))
        return QStringLiteral("(!(") + attribute + QLatin1Char('=') + value + QStringLiteral("))");
    return QLatin1Char('(') + attribute + op + value + QLatin1Char(')');
}
