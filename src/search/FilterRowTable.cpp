#include "search/FilterRowTable.h"

#include "connections/Preferences.h"
#include "search/FilterRowModel.h"
#include "ui/ImageCache.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

const QString addImage = QStringLiteral("images/Add_8x8.gif");
const QString removeImage = QStringLiteral("images/Minus_8x8.gif");

// Column widths in percent of the holding width; the last column takes what
// is left in the wide layout.
constexpr std::array<int, 9> wideWidths{11, 1, 25, 1, 26, 1, 25, 1, 5};
constexpr std::array<int, 9> narrowWidths{0, 1, 28, 1, 33, 1, 32, 1, 5};

// Opens the filter rows' file dialog at the stored location; returns the
// chosen path, or nothing when the dialog was cancelled.
QString chooseFile(QWidget *parent, const QString &title, QFileDialog::AcceptMode mode, const QString &start,
                   const QString &proposedName)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Saving replaces a chosen file without asking; Qt's own dialog behaves
    // the same on every desktop (and offscreen).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters({QStringLiteral("*.txt (*.txt)"), QStringLiteral("*.* (*)")});
    if (!start.isEmpty()) {
        const QFileInfo info(start);
        dialog.setDirectory(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    }
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

FilterRowTable::FilterRowTable(FilterRowModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_table(new QTableWidget(this))
    , m_wideWidths(wideWidths)
    , m_narrowWidths(narrowWidths)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    QFont font = m_table->font();
    font.setPointSize(11);
    m_table->setFont(font);
    m_table->setColumnCount(FilterRowModel::ColumnCount);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setFrameShape(QFrame::StyledPanel);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->horizontalHeader()->setMinimumSectionSize(0);
    // The table never stays scrolled sideways (a focused cell widget at the
    // right edge would scroll it).
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, m_table, [this](int value) {
        if (value != 0)
            m_table->horizontalScrollBar()->setValue(0);
    });
    {
        QComboBox probe;
        probe.setFont(font);
        m_table->verticalHeader()->setDefaultSectionSize(probe.sizeHint().height() + 2);
    }

    m_table->verticalScrollBar()->installEventFilter(this);
    connect(m_model, &FilterRowModel::rowsReset, this, &FilterRowTable::rebuild);
    connect(m_model, &FilterRowModel::joinWordsChanged, this, &FilterRowTable::refreshJoinCombos);
    connect(m_model, &FilterRowModel::layoutStateChanged, this, &FilterRowTable::layoutRows);
    rebuild();
}

QWidget *FilterRowTable::cellWidget(int row, int column) const
{
    QWidget *widget = m_table->cellWidget(row, column);
    if (auto *button = widget ? widget->findChild<QToolButton *>() : nullptr)
        return button;
    return widget;
}

QComboBox *FilterRowTable::comboAt(int row, int column) const
{
    return qobject_cast<QComboBox *>(cellWidget(row, column));
}

QToolButton *FilterRowTable::buttonAt(int row, int column) const
{
    return qobject_cast<QToolButton *>(cellWidget(row, column));
}

void FilterRowTable::later(std::function<void()> change)
{
    // A second press queued before the rows were rebuilt would name a row
    // that has moved since: it is dropped.
    QTimer::singleShot(0, this, [this, generation = m_generation, change = std::move(change)] {
        if (generation == m_generation)
            change();
    });
}

bool FilterRowTable::eventFilter(QObject *watched, QEvent *event)
{
    // The scroll bar comes and goes with the rows; the last column takes
    // what it leaves.
    if (watched == m_table->verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        layoutRows();
    return QWidget::eventFilter(watched, event);
}

QComboBox *FilterRowTable::joinWordCombo(const QString &word)
{
    auto *combo = new QComboBox;
    combo->addItems(m_model->joinWords());
    combo->setCurrentIndex(int(m_model->joinWords().indexOf(word)));
    return combo;
}

QToolButton *FilterRowTable::addButton(int row, int column, const QString &image, Qt::Alignment alignment)
{
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(2, 0, 2, 0);
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(ImageCache::icon(image));
    button->setIconSize(QSize(8, 8));
    button->setText(image == addImage ? QStringLiteral("+") : QStringLiteral("-"));
    layout->addWidget(button, 0, alignment | Qt::AlignVCenter);
    m_table->setCellWidget(row, column, cell);
    return button;
}

void FilterRowTable::fillFilterRow(int row)
{
    const FilterRowModel::Row &values = m_model->rows()[row];
    const int group = values.group;

    if (values.hasJoinWord) {
        QComboBox *join = joinWordCombo(m_model->groupJoinWord(group));
        connect(join, &QComboBox::textActivated, m_model,
                [this, group](const QString &word) { m_model->setGroupJoinWord(group, word); });
        m_table->setCellWidget(row, JoinColumn, join);
    }

    // Every row's combo lists the names from one model, filled once per
    // rebuild: a row costs its widgets, not a copy of the schema's names.
    auto *attribute = new QComboBox;
    // Sized by its cell, not by measuring every name it lists.
    attribute->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    attribute->setMinimumContentsLength(8);
    if (!m_choiceOnly) {
        attribute->setEditable(true);
        attribute->setInsertPolicy(QComboBox::NoInsert);
        // No completion: the attribute is exactly what the user typed or
        // chose (and no completer indexes the names, before they are set).
        attribute->setCompleter(nullptr);
    }
    // In its cell first: taking the table's font there lays out the combo's
    // list again, which costs nothing while it lists no names yet.
    m_table->setCellWidget(row, AttributeColumn, attribute);
    attribute->setModel(m_attributeNames);
    if (m_choiceOnly)
        attribute->setCurrentIndex(int(m_attributeNames->stringList().indexOf(values.attribute)));
    else
        attribute->setCurrentText(values.attribute);
    connect(attribute, &QComboBox::currentTextChanged, m_model,
            [this, row](const QString &text) { m_model->setAttribute(row, text); });

    auto *condition = new QComboBox;
    condition->addItems(m_model->conditionWords());
    condition->setCurrentIndex(int(m_model->conditionWords().indexOf(values.condition)));
    connect(condition, &QComboBox::textActivated, m_model,
            [this, row](const QString &word) { m_model->setCondition(row, word); });
    m_table->setCellWidget(row, ConditionColumn, condition);

    auto *value = new QLineEdit(values.value);
    connect(value, &QLineEdit::textChanged, m_model,
            [this, row](const QString &text) { m_model->setValue(row, text); });
    m_table->setCellWidget(row, ValueColumn, value);

    QToolButton *add = addButton(row, AddColumn, addImage, Qt::AlignRight);
    connect(add, &QToolButton::clicked, this, [this, row] { later([this, row] { m_model->addRowBelow(row); }); });
    QToolButton *remove = addButton(row, RemoveColumn, removeImage, Qt::AlignLeft);
    if (values.hasJoinWord)
        connect(remove, &QToolButton::clicked, this,
                [this, row] { later([this, row] { m_model->removeFilterRow(row); }); });
    else
        remove->hide();
}

void FilterRowTable::fillJoinHeader(int row)
{
    QComboBox *topLevel = joinWordCombo(m_model->topLevelJoinWord());
    connect(topLevel, &QComboBox::textActivated, m_model,
            [this](const QString &word) { m_model->setTopLevelJoinWord(word); });
    topLevel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(topLevel, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_table->setCellWidget(row, ConditionColumn, cell);

    QToolButton *remove = addButton(row, ValueColumn, removeImage, Qt::AlignLeft);
    connect(remove, &QToolButton::clicked, this, [this, row] { later([this, row] { m_model->removeJoin(row); }); });
}

void FilterRowTable::rebuild()
{
    ++m_generation;
    if (const QStringList names = m_model->attributeNames();
        !m_attributeNames || names != m_attributeNames->stringList()) {
        // A new list, not the old one changed: the rows' combos go only
        // later, and a reset of their list would change the rows' attributes.
        if (m_attributeNames)
            m_attributeNames->deleteLater();
        m_attributeNames = new QStringListModel(names, this);
    }
    m_table->setRowCount(0);
    m_table->setRowCount(m_model->rowCount());
    for (int row = 0; row < m_model->rowCount(); ++row) {
        switch (m_model->rows()[row].kind) {
        case FilterRowModel::RowKind::Filter:
            fillFilterRow(row);
            break;
        case FilterRowModel::RowKind::JoinHeader:
            fillJoinHeader(row);
            break;
        case FilterRowModel::RowKind::Blank:
            break;
        }
    }
    layoutRows();
}

void FilterRowTable::refreshJoinCombos()
{
    for (int row = 0; row < m_model->rowCount() && row < m_table->rowCount(); ++row) {
        const FilterRowModel::Row &values = m_model->rows()[row];
        QComboBox *combo = nullptr;
        QString word;
        if (values.kind == FilterRowModel::RowKind::Filter && values.hasJoinWord) {
            combo = comboAt(row, JoinColumn);
            word = m_model->groupJoinWord(values.group);
        } else if (values.kind == FilterRowModel::RowKind::JoinHeader) {
            QWidget *cell = m_table->cellWidget(row, ConditionColumn);
            combo = cell ? cell->findChild<QComboBox *>() : nullptr;
            word = m_model->topLevelJoinWord();
        }
        if (combo) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(int(m_model->joinWords().indexOf(word)));
        }
    }
}

void FilterRowTable::layoutRows()
{
    int width = contentsRect().width() - 2 * m_table->frameWidth();
    if (m_table->verticalScrollBar()->isVisible())
        width -= m_table->verticalScrollBar()->width();
    const auto &percentages = m_model->isWide() ? m_wideWidths : m_narrowWidths;
    int used = 0;
    for (int column = 0; column < int(percentages.size()); ++column) {
        int columnWidth = width * percentages[column] / 100;
        // The narrow shares add up to more than the whole width; the "+"
        // column gets no more than is left, so its button stays in view.
        if (column == AddColumn)
            columnWidth = std::clamp(width - used, 0, columnWidth);
        m_table->setColumnWidth(column, columnWidth);
        used += columnWidth;
    }
    m_table->setColumnWidth(RemoveColumn, m_model->isWide() ? std::max(0, width - used) : 0);
}

void FilterRowTable::setColumnShares(int valueWide, int valueNarrow, int addColumn)
{
    m_wideWidths[ValueColumn] = valueWide;
    m_narrowWidths[ValueColumn] = valueNarrow;
    m_wideWidths[AddColumn] = addColumn;
    m_narrowWidths[AddColumn] = addColumn;
    layoutRows();
}

void FilterRowTable::setAttributeChoiceOnly(bool choiceOnly)
{
    m_choiceOnly = choiceOnly;
    // The model drops the attributes the combos cannot show, and rebuilds.
    m_model->setAttributeChoiceOnly(choiceOnly);
    if (!choiceOnly)
        rebuild();
}

void FilterRowTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRows();
}

void FilterRowTable::showFileError(const QString &title, const QString &error)
{
    QMessageBox box(QMessageBox::Warning, title, error + QStringLiteral("\n\nThe filter rows are as they were."),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool FilterRowTable::saveWithDialog(Preferences &preferences, const QString &proposedName)
{
    const QString title = QStringLiteral("Save");
    const QString path = chooseFile(this, title, QFileDialog::AcceptSave, preferences.saveDialog, proposedName);
    preferences.saveDialog = path;
    if (path.isEmpty())
        return false;
    if (const std::optional<QString> error = m_model->saveRowsToFile(path)) {
        showFileError(title, *error);
        return false;
    }
    return true;
}

bool FilterRowTable::openWithDialog(Preferences &preferences)
{
    const QString path =
        chooseFile(this, m_openTitle, QFileDialog::AcceptOpen, preferences.saveDialog, QString());
    if (path.isEmpty())
        return false;
    if (const std::optional<QString> error = m_model->loadRowsFromFile(path)) {
        showFileError(m_openTitle.trimmed(), *error);
        return false;
    }
    return true;
}
