/*
 * Gives attribute rows their equality, their order and the text shown for their value. Order and
 * equality answer different questions: two rows of one attribute with different values compare as
 * 0 yet are not equal. Masking changes only the returned text; valueText keeps the real value.
 */
#include "browse/AttributeRow.h"

#include "browse/AttributeTypeLookup.h"
#include "schema/StringComparator.h"

namespace {

const QString kBullets = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");

// Goes by the type text, not by the attribute's name.
bool isObjectClassRow(const AttributeRow &row)
{
    return StringComparator::equalsIgnoreCase(row.typeText, u"ObjectClass");
}

} // namespace

AttributeRow AttributeRow::newValueRow(const QString &name, const QString &value, bool isRequired,
                                       const QString &type)
{
    AttributeRow row(name, value, isRequired, type, std::nullopt, 0, true);
    row.newValue = true;
    return row;
}

bool AttributeRow::operator==(const AttributeRow &other) const
{
    // StringComparator treats a null string as empty.
    return StringComparator::equalsIgnoreCase(attributeName, other.attributeName) &&
           StringComparator::equalsIgnoreCase(valueText, other.valueText) && valueObject == other.valueObject;
}

int AttributeRow::compareTo(const AttributeRow &other) const
{
    const bool objectClass = isObjectClassRow(*this);
    // Each test returns as soon as the rows differ, so a later key counts only between rows that
    // tie on all earlier ones.
    if (objectClass != isObjectClassRow(other))
        return objectClass ? -1 : 1;
    if (required != other.required)
        return required ? -1 : 1;
    const bool hasValue = !valueText.isEmpty();
    if (hasValue != !other.valueText.isEmpty())
        return hasValue ? -1 : 1;
    return StringComparator::compareIgnoreCaseThenExact(attributeName, other.attributeName);
}

bool AttributeRow::isPassword() const
{
    return secret || AttributeTypeLookup::isPasswordName(attributeName);
}

QString AttributeRow::shownValueText() const
{
    // An empty password stays empty, so bullets always mean that a value is there.
    if (!isPassword() || valueText.isEmpty())
        return valueText;
    // The scheme tells the user how the value is stored; the rest is secret.
    if (valueText.startsWith(u'{')) {
        // For "{SSHA}abc" close is 5, so left(6) keeps "{SSHA}" and the bullets follow. Without a
        // closing brace only bullets are shown. Their number is fixed, so it does not reveal the
        // length.
        const qsizetype close = valueText.indexOf(u'}', 1);
        if (close > 0)
            return valueText.left(close + 1) + kBullets;
    }
    return kBullets;
}
