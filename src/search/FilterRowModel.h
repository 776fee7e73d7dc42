#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class SchemaCache;

// The rows of a filter-row table and the filter they compose: filter rows of
// attribute, condition word and value in groups (the top-level group and one
// group per join), each group with one join word, the groups combined by the
// top-level join word, the whole optionally negated. Also reads and writes
// the rows' text form, the one kept in filter files and in a connection's
// raw filter history.
//
// The widget that shows the rows (FilterRowTable) only mirrors this model,
// so everything a user can do to the rows can be done here without a window.
// Use on the user-interface thread.
class FilterRowModel : public QObject
{
    Q_OBJECT

public:
    enum class RowKind { Blank, Filter, JoinHeader };

    struct Row
    {
        RowKind kind = RowKind::Blank;
        // Filter rows: their group; headers: the group they open; blank rows:
        // the join that added them, or the top-level group.
        int group = 0;
        bool hasJoinWord = false; // filter rows: false on a group's first row
        QString attribute;
        QString condition;
        QString value;
    };

    // What a filter row is given instead of the defaults.
    struct RowValues
    {
        QString attribute;
        QString condition;
        QString value;
    };

    static constexpr int TopLevelGroup = 0;
    static constexpr int ColumnCount = 10;
    // Far beyond any filter a user composes, and few enough rows for the
    // table to show at once: a text of more lines, or a file of more bytes,
    // is refused whole.
    static constexpr int MaxLines = 1000;
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    // schema may be null: rows then get no attribute names; the word lists
    // are the fixed ones either way.
    explicit FilterRowModel(SchemaCache *schema, QObject *parent = nullptr);

    const QList<Row> &rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    const QStringList &joinWords() const { return m_joinWords; }
    const QStringList &conditionWords() const { return m_conditionWords; }
    QStringList attributeNames() const;

    QString groupJoinWord(int group) const { return m_groupWords.value(group, QStringLiteral("And")); }
    const QString &topLevelJoinWord() const { return m_topLevelWord; }
    bool isNegated() const { return m_negated; }
    bool isWide() const { return m_wide; }
    const QString &preview() const { return m_preview; }

    // The blank row 0 and the top-level group's first row.
    void initRows();
    // "+" of a filter row: a row of the same group directly below it.
    void addRowBelow(int row);
    // "-" of a filter row. A group's first row cannot be removed alone:
    // returns false and changes nothing.
    bool removeFilterRow(int row);
    // A blank row, a header and a blank row at the end, with the join's first
    // row when asked; returns the new join's group.
    int addJoin(bool withFirstRow);
    // Removes the join whose header is at the row, with every row of it.
    void removeJoin(int headerRow);
    // Removes every row; the preview, the top-level word and the layout stay.
    void clearRows();

    void setAttribute(int row, const QString &attribute);
    void setCondition(int row, const QString &condition);
    void setValue(int row, const QString &value);
    void setGroupJoinWord(int group, const QString &word);
    void setTopLevelJoinWord(const QString &word);
    void setNegated(bool negated);

    void updatePreview();

    // The text form: one line per row, each ended by "\n".
    QString serializeRows() const;

    // A row's attribute must be one of the schema's names, exactly: a row
    // given another (typed, loaded) holds none. Off at first.
    void setAttributeChoiceOnly(bool choiceOnly);

    // Replaces the rows by those of a text form (lines cut at "\n", empty
    // lines at the end ignored). The whole text is read before anything
    // changes: a line that cannot be a row, or more than MaxLines lines,
    // leave the rows as they were, and the error, which names the line, goes
    // to standard error and is returned; nothing is returned on success.
    std::optional<QString> loadRows(const QString &text);
    // The same from file content (UTF-8), whose lines may end in "\n",
    // "\r\n" or "\r"; source names it in the error.
    std::optional<QString> loadRowsFromBytes(const QByteArray &content,
                                             const QString &source = QStringLiteral("filter rows"));
    // Reads the file first: a file that cannot be read, or holds more than
    // MaxFileBytes, leaves the rows as they were.
    std::optional<QString> loadRowsFromFile(const QString &path);
    // Writes the text form (UTF-8), replacing the file; the rows are
    // unchanged either way.
    std::optional<QString> saveRowsToFile(const QString &path) const;

Q_SIGNALS:
    // The rows were added, removed or replaced: views rebuild.
    void rowsReset();
    // A group's or the top-level join word changed: views refresh the combos.
    void joinWordsChanged();
    void layoutStateChanged(bool wide);
    void previewChanged(const QString &preview);

private:
    Row newFilterRow(int group, bool hasJoinWord, const std::optional<RowValues> &values,
                     const QStringList &names) const;
    // A join's blank row, header and blank row, appended to rows.
    static void appendJoinRows(QList<Row> &rows, int group);
    int groupOfHeaderAt(int row) const;
    void setWide(bool wide);
    std::optional<QString> loadLines(const QStringList &lines, const QString &source);
    bool isFilterRow(int row) const;

    SchemaCache *m_schema;
    QStringList m_joinWords;
    QStringList m_conditionWords;
    QList<Row> m_rows;
    QMap<int, QString> m_groupWords;
    int m_nextGroup = 1;
    QString m_topLevelWord{QStringLiteral("And")};
    bool m_negated = false;
    bool m_wide = false;
    bool m_choiceOnly = false;
    QString m_preview;
};
