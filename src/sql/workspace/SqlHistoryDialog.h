#pragma once

#include "connections/SqlHistoryDO.h"
#include "ui/TitleAreaDialog.h"

#include <QList>
#include <QPointer>

#include <optional>

class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class SortableTableProxy;

// "SQL History": the statements run before, newest first, with a coloured
// preview of the one selected; copies a statement to the clipboard and adds
// it to the end of the session's SQL editor. Modeless: the user goes on
// working in the editor while it is open. It only reads the rows it was
// given when it opened.
class SqlHistoryDialog : public TitleAreaDialog
{
    Q_OBJECT
public:
    static constexpr int CopySqlId = 10980;
    static constexpr int CloseId = 12;

    SqlHistoryDialog(QWidget *parent, const QList<SqlHistoryDO> &rows, QPlainTextEdit *sqlEditor);

    QTableView *table() const { return m_table; }
    QPlainTextEdit *preview() const { return m_preview; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *closeButton() const { return m_close; }

    // The table menu's commands on the selected row (nothing without one).
    void copySelectedSql();
    void addSelectedToSql();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The selected row's statement; none without a selection.
    std::optional<QString> selectedSql() const;
    void fitColumns();
    static void copyText(const QString &text);

    QList<SqlHistoryDO> m_rows;
    QPointer<QPlainTextEdit> m_sqlEditor;
    QStandardItemModel *m_model = nullptr;
    SortableTableProxy *m_proxy = nullptr;
    QTableView *m_table = nullptr;
    QPlainTextEdit *m_preview = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_close = nullptr;
};
