/*
 * Turns the messages of an LDAP search into rows of named text values, and works out the columns
 * and their types on the way. load resets the state; hasRow then pulls messages through
 * readNextMessage until the wanted row exists or the search has ended. Entries and referrals both
 * pass through entryToRow, which adds one or more rows and registers columns as they first appear.
 * Column names and types therefore grow while rows are read.
 */
#include "sql/bridge/LdapRowStore.h"

#include "ldap/LdapDn.h"
#include "ldap/LdapException.h"
#include "ldap/LdifSafety.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/JdbcLdapSqlException.h"
#include "sql/bridge/SqlValueText.h"

// The first non-empty value settles the type for good; empty values leave it open. Text that does
// not start with a digit is Varchar, so "-5" is too.
void RowColumnDescriptor::noteValue(const QString &text)
{
    if (typeSettled || text.isEmpty())
        return;
    typeSettled = true;
    if (!text.at(0).isDigit()) {
        sqlType = LdapRowStore::Varchar;
        return;
    }
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // The order of the signs picks the parser to try: "2024-01-05 10:20" has its dash at 4 and its
    // colon at 13, so it is tried as a timestamp. A text the chosen parser rejects becomes
    // Varchar. With neither sign, "12.5" is Double and "42" is Integer.
    if (dash >= 0 && colon >= 0 && dash < colon)
        sqlType = SqlValueText::parseTimestamp(text) ? LdapRowStore::Timestamp : LdapRowStore::Varchar;
    else if (dash >= 0)
        sqlType = SqlValueText::parseDate(text) ? LdapRowStore::Date : LdapRowStore::Varchar;
    else if (colon >= 0)
        sqlType = SqlValueText::parseTime(text) ? LdapRowStore::Time : LdapRowStore::Varchar;
    else
        sqlType = text.contains(QLatin1Char('.')) ? LdapRowStore::Double : LdapRowStore::Integer;
}

void LdapRowStore::load(const LdapSearchQueue &queue, bool dnWanted, const QString &statementBase,
                        const QString &, const std::optional<QHash<QString, QString>> &attributeToAlias)
{
    m_queue = queue;
    m_attributeToAlias = attributeToAlias;
    m_columnsByName.clear();
    m_rows.clear();
    m_statementBase = statementBase;
    m_dnWanted = dnWanted;
    m_lastEntry.reset();
    m_columnNames.clear();
    m_columnNameSet.clear();
    m_columnTypes.clear();
    // Must be set before the loop below, since hasRow reads nothing while it is false.
    m_moreResults = true;
    // Pre-fetching asks for row after row until none is left, so a search error is thrown from
    // load. Otherwise nothing is read until the first hasRow call.
    if (m_connection && m_connection->isPreFetch())
        for (int i = 0; hasRow(i); ++i) {
        }
}

bool LdapRowStore::hasRow(int index)
{
    // One message may add several rows or none, hence the loop. If the first entry expands to 3
    // rows, hasRow(0) reads it, and hasRow(1) and hasRow(2) read nothing more. A negative index
    // reads nothing and gives false.
    while (m_rows.size() <= index && m_moreResults)
        readNextMessage();
    return index >= 0 && m_rows.size() > index;
}

void LdapRowStore::readNextMessage()
{
    std::optional<LdapResponse> response;
    try {
        response = m_queue.isValid() ? m_queue.getResponse() : std::nullopt;
    } catch (const LdapException &e) {
        // Rethrown as an SQL exception, so callers of the bridge can catch SqlException for search
        // errors as well.
        throw JdbcLdapSqlException(e);
    }
    if (!response) {
        m_moreResults = false;
        return;
    }
    switch (response->type) {
    case LdapResponse::Entry:
        m_lastEntry = response->entry;
        entryToRow(response->entry);
        break;
    case LdapResponse::Reference: {
        const LdapEntry referral = referralEntry(response->referrals);
        m_lastEntry = referral;
        entryToRow(referral);
        break;
    }
    case LdapResponse::Result:
        if (response->resultCode != 0) {
            // Cleared before the throw, so later hasRow calls answer from the rows already held
            // instead of reading past the final result.
            m_moreResults = false;
            throw JdbcLdapSqlException(LdapException(response->resultCode, response->serverMessage,
                                                     response->serverMessage, response->matchedDn));
        }
        m_moreResults = false;
        break;
    }
}

LdapEntry LdapRowStore::referralEntry(const QStringList &urls) const
{
    // Placed beside the entry read before it, or under the statement's base.
    QString dn = QStringLiteral("cn=Referral[") + urls.value(0) + QLatin1Char(']');
    if (m_lastEntry) {
        // The loop starts at 1 to drop the entry's own name and keep its parent: after
        // "uid=a,ou=people,dc=example" the referral gets ",ou=people,dc=example". If the DN cannot
        // be split, nothing is added. The DN shows only the first URL; the "ref" attribute holds
        // them all.
        const QStringList rdns = LdapDn::explodeDn(m_lastEntry->dn(), false).value_or(QStringList());
        for (qsizetype i = 1; i < rdns.size(); ++i)
            dn += QLatin1Char(',') + rdns.at(i);
    } else if (m_connection) {
        dn += QLatin1Char(',') + m_statementBase;
    }
    LdapAttributeSet attributes;
    attributes.insert(LdapAttribute(QStringLiteral("ref"), urls));
    return LdapEntry(dn, attributes);
}

RowColumnDescriptor &LdapRowStore::descriptor(const QString &name, bool &isNew)
{
    auto it = m_columnsByName.find(name);
    isNew = it == m_columnsByName.end();
    if (isNew) {
        it = m_columnsByName.emplace(name, RowColumnDescriptor()).first;
        it->second.name = name;
    }
    return it->second;
}

// Names and types must be appended together, because the metadata reads both lists by the same
// index. The type is copied as it stands now, so noteValue has to run before this call.
void LdapRowStore::registerColumn(const RowColumnDescriptor &column)
{
    m_columnNameSet.insert(column.name);
    m_columnNames.append(column.name);
    m_columnTypes.append(column.sqlType);
}

void LdapRowStore::entryToRow(const LdapEntry &entry)
{
    const bool expandRows = m_connection && m_connection->isExpandRows();
    const bool concat = m_connection && m_connection->isConcatAttributes();
    Row current;
    if (m_dnWanted) {
        bool isNew = false;
        RowColumnDescriptor &dn = descriptor(QStringLiteral("DN"), isNew);
        if (isNew)
            registerColumn(dn);
        current.insert(QStringLiteral("DN"), LdapDn::normalize(entry.dn()).value_or(entry.dn()));
    }
    // Made after the DN was inserted, so each expanded row starts with it. From here on, values go
    // to entryRows when rows are expanded and to current otherwise.
    QList<Row> entryRows{current};
    for (const LdapAttribute &attribute : entry.attributes()) {
        const QString name = m_attributeToAlias && m_attributeToAlias->contains(attribute.name())
                                 ? m_attributeToAlias->value(attribute.name())
                                 : attribute.name();
        bool isNew = false;
        RowColumnDescriptor &column = descriptor(name, isNew);
        QStringList values;
        // The first value decides for the whole attribute: either all values are taken as text or
        // all are encoded as Base64, which is plain ASCII and so survives fromLatin1 unchanged.
        if (attribute.values().isEmpty() || LdifSafety::isSafeString(attribute.values().first()))
            values = attribute.stringValues();
        else
            for (const QByteArray &value : attribute.values())
                values << QString::fromLatin1(value.toBase64());

        if (values.size() <= 1) {
            const QString value = values.value(0);
            column.noteValue(value);
            if (expandRows)
                for (Row &row : entryRows)
                    row.insert(name, value);
            else
                current.insert(name, value);
            if (isNew)
                registerColumn(column);
        } else if (concat) {
            // Two values "a" and "b" become the single text "[a][b]". This branch comes before row
            // expansion, so with both options on, attributes with several values are joined and
            // add no rows.
            QString joined;
            for (const QString &value : values) {
                column.noteValue(value);
                joined += QLatin1Char('[') + value + QLatin1Char(']');
            }
            if (expandRows)
                for (Row &row : entryRows)
                    row.insert(name, joined);
            else
                current.insert(name, joined);
            if (isNew)
                registerColumn(column);
        } else if (expandRows) {
            // Each value is combined with each row built so far, so rows multiply: 2 values of one
            // attribute and 3 of another give 6 rows. The inner loop copies each row, leaving
            // entryRows intact until the new list replaces it.
            QList<Row> expanded;
            for (const QString &value : values) {
                column.noteValue(value);
                for (Row row : std::as_const(entryRows)) {
                    row.insert(name, value);
                    expanded.append(row);
                }
            }
            entryRows = expanded;
            if (isNew)
                registerColumn(column);
        } else {
            for (qsizetype k = 0; k < values.size(); ++k) {
                column.noteValue(values.at(k));
                // Each value gets a column of its own: "mail" with two values fills mail_0 and
                // mail_1. A later entry with three values adds only mail_2, which is why the name
                // set is checked here and not isNew, which speaks for the unnumbered name. The
                // numbered columns share one descriptor and so its settled type.
                const QString numbered = name + QLatin1Char('_') + QString::number(k);
                current.insert(numbered, values.at(k));
                if (!m_columnNameSet.contains(numbered)) {
                    m_columnNameSet.insert(numbered);
                    m_columnNames.append(numbered);
                    m_columnTypes.append(column.sqlType);
                }
            }
        }
    }
    if (expandRows)
        m_rows += entryRows;
    else
        m_rows.append(current);
}
