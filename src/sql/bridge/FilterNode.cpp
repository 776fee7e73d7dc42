/*
 * Writes a filter tree as LDAP prefix text by recursion: And over comparisons a=1 and b=2 gives
 * (&(a=1)(b=2)).
 */
#include "sql/bridge/FilterNode.h"

void FilterNode::appendTo(QString &buffer) const
{
    switch (kind) {
    case Or:
        buffer += QLatin1String("(|");
        break;
    case And:
        buffer += QLatin1String("(&");
        break;
    case Not:
        buffer += QLatin1String("(!");
        break;
    case Comparison:
        buffer += QLatin1Char('(') + text + QLatin1Char(')');
        return;
    // Other kinds write nothing, not even parentheses.
    default:
        return;
    }
    if (left)
        left->appendTo(buffer);
    if (right)
        right->appendTo(buffer);
    buffer += QLatin1Char(')');
}
