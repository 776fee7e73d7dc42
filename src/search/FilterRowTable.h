#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class FilterRowModel;
class Preferences;
class QComboBox;
class QStringListModel;
class QTableWidget;
class QToolButton;

// The filter-row table of the filter dialogs: it shows a FilterRowModel as
// rows of join-word combo, attribute combo, condition combo, value text and
// "+" / "-" buttons, with join header rows between the groups, and passes
// every edit to the model. This widget is also the composite that holds the
// table: its width decides the column widths.
//
// The host dialog owns the "Not" check box, the preview text and the "Add
// Join", Save and Open commands; it wires them to the model and to
// saveWithDialog() / openWithDialog().
class FilterRowTable : public QWidget
{
    Q_OBJECT

public:
    enum Column { JoinColumn = 0, AttributeColumn = 2, ConditionColumn = 4, ValueColumn = 6, AddColumn = 8,
                  RemoveColumn = 9 };

    explicit FilterRowTable(FilterRowModel *model, QWidget *parent = nullptr);

    FilterRowModel *model() const { return m_model; }
    QTableWidget *table() const { return m_table; }

    // The widget shown in a cell (a combo, the value text, or the button of a
    // button cell), or nullptr.
    QWidget *cellWidget(int row, int column) const;
    QComboBox *comboAt(int row, int column) const;
    QToolButton *buttonAt(int row, int column) const;

    // Save: the file dialog starts at preferences.saveDialog and proposes
    // the name; whatever it returns (a path, or nothing) is kept there. With a
    // path the rows are written to it. Returns whether a file was written; a
    // failure is shown in a message box.
    bool saveWithDialog(Preferences &preferences, const QString &proposedName);
    // Open: the file dialog starts at preferences.saveDialog (left as it is);
    // with a path the rows are loaded from it. Returns whether rows were read;
    // a file that does not read is shown in a message box, the rows as they
    // were.
    bool openWithDialog(Preferences &preferences);

    // Fits the column widths to the holding width and the layout state.
    void layoutRows();

    // The value column's share of the width (wide and narrow layout) and the
    // "+" column's, in percent; each dialog gives its own.
    void setColumnShares(int valueWide, int valueNarrow, int addColumn);
    // The attribute combos offer only the schema's names: a row whose
    // attribute is not exactly one of them shows, and keeps, none (the
    // model's rule, which this sets).
    void setAttributeChoiceOnly(bool choiceOnly);
    // The title of the Open dialog ("Open" unless a dialog says otherwise).
    void setOpenTitle(const QString &title) { m_openTitle = title; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void refreshJoinCombos();
    void fillFilterRow(int row);
    void fillJoinHeader(int row);
    QComboBox *joinWordCombo(const QString &word);
    QToolButton *addButton(int row, int column, const QString &image, Qt::Alignment alignment);
    // Runs a change that rebuilds the rows after the pressed button's signal
    // has returned, so the button is never destroyed inside its own handler.
    void later(std::function<void()> change);
    void showFileError(const QString &title, const QString &error);

    FilterRowModel *m_model;
    QTableWidget *m_table;
    QStringListModel *m_attributeNames = nullptr; // what every attribute combo lists
    int m_generation = 0; // counts the rebuilds of the rows
    std::array<int, 9> m_wideWidths;
    std::array<int, 9> m_narrowWidths;
    bool m_choiceOnly = false;
    QString m_openTitle = QStringLiteral("Open");
};
