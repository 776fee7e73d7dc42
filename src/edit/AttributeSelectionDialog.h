#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QStringList>

class DirectorySession;
class QCheckBox;
class QLineEdit;
class QTableView;
class QToolButton;
class SettingsStore;
class SortableTableProxy;

// One row of the attribute picker: a name and whether it is ticked.
struct AttributeChoice
{
    bool ticked = false;
    QString name;
};

// The picker's rows: "Select" (a check box) and "Attribute Name".
class AttributeChoiceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit AttributeChoiceModel(const QStringList &names, QObject *parent = nullptr);

    const QList<AttributeChoice> &choices() const { return m_choices; }
    void setTicked(int row, bool ticked);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<AttributeChoice> m_choices;
};

// "Select Attributes": attribute names (the schema's, as the session
// lists them) ticked in a check-box table, filtered by a name prefix, saved
// to and opened from an attribute list file ("AttributeList.txt", see
// AttributeListFile). The caller opens it with exec() and, on Accepted,
// takes tickedNames() (in the names' order, whatever the table's sort) or
// joinedNames(). The settings' save folder (Preferences::saveDialog) is
// where its file dialogs start and what they leave behind.
class AttributeSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    AttributeSelectionDialog(QWidget *parent, const QStringList &attributeNames, SettingsStore *settings = nullptr,
                             const QStringList &ticked = {});

    // Offers the session's attribute names and returns the ticked ones,
    // joined with ","; empty when the user cancelled or ticked none.
    static QString chooseNames(QWidget *parent, DirectorySession *session, SettingsStore *settings);

    // Ticks the rows whose names equal one of names exactly; others stay.
    // Returns how many rows the names matched.
    int tick(const QStringList &names);
    QStringList tickedNames() const;
    // The ticked names joined with "," (empty when none is ticked).
    QString joinedNames() const { return tickedNames().join(QLatin1Char(',')); }

    // The filter text's effect: only names starting with text (any case).
    void setFilterText(const QString &text);
    // Ticks (or unticks) every row the filter shows.
    void selectAll(bool ticked);
    // "Show All": no prefix filter, no ticked-only filter.
    void showAll();
    // The list file: written with the ticked names; read, its names ticked
    // and only the ticked rows shown. False when the file failed (the
    // reason on standard error, the dialog stays as it was). A file that
    // cannot be read, holds no list or names none of the rows is said in a
    // message box (a ticked-only table that shows nothing tells nothing).
    bool saveList(const QString &path);
    bool openList(const QString &path);
    // The file dialogs of the tool bar's save and open items.
    void chooseFileAndSave();
    void chooseFileAndOpen();

    QTableView *table() const { return m_table; }
    QLineEdit *filterField() const { return m_filter; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QToolButton *showAllButton() const { return m_showAll; }
    AttributeChoiceModel *choiceModel() const { return m_model; }
    // The rows the table shows now.
    int shownRowCount() const;

private:
    void applyFilters();
    QString startFolder() const;

    SettingsStore *m_settings;
    AttributeChoiceModel *m_model;
    SortableTableProxy *m_proxy;
    QTableView *m_table;
    QLineEdit *m_filter;
    QCheckBox *m_selectAll;
    QToolButton *m_showAll;
    QString m_filterText;
    bool m_tickedOnly = false;
};
