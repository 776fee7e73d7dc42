#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class FilterRowModel;
class FilterRowTable;
class QCheckBox;
class QPlainTextEdit;
class QSplitter;
class QToolButton;
class SchemaCache;
class SettingsStore;

// The "Build Filter" page of the search dialogs: the "Not" check box and the
// "Add Join", Open and Save tools over a split of the filter-row table and
// the filter's live preview. The dialog that shows it wires Open and Save
// to its settings and proposed names.
class FilterBuildPane : public QWidget
{
    Q_OBJECT
public:
    // How one dialog dresses the page.
    struct Look
    {
        QString joinImage;
        QString joinToolTip;
        QString openText;
        QString openToolTip;
        QString saveText;
        QString saveToolTip;
        // Shown left of the preview; empty: the preview stands alone.
        QString previewLabel;
        bool previewScrolls = true;
        int tableWeight = 1;
        int previewWeight = 1;
    };

    FilterBuildPane(SchemaCache *schema, const Look &look, QWidget *parent = nullptr);

    FilterRowModel *model() const { return m_model; }
    FilterRowTable *rowTable() const { return m_table; }
    QCheckBox *notBox() const { return m_not; }
    QPlainTextEdit *preview() const { return m_preview; }
    QToolButton *addJoinButton() const { return m_addJoin; }
    QToolButton *openButton() const { return m_open; }
    QToolButton *saveButton() const { return m_save; }
    QSplitter *split() const { return m_split; }

    // The first row of a fresh table, its item in the preview.
    void initRows();
    // The rows a connection last searched with, when there are any: the
    // newest non-empty entry of its raw filter history.
    void restoreRows(const QStringList &rawFilters);
    // Clears the rows and makes the first row again ("Restore Defaults").
    void resetRows();
    // Open and Save start at the settings' remembered folder; Save proposes
    // the name it is given when pressed. Without settings they do nothing.
    void wireFileTools(SettingsStore *settings, std::function<QString()> proposedName);
    // The built filter, remembered with its rows for the connection.
    QString recordFilter(SettingsStore *settings, const QString &connection) const;

private:
    FilterRowModel *m_model;
    FilterRowTable *m_table;
    QCheckBox *m_not;
    QPlainTextEdit *m_preview;
    QToolButton *m_addJoin;
    QToolButton *m_open;
    QToolButton *m_save;
    QSplitter *m_split;
};
