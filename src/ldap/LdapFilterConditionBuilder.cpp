/*
 * Composes search filter text from a table that holds, for each condition word, the pieces to put
 * around the attribute and the value. buildCondition() looks a word up and glues the pieces
 * together; joinConditions() then wraps the finished items in one And or Or filter. The word lists
 * come from the same source the lookup relies on, so a word taken from conditionWords() is found
 * again. Nothing here escapes or checks the text.
 */
#include "ldap/LdapFilterConditionBuilder.h"

namespace {

// The parts of one item, put together as opening, attribute, operatorText, value, closing. "Not
// Containing" with "cn" and "ab" gives "(!(cn=*ab*))".
struct ConditionForm
{
    const char *word;
    const char *opening;
    const char *operatorText;
    const char *closing;
    // False for the presence tests: a value left in the row would otherwise turn "(cn=*)" into
    // "(cn=*x)", a match on the ending.
    bool usesValue;
};

// Odd entries negate the even entry before them; the word texts (spelling
// included) are what saved filter-row files hold.
constexpr ConditionForm conditionForms[] = {
    {"Begining With", "(", "=", "*)", true},
    {"Not Begining With", "(!(", "=", "*))", true},
    {"Containing", "(", "=*", "*)", true},
    {"Not Containing", "(!(", "=*", "*))", true},
    {"Equal To", "(", "=", ")", true},
    {"Not Equal To", "(!(", "=", "))", true},
    {"Ending in", "(", "=*", ")", true},
    {"Not Ending in", "(!(", "=*", "))", true},
    {"Greater Than or Equal to", "(", ">=", ")", true},
    {"Not Greater Than or Equal to", "(!(", ">=", "))", true},
    {"Less Than or Equal to", "(", "<=", ")", true},
    {"Not Less Than or Equal to", "(!(", "<=", "))", true},
    {"Present", "(", "=*", ")", false},
    {"Not Present", "(!(", "=*", "))", false},
    {"Similar To", "(", "~=", ")", true},
    {"Not Similar To", "(!(", "~=", "))", true},
};

} // namespace

const QStringList &LdapFilterConditionBuilder::conditionWords()
{
    // Built from the table on the first call and kept, so the returned reference stays valid. The
    // table's order is the order of the list.
    static const QStringList words = [] {
        QStringList list;
        for (const ConditionForm &form : conditionForms)
            list << QString::fromLatin1(form.word);
        return list;
    }();
    return words;
}

const QStringList &LdapFilterConditionBuilder::joinWords()
{
    static const QStringList words{QStringLiteral("And"), QStringLiteral("Or")};
    return words;
}

QString LdapFilterConditionBuilder::buildCondition(const QString &conditionWord, const QString &attribute,
                                                   const QString &value)
{
    for (const ConditionForm &form : conditionForms) {
        if (conditionWord != QLatin1String(form.word))
            continue;
        QString item = QLatin1String(form.opening) + attribute + QLatin1String(form.operatorText);
        if (form.usesValue)
            item += value;
        return item + QLatin1String(form.closing);
    }
    return {};
}

QString LdapFilterConditionBuilder::joinConditions(const QList<std::optional<QString>> &items,
                                                   const QString &joinWord, bool negate)
{
    // Any word other than "Or", in exactly this spelling, gives "&".
    const QChar op = joinWord == QLatin1String("Or") ? QLatin1Char('|') : QLatin1Char('&');
    QString filter = negate ? QStringLiteral("(!(") : QStringLiteral("(");
    filter += op;
    for (const std::optional<QString> &item : items) {
        // An absent item adds nothing. If none is left the result is "(&)" or "(|)"; with two
        // items and negate it is like "(!(&(a=1)(b=2)))".
        if (item)
            filter += *item;
    }
    filter += negate ? QStringLiteral("))") : QStringLiteral(")");
    return filter;
}
