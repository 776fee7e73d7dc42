/*
 * Translates a SQL WHERE condition into an LDAP filter string. whereToFilter scans the characters
 * into tokens: parentheses, keywords, and comparisons already rewritten by formatComparison.
 * buildTree then works through the tokens with an operator stack and an operand stack until one
 * tree is left, which it appends to the filter. An operator without an operand, or a condition
 * that does not reduce to one tree, throws and gives no filter.
 */
#include "sql/bridge/SqlWhereToLdapFilter.h"

#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlSyntaxError.h"
#include "sql/bridge/SqlText.h"

#include <memory>
#include <vector>

namespace {

using NodePtr = std::shared_ptr<FilterNode>;

// Compares the whole word in any letter case: "and" is a keyword, "android" is not.
bool isKeyword(const QString &word)
{
    static const QStringList keywords{QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                      QStringLiteral("IS")};
    for (const QString &keyword : keywords) {
        if (SqlText::equalsIgnoreCase(word, keyword))
            return true;
    }
    return false;
}

// Keeps an empty stack from being read: "()" ends here, because the parenthesis finds nothing to
// group.
NodePtr popOperand(std::vector<NodePtr> &operands)
{
    if (operands.empty())
        throw SqlFilterTranslationError("The WHERE condition is incomplete: an operator has no operand");
    NodePtr node = operands.back();
    operands.pop_back();
    return node;
}

void applyOperator(const NodePtr &op, std::vector<NodePtr> &operands)
{
    switch (op->kind) {
    case FilterNode::And:
    case FilterNode::Or:
        // The right side was read last and so lies on top; popping in the other order would swap
        // the two sides.
        op->right = popOperand(operands);
        op->left = popOperand(operands);
        operands.push_back(op);
        break;
    case FilterNode::Not:
        op->right = popOperand(operands);
        operands.push_back(op);
        break;
    default:
        // An opening parenthesis only groups: its operand must exist.
        operands.push_back(popOperand(operands));
        break;
    }
}

// A name passes through unchanged when there is no map or the map does not hold it.
QString mapped(const QString &name, const SqlWhereToLdapFilter::AliasMap *aliasMap)
{
    if (aliasMap) {
        const auto it = aliasMap->constFind(name);
        if (it != aliasMap->constEnd())
            return *it;
    }
    return name;
}

} // namespace

// The state of one scan: buffer is the text read since the last token, tokens are the finished
// ones in reading order. It is local to a call, so the const methods change nothing in the object.
struct SqlWhereToLdapFilter::Scan
{
    const AliasMap *aliasMap;
    QString buffer;
    QStringList tokens;
};

SqlWhereToLdapFilter::SqlWhereToLdapFilter()
{
    // The keys are in upper case because buildTree upper-cases a token before looking it up. The
    // node kinds double as binding strength, so their numeric order matters.
    precedence.insert(QStringLiteral("NOT"), FilterNode::Not);
    precedence.insert(QStringLiteral("AND"), FilterNode::And);
    precedence.insert(QStringLiteral("OR"), FilterNode::Or);
    precedence.insert(QStringLiteral(")"), 1);
}

// For "cn=a AND NOT sn=b" the tokens are cn=a, AND, NOT and sn=b.
QString SqlWhereToLdapFilter::whereToFilter(const QString &condition, const AliasMap *aliasMap) const
{
    Scan scan{aliasMap, {}, {}};
    for (QChar c : condition) {
        if (c == QLatin1Char(' ')) {
            // A blank ends a word, so a keyword is detected here. Otherwise the blank stays in the
            // buffer, as it may be part of a comparison such as "cn like 'J%'".
            if (!takeKeyword(scan))
                scan.buffer += c;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            // A keyword may touch the parenthesis, as in "NOT(cn=a)", so this is tried before the
            // buffer is taken for a comparison.
            if (!SqlText::isBlank(scan.buffer) && !takeKeyword(scan))
                scan.tokens << formatComparison(scan.buffer, aliasMap);
            scan.buffer.clear();
            scan.tokens << QString(c);
        } else {
            scan.buffer += c;
        }
    }
    // The last comparison has no blank or parenthesis behind it that would have closed it.
    if (!SqlText::isBlank(scan.buffer))
        scan.tokens << formatComparison(scan.buffer, aliasMap);

    QString filter;
    buildTree(scan.tokens, aliasMap, filter);
    return filter;
}

bool SqlWhereToLdapFilter::takeKeyword(Scan &scan) const
{
    // NOT may start the condition or directly follow a parenthesis or another keyword, so it is
    // accepted without a blank before it.
    if (SqlText::equalsIgnoreCase(SqlText::trim(scan.buffer), QStringLiteral("NOT"))) {
        scan.tokens << formatComparison(scan.buffer, scan.aliasMap);
        scan.buffer.clear();
        return true;
    }
    const qsizetype lastBlank = scan.buffer.lastIndexOf(QLatin1Char(' '));
    const QString lastWord = lastBlank < 0 ? scan.buffer : scan.buffer.mid(lastBlank + 1);
    if (!isKeyword(lastWord))
        return false;
    if (lastBlank < 0)
        throw SqlSyntaxError(QStringLiteral("\"%1\" needs a blank before it").arg(lastWord));
    // The text left of the keyword is the comparison it ends: "cn=a AND" yields cn=a and then AND.
    // After a closing parenthesis there is none, and the keyword stands alone.
    const QString before = SqlText::trim(scan.buffer.left(lastBlank));
    if (!before.isEmpty())
        scan.tokens << formatComparison(before, scan.aliasMap);
    scan.tokens << lastWord;
    scan.buffer.clear();
    return true;
}

// Rewrites one SQL comparison as the inside of an LDAP one. "cn like 'J%'" becomes "cn='J%'",
// loses the opening quote, turns % into * and loses the closing quote, which leaves "cn=J*".
QString SqlWhereToLdapFilter::formatComparison(const QString &text, const AliasMap *aliasMap)
{
    QString s = SqlText::trim(text);

    const qsizetype like = SqlText::lowerProbe(s).indexOf(QLatin1String(" like "));
    if (like >= 0)
        s.replace(like, 6, QLatin1String("="));

    // Done before the "=" is located, since removing a character in front of it would shift its
    // position.
    if (s.startsWith(QLatin1Char('\'')))
        s.remove(0, 1);

    const qsizetype equals = s.indexOf(QLatin1Char('='));
    if (equals >= 0) {
        const qsizetype quote = s.indexOf(QLatin1Char('\''), equals);
        // Drops the opening quote together with the blanks between it and the "=". A quote behind
        // a backslash belongs to the value and stays.
        if (quote >= 0 && s.at(quote - 1) != QLatin1Char('\\'))
            s.remove(equals + 1, quote - equals);
        if (aliasMap) {
            const QString name = SqlText::trim(s.left(equals));
            const auto it = aliasMap->constFind(name);
            if (it != aliasMap->constEnd())
                s = *it + s.mid(equals);
        }
    }

    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) != QLatin1Char('%'))
            continue;
        // An escaped percent sign loses its backslash and stays literal: 50\% becomes 50%.
        // Stepping i back keeps it on the percent sign after the removal, so the next round starts
        // behind it.
        if (i > 0 && s.at(i - 1) == QLatin1Char('\\')) {
            s.remove(i - 1, 1);
            --i;
        } else {
            s[i] = QLatin1Char('*');
        }
    }

    // A final quote behind a backslash is part of the value and is kept.
    if (s.endsWith(QLatin1Char('\'')) && (s.size() < 2 || s.at(s.size() - 2) != QLatin1Char('\\')))
        s.chop(1);
    return s;
}

// Comparisons go on the operand stack; operators wait on theirs until a weaker operator, a closing
// parenthesis or the end of the tokens applies them to the operands on top.
void SqlWhereToLdapFilter::buildTree(const QStringList &tokens, const AliasMap *aliasMap, QString &filter) const
{
    std::vector<NodePtr> operators;
    std::vector<NodePtr> operands;

    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        if (SqlText::isBlank(token))
            continue;
        if (token == QLatin1String("(")) {
            auto node = std::make_shared<FilterNode>();
            node->kind = FilterNode::OpeningParenthesis;
            operators.push_back(node);
            continue;
        }
        if (token == QLatin1String(")")) {
            // Applies what was read inside the group, back to the nearest opening parenthesis;
            // operators before that one keep waiting.
            while (!operators.empty()) {
                NodePtr op = operators.back();
                operators.pop_back();
                applyOperator(op, operands);
                if (op->kind == FilterNode::OpeningParenthesis)
                    break;
            }
            continue;
        }
        const QString upper = token.toUpper();
        const auto level = precedence.constFind(upper);
        if (level != precedence.constEnd() && *level != 1) {
            // An equal operator stays on the stack, so "a AND b AND c" groups as a AND (b AND c),
            // with the same meaning. It also lets a second NOT in a row wait for its operand.
            while (!operators.empty() && operators.back()->kind > *level) {
                NodePtr op = operators.back();
                operators.pop_back();
                applyOperator(op, operands);
            }
            auto node = std::make_shared<FilterNode>();
            node->kind = *level;
            operators.push_back(node);
            continue;
        }
        if (SqlText::equalsIgnoreCase(token, QStringLiteral("IS"))) {
            if (operands.empty() || i + 1 >= tokens.size())
                throw SqlFilterTranslationError("IS needs a name before it and NULL or NOT NULL after it");
            // IS does not go on the operator stack; it rewrites the name that was pushed just
            // before. The alias is applied here because formatComparison maps names in front of an
            // "=" and this one has none.
            FilterNode &target = *operands.back();
            const QString name = mapped(target.text, aliasMap);
            const QString next = tokens.at(++i);
            if (SqlText::equalsIgnoreCase(next, QStringLiteral("NULL"))) {
                // LDAP has no null, so "cn IS NULL" becomes !(cn=*), the absence of any value, and
                // "cn IS NOT NULL" becomes cn=*.
                target.text = QLatin1String("!(") + name + QLatin1String("=*)");
            } else if (SqlText::equalsIgnoreCase(next, QStringLiteral("NOT")) && i + 1 < tokens.size()
                       && SqlText::equalsIgnoreCase(tokens.at(i + 1), QStringLiteral("NULL"))) {
                // Consumes NULL as well. NOT was already taken with next, otherwise it would be
                // stacked as an operator of its own.
                ++i;
                target.text = name + QLatin1String("=*");
            } else {
                throw SqlException(QStringLiteral("Unexpected token near IS"));
            }
            continue;
        }
        auto node = std::make_shared<FilterNode>();
        node->kind = FilterNode::Comparison;
        node->text = token;
        operands.push_back(node);
    }
    // The last operator is applied first: for "a OR b AND c" the AND joins b and c before the OR
    // takes a and that result.
    while (!operators.empty()) {
        NodePtr op = operators.back();
        operators.pop_back();
        applyOperator(op, operands);
    }

    if (operands.empty())
        throw SqlFilterTranslationError("The WHERE condition holds no comparison");
    // Two conditions with no AND or OR between them: taking either one alone
    // would widen what the statement matches.
    if (operands.size() > 1)
        throw SqlFilterTranslationError("The WHERE condition holds conditions with no AND or OR between them");
    operands.back()->appendTo(filter);
}
