/*
 * Keeps an ordered table of blank, header and filter rows and turns it into an LDAP filter string
 * and into a line-based text. Changes to rows or words end in updatePreview, which rebuilds the
 * whole string and emits it; clearRows is the exception. A group number ties together the header,
 * blank and filter rows of one join, and it comes from a counter that only grows. The load methods
 * lead to loadLines, which fills a separate table and moves it in after the last line was
 * accepted. Saving goes through serializeRows, whose lines loadLines reads back.
 */
#include "search/FilterRowModel.h"

#include "schema/SchemaCache.h"
#include "ldap/LdapFilterConditionBuilder.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QString fieldSeparator = QStringLiteral("#42");
constexpr int FieldsOfARow = 7; // up to the value, the last field a row needs

// QString::split keeping inner empty fields and dropping the trailing ones,
// which is how row lines and texts were always cut.
QStringList splitDroppingTrailingEmpty(const QString &text, const QString &separator)
{
    // With "#42" as separator, "a#42#42b#42" splits into a, an empty part, b and an empty part;
    // the loop drops the last and leaves three. A text without any content gives an empty list,
    // not a list of one empty string.
    QStringList parts = text.split(separator);
    while (!parts.isEmpty() && parts.constLast().isEmpty())
        parts.removeLast();
    return parts;
}

} // namespace

// The word lists are copied once, here. The schema pointer is kept and asked again for each list
// of attribute names, so a schema that is given must outlive the use of the model.
FilterRowModel::FilterRowModel(SchemaCache *schema, QObject *parent)
    : QObject(parent)
    , m_schema(schema)
    , m_joinWords(schema ? schema->joinWords() : LdapFilterConditionBuilder::joinWords())
    , m_conditionWords(schema ? schema->conditionWords() : LdapFilterConditionBuilder::conditionWords())
{
}

QStringList FilterRowModel::attributeNames() const
{
    return m_schema ? m_schema->getAttributeNames() : QStringList();
}

bool FilterRowModel::isFilterRow(int row) const
{
    // The range tests come first so that the index is valid when it is used. Row numbers such as
    // -1 or rowCount() simply answer false, and the methods that ask here then do nothing.
    return row >= 0 && row < rowCount() && m_rows[row].kind == RowKind::Filter;
}

// values holds the fields of a loaded row; nullopt asks for the defaults. When only listed
// attributes are allowed and names holds cn and sn, a loaded mail leaves the attribute empty while
// the value is still kept.
FilterRowModel::Row FilterRowModel::newFilterRow(int group, bool hasJoinWord, const std::optional<RowValues> &values,
                                                 const QStringList &names) const
{
    Row row;
    row.kind = RowKind::Filter;
    row.group = group;
    row.hasJoinWord = hasJoinWord;
    if (values) {
        if (!m_choiceOnly || names.contains(values->attribute))
            row.attribute = values->attribute;
        // The condition combo is read-only: a word it does not list is not
        // shown, so the row holds none.
        row.condition = m_conditionWords.contains(values->condition) ? values->condition : QString();
        row.value = values->value;
        return row;
    }
    // names was read first, which also settles objectClassName().
    if (m_schema && !m_schema->objectClassName().isEmpty())
        row.attribute = m_schema->objectClassName();
    else if (!names.isEmpty())
        row.attribute = names.constFirst();
    // value(0) yields an empty string when there are no condition words, where an index would be
    // out of range.
    row.condition = m_conditionWords.value(0);
    return row;
}

void FilterRowModel::setWide(bool wide)
{
    // Signals real changes only, so callers can set the state they need without checking it first.
    if (m_wide == wide)
        return;
    m_wide = wide;
    Q_EMIT layoutStateChanged(wide);
}

void FilterRowModel::initRows()
{
    m_rows.clear();
    m_groupWords.clear();
    // Row 0 is blank and row 1 is the filter row. updatePreview treats this two-row table as a
    // single condition without a join.
    m_rows.append(Row{});
    m_rows.append(newFilterRow(TopLevelGroup, false, std::nullopt, attributeNames()));
    Q_EMIT rowsReset();
    updatePreview();
}

void FilterRowModel::addRowBelow(int row)
{
    if (!isFilterRow(row))
        return;
    // The new row takes the group of the row above it. Its join word flag also makes it removable,
    // as removeFilterRow refuses rows without one.
    m_rows.insert(row + 1, newFilterRow(m_rows[row].group, true, std::nullopt, attributeNames()));
    setWide(true);
    Q_EMIT rowsReset();
    updatePreview();
}

bool FilterRowModel::removeFilterRow(int row)
{
    if (!isFilterRow(row) || !m_rows[row].hasJoinWord)
        return false;
    const int before = rowCount();
    m_rows.removeAt(row);
    // Three rows before the removal leave two, normally the blank row and the first filter row, so
    // no join word remains to be shown.
    if (before == 3)
        setWide(false);
    Q_EMIT rowsReset();
    updatePreview();
    return true;
}

// Works on the list it is given, so addJoin can extend the live rows while loadLines fills its own
// table.
void FilterRowModel::appendJoinRows(QList<Row> &rows, int group)
{
    // The join's own blank rows carry its group, so removing the join finds them.
    Row blank;
    blank.group = group;
    Row header;
    header.kind = RowKind::JoinHeader;
    header.group = group;
    rows << blank << header << blank;
}

int FilterRowModel::addJoin(bool withFirstRow)
{
    // The number is not taken from the row count, so removing a join never makes a later one share
    // a group with existing rows.
    const int group = m_nextGroup++;
    m_groupWords.insert(group, QStringLiteral("And"));
    appendJoinRows(m_rows, group);
    if (withFirstRow)
        m_rows.append(newFilterRow(group, false, std::nullopt, attributeNames()));
    Q_EMIT rowsReset();
    updatePreview();
    return group;
}

int FilterRowModel::groupOfHeaderAt(int row) const
{
    // -1 cannot be mistaken for a group, because groups count up from 0.
    if (row < 0 || row >= rowCount() || m_rows[row].kind != RowKind::JoinHeader)
        return -1;
    return m_rows[row].group;
}

void FilterRowModel::removeJoin(int headerRow)
{
    const int group = groupOfHeaderAt(headerRow);
    if (group < 0)
        return;
    // Matching by group also catches rows inserted later with addRowBelow. Header groups start at
    // 1, so the rows of the top-level group, 0, stay.
    m_rows.removeIf([group](const Row &row) { return row.group == group; });
    m_groupWords.remove(group);
    Q_EMIT rowsReset();
    updatePreview();
}

void FilterRowModel::clearRows()
{
    m_rows.clear();
    m_groupWords.clear();
    Q_EMIT rowsReset();
}

void FilterRowModel::setAttributeChoiceOnly(bool choiceOnly)
{
    m_choiceOnly = choiceOnly;
    if (!choiceOnly)
        return;
    const QStringList names = attributeNames();
    // The comparison is exact: if the schema lists cn, a row holding CN is cleared. Without a
    // schema the list is empty and every filter row loses its attribute. Turning the choice off
    // again does not bring cleared names back.
    for (Row &row : m_rows)
        if (row.kind == RowKind::Filter && !names.contains(row.attribute))
            row.attribute.clear();
    Q_EMIT rowsReset();
    updatePreview();
}

void FilterRowModel::setAttribute(int row, const QString &attribute)
{
    if (!isFilterRow(row))
        return;
    // Neither this setter nor the two after it emits rowsReset: the number and order of rows stay
    // the same, so views need not rebuild while a cell is being edited.
    m_rows[row].attribute = attribute;
    updatePreview();
}

void FilterRowModel::setCondition(int row, const QString &condition)
{
    if (!isFilterRow(row))
        return;
    m_rows[row].condition = condition;
    updatePreview();
}

void FilterRowModel::setValue(int row, const QString &value)
{
    if (!isFilterRow(row))
        return;
    m_rows[row].value = value;
    updatePreview();
}

void FilterRowModel::setGroupJoinWord(int group, const QString &word)
{
    // Group 0 can have a word here as well, which joins the rows inside the top-level group.
    // m_topLevelWord is separate and joins whole groups with each other.
    m_groupWords.insert(group, word);
    Q_EMIT joinWordsChanged();
    updatePreview();
}

void FilterRowModel::setTopLevelJoinWord(const QString &word)
{
    m_topLevelWord = word;
    Q_EMIT joinWordsChanged();
    updatePreview();
}

void FilterRowModel::setNegated(bool negated)
{
    m_negated = negated;
    updatePreview();
}

void FilterRowModel::updatePreview()
{
    auto itemOf = [](const Row &row) {
        return LdapFilterConditionBuilder::buildCondition(row.condition, row.attribute, row.value);
    };

    QString preview;
    const auto filterRows = std::count_if(m_rows.cbegin(), m_rows.cend(),
                                          [](const Row &row) { return row.kind == RowKind::Filter; });
    // A blank row and one filter row need no join around them, so the condition is shown as it is.
    // When negated, (cn=a) becomes (!(cn=a)).
    if (rowCount() == 2 && filterRows == 1) {
        // A loaded text may put the filter row before the blank one, so both positions are
        // checked.
        const Row &only = m_rows[0].kind == RowKind::Filter ? m_rows[0] : m_rows[1];
        preview = itemOf(only);
        if (m_negated)
            preview = QStringLiteral("(!") + preview + QStringLiteral(")");
    } else {
        // Groups in table order: the top-level group, then each join by its header.
        QList<int> groups{TopLevelGroup};
        QMap<int, QList<std::optional<QString>>> items;
        for (const Row &row : m_rows) {
            if (row.kind == RowKind::JoinHeader)
                groups.append(row.group);
            else if (row.kind == RowKind::Filter)
                items[row.group].append(itemOf(row));
        }
        // With a single group its own word joins the rows and the negation applies to that join
        // directly. The top-level word plays no part.
        if (groups.size() == 1) {
            preview = LdapFilterConditionBuilder::joinConditions(items.value(TopLevelGroup),
                                                                 groupJoinWord(TopLevelGroup), m_negated);
        } else {
            // Each group is joined with its own word and without negation, then the results are
            // joined with the top-level word. Rows a and b in group 0 with And, c in group 1 and a
            // top-level Or give the join of a and b, Or c. Only this outer join is negated.
            QList<std::optional<QString>> groupFilters;
            for (int group : groups)
                groupFilters.append(
                    LdapFilterConditionBuilder::joinConditions(items.value(group), groupJoinWord(group), false));
            preview = LdapFilterConditionBuilder::joinConditions(groupFilters, m_topLevelWord, m_negated);
        }
    }
    // Stored before the signal, so a slot that calls preview() already gets the new text.
    m_preview = preview;
    Q_EMIT previewChanged(m_preview);
}

// The negation is not part of the text, and loading leaves it as it is.
QString FilterRowModel::serializeRows() const
{
    QString text;
    bool blankWritten = false;
    for (const Row &row : m_rows) {
        switch (row.kind) {
        case RowKind::Blank:
            // Only the first blank row is written, since a join line brings back its own two
            // blanks on loading. A first row followed by a join with one row is six rows but four
            // lines: Empty, a filter line, AndJoin and a filter line.
            if (!blankWritten)
                text += QStringLiteral("Empty\n");
            blankWritten = true;
            break;
        case RowKind::JoinHeader:
            text += m_topLevelWord + QStringLiteral("Join\n");
            break;
        case RowKind::Filter: {
            // Ten cells, of which loading reads the join word at 0, the attribute at 2, the
            // condition at 4 and the value at 6. The fixed words after the value keep an empty
            // value from being cut off with the trailing empty fields.
            const QStringList cells{row.hasJoinWord ? groupJoinWord(row.group) : QString(),
                                    QString(),
                                    row.attribute,
                                    QString(),
                                    row.condition,
                                    QString(),
                                    row.value,
                                    QString(),
                                    QStringLiteral("add"),
                                    QStringLiteral("sub")};
            text += cells.join(fieldSeparator) + QLatin1Char('\n');
            break;
        }
        }
    }
    return text;
}

std::optional<QString> FilterRowModel::loadLines(const QStringList &lines, const QString &source)
{
    const auto refuse = [](const QString &error) {
        qWarning("%s", qPrintable(error));
        return error;
    };
    // Counts lines, not rows: a join line makes three rows, so the table can grow longer than this
    // limit.
    if (lines.size() > MaxLines)
        return refuse(QStringLiteral("%1: %2 lines; filter rows are read from at most %3")
                          .arg(source)
                          .arg(lines.size())
                          .arg(MaxLines));

    // Read whole into a table of its own: the rows change only when every
    // line made a row, and the preview is built once, at the end.
    const QStringList names = attributeNames();
    QList<Row> rows;
    QMap<int, QString> groupWords;
    // Numbering goes on from the live counter in a copy, so a refused text uses up no group
    // numbers.
    int nextGroup = m_nextGroup;
    QString topLevelWord = m_topLevelWord;
    int group = TopLevelGroup;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(QLatin1String("Empty"))) {
            rows.append(Row{});
            continue;
        }
        // Has to be tested before the plain And and Or below, because a join line begins with
        // those words too.
        if (line.startsWith(QLatin1String("AndJoin")) || line.startsWith(QLatin1String("OrJoin"))) {
            // There is one top-level word for the whole table, so the last join line decides it.
            // The filter lines that follow belong to the new group until the next join line.
            topLevelWord = line.startsWith(QLatin1String("And")) ? QStringLiteral("And") : QStringLiteral("Or");
            group = nextGroup++;
            groupWords.insert(group, QStringLiteral("And"));
            appendJoinRows(rows, group);
            continue;
        }
        const QStringList fields = splitDroppingTrailingEmpty(line, fieldSeparator);
        // "And#42#42cn" has three fields and is refused. The return leaves the model untouched, as
        // only local tables have been filled so far.
        if (fields.size() < FieldsOfARow)
            return refuse(QStringLiteral("%1, line %2: not a filter row (%3 of the %4 fields separated by \"#42\")")
                              .arg(source)
                              .arg(i + 1)
                              .arg(fields.size())
                              .arg(FieldsOfARow));
        std::optional<QString> joinWord;
        if (line.startsWith(QLatin1String("And")))
            joinWord = QStringLiteral("And");
        else if (line.startsWith(QLatin1String("Or")))
            joinWord = QStringLiteral("Or");
        // Each line with a join word sets the word for its whole group, so the last one in the
        // group wins.
        if (joinWord)
            groupWords.insert(group, *joinWord);
        rows.append(newFilterRow(group, joinWord.has_value(), RowValues{fields[2], fields[4], fields[6]}, names));
    }
    m_rows = std::move(rows);
    m_groupWords = std::move(groupWords);
    m_nextGroup = nextGroup;
    m_topLevelWord = topLevelWord;
    // Set even when few rows were loaded, and before rowsReset, so views that rebuild find the
    // layout state already settled.
    setWide(true);
    Q_EMIT rowsReset();
    updatePreview();
    return std::nullopt;
}

std::optional<QString> FilterRowModel::loadRows(const QString &text)
{
    // An empty text becomes zero lines, which succeeds and leaves the table without rows.
    return loadLines(splitDroppingTrailingEmpty(text, QStringLiteral("\n")), QStringLiteral("filter rows"));
}

std::optional<QString> FilterRowModel::loadRowsFromBytes(const QByteArray &content, const QString &source)
{
    // Line by line as a text reader reads a file: "\n", "\r\n" and "\r" each
    // end a line, and the file's last line end opens no further line.
    const QString text = QString::fromUtf8(content);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        // Steps over the second half of "\r\n" so that it does not count as another, empty line:
        // "a\r\nb\rc" gives a, b and c.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A last line without a line end still counts.
    if (start < text.size())
        lines.append(text.mid(start));
    return loadLines(lines, source);
}

std::optional<QString> FilterRowModel::loadRowsFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        qWarning("%s", qPrintable(error));
        return error;
    }
    // One byte more than a filter file may hold tells a larger one, also
    // where the size is not known beforehand (a pipe, a device).
    const QByteArray content = file.read(MaxFileBytes + 1);
    // Exactly 1048576 bytes are accepted; one more is refused.
    if (content.size() > MaxFileBytes) {
        const QString error = QStringLiteral("%1 is larger than %2 bytes: not a filter rows file")
                                  .arg(path)
                                  .arg(MaxFileBytes);
        qWarning("%s", qPrintable(error));
        return error;
    }
    // read() returns just the bytes it got, so a failure halfway shows only here. Without this
    // check a partly read file would be parsed as if it were whole.
    if (file.error() != QFileDevice::NoError) {
        const QString error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        qWarning("%s", qPrintable(error));
        return error;
    }
    return loadRowsFromBytes(content, path);
}

std::optional<QString> FilterRowModel::saveRowsToFile(const QString &path) const
{
    QSaveFile file(path);
    const QByteArray content = serializeRows().toUtf8();
    // The steps run in order and stop at the first failure. QSaveFile writes to a temporary file
    // and replaces the target in commit(), so a failed save keeps the old file. The length
    // compared is in UTF-8 bytes, as write() counts them.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        const QString error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        qWarning("%s", qPrintable(error));
        return error;
    }
    return std::nullopt;
}
