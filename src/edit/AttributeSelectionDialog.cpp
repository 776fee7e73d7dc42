/*
 * Lets the user tick attribute names in a sortable table and hands the ticked ones back as a list
 * or as one comma-joined string. The ticks live in the model; the proxy above it sorts and hides
 * rows, so a hidden row keeps its tick and still counts in the result. The name prefix and the
 * ticked-only switch are held by the dialog and take effect through applyFilters(), which has to
 * run after either one changes. Model rows and table rows differ once the table is sorted or
 * filtered, and mapToSource() leads from the second to the first.
 */
#include "edit/AttributeSelectionDialog.h"

#include "connections/SettingsStore.h"
#include "edit/AttributeListFile.h"
#include "schema/SchemaCache.h"
#include "session/DirectorySession.h"
#include "ui/ColumnSorter.h"
#include "ui/ImageCache.h"
#include "ui/Prompts.h"
#include "ui/SortableTableProxy.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <iostream>

namespace {

// Orders two rows by reading the choices themselves instead of the cells' data, since the "Select"
// column has no text to compare. The row numbers are used directly as positions in choices(), so
// the indexes must be the source model's, not the proxy's.
class ChoiceSorter : public ColumnSorter
{
public:
    ChoiceSorter(const AttributeChoiceModel *model, int column) : ColumnSorter(column), m_model(model) {}

protected:
    int compareRows(const QModelIndex &a, const QModelIndex &b) const override
    {
        const AttributeChoice &x = m_model->choices().at(a.row());
        const AttributeChoice &y = m_model->choices().at(b.row());
        // A ticked row counts as 1 and an unticked one as 0: ticked against unticked gives 1, the
        // reverse -1, and two alike rows give 0.
        if (column() == 0)
            return int(x.ticked) - int(y.ticked);
        return x.name.compare(y.name, Qt::CaseInsensitive);
    }

private:
    const AttributeChoiceModel *m_model;
};

} // namespace

AttributeChoiceModel::AttributeChoiceModel(const QStringList &names, QObject *parent) : QAbstractTableModel(parent)
{
    for (const QString &n : names)
        m_choices.append({false, n});
}

void AttributeChoiceModel::setTicked(int row, bool ticked)
{
    // Besides bad rows, a tick that changes nothing ends here without a signal. In the ticked-only
    // view every dataChanged runs the filter again, so repeated signals would cost a pass over the
    // table each.
    if (row < 0 || row >= m_choices.size() || m_choices[row].ticked == ticked)
        return;
    m_choices[row].ticked = ticked;
    // Sent after the new state is stored, because the dialog's handler filters by reading
    // choices() at once. It spans both columns, as the tick decides about the whole row.
    Q_EMIT dataChanged(index(row, 0), index(row, 1));
}

int AttributeChoiceModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children: a valid parent asks for the rows below a cell, and the
    // answer must be 0.
    return parent.isValid() ? 0 : int(m_choices.size());
}

int AttributeChoiceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant AttributeChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const AttributeChoice &c = m_choices.at(index.row());
    if (index.column() == 0) {
        // The cell's own check box is the ticked or unticked mark: an image
        // beside it would show every mark twice.
        if (role == Qt::CheckStateRole)
            return c.ticked ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        // The column gives no display text, so the cell shows its check box alone.
        return {};
    }
    return role == Qt::DisplayRole ? QVariant(c.name) : QVariant();
}

bool AttributeChoiceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    // Anything but Checked unticks the row, a partly checked state included. The call reports
    // success even when the row already had that state.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags AttributeChoiceModel::flags(const QModelIndex &index) const
{
    // Without the user-checkable flag Qt's standard delegate would draw the box but ignore clicks
    // on it.
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant AttributeChoiceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("Select") : QStringLiteral("Attribute Name");
}

// Builds the widgets first, then the connections, then the first ticks and the first filter run.
// That order matters: applyFilters() uses the proxy and the Show All button, so both must exist
// before anything can call it. The names in ticked are matched as tick() does it, and names
// without a row are passed over.
AttributeSelectionDialog::AttributeSelectionDialog(QWidget *parent, const QStringList &attributeNames,
                                                   SettingsStore *settings, const QStringList &ticked)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_settings(settings)
    , m_model(new AttributeChoiceModel(attributeNames, this))
    , m_proxy(new SortableTableProxy(this))
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Select Attributes"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/VantrelAdminIcon_16x16.ico")));
    resize(380, 448);
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(15);
    m_selectAll = new QCheckBox(QStringLiteral("Select All"), this);
    m_selectAll->setToolTip(QStringLiteral("Select All"));
    auto *filterImage = new QLabel(this);
    filterImage->setPixmap(ImageCache::pixmap(QStringLiteral("images/Filter_16x16.gif")));
    filterImage->setToolTip(QStringLiteral("Filter"));
    m_filter = new QLineEdit(this);
    m_filter->setToolTip(QStringLiteral("Type here to filter the attribute list"));
    m_filter->setMinimumWidth(139);
    auto *tools = new QToolBar(this);
    QAction *showAll = tools->addAction(QStringLiteral("Show All"));
    showAll->setEnabled(false);
    // The tool bar makes the button for the action itself; it is kept because applyFilters()
    // reaches the action through the button's defaultAction().
    m_showAll = qobject_cast<QToolButton *>(tools->widgetForAction(showAll));
    QAction *save = tools->addAction(ImageCache::icon(QStringLiteral("images/SaveAs_16x16.gif")), QString());
    save->setToolTip(QStringLiteral("Save Attribute List"));
    QAction *open = tools->addAction(ImageCache::icon(QStringLiteral("images/Icon_OpenFolder_16x16.gif")), QString());
    open->setToolTip(QStringLiteral("Open Attribute List"));
    // Room for all three items: a narrower bar hides Save and Open behind its overflow arrow.
    tools->setMinimumWidth(tools->sizeHint().width());
    grid->addWidget(m_selectAll, 0, 0);
    grid->addWidget(filterImage, 0, 1);
    grid->addWidget(m_filter, 0, 2);
    grid->addWidget(tools, 0, 3, Qt::AlignRight);
    grid->setColumnStretch(2, 1);
    m_proxy->setSourceModel(m_model);
    m_proxy->addSorter(std::make_unique<ChoiceSorter>(m_model, 0));
    m_proxy->addSorter(std::make_unique<ChoiceSorter>(m_model, 1));
    m_table = new QTableView(this);
    m_table->setModel(m_proxy);
    m_proxy->attachHeader(m_table->horizontalHeader());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->setColumnWidth(0, 70);
    m_table->horizontalHeader()->setStretchLastSection(true);
    grid->addWidget(m_table, 1, 0, 1, 4);
    layout->addLayout(grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("   OK   "), this);
    auto *cancel = new QPushButton(QStringLiteral("   Cancel   "), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_filter, &QLineEdit::textChanged, this, &AttributeSelectionDialog::setFilterText);
    connect(showAll, &QAction::triggered, this, &AttributeSelectionDialog::showAll);
    connect(save, &QAction::triggered, this, &AttributeSelectionDialog::chooseFileAndSave);
    connect(open, &QAction::triggered, this, &AttributeSelectionDialog::chooseFileAndOpen);
    connect(m_selectAll, &QCheckBox::toggled, this, &AttributeSelectionDialog::selectAll);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A changed tick can move a row into or out of the ticked-only view, so the filter has to run
    // again. With the switch off, ticks have no say in which rows are shown and the pass is
    // spared.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        if (m_tickedOnly)
            applyFilters();
    });
    // The ticked-only switch is still off here, so names ticked beforehand appear among all the
    // others.
    tick(ticked);
    applyFilters();
}

int AttributeSelectionDialog::tick(const QStringList &names)
{
    // The lookup respects letter case: "CN" in the list does not tick a row named "cn", although
    // the prefix filter would find it. A name given twice counts once.
    const QSet<QString> wanted(names.cbegin(), names.cend());
    int matched = 0;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (wanted.contains(m_model->choices().at(i).name)) {
            m_model->setTicked(i, true);
            // Rows that were ticked before count as well. The result thus tells whether the names
            // fit this table, not whether anything changed, and openList() relies on that for its
            // "None of the names" message.
            ++matched;
        }
    }
    return matched;
}

QStringList AttributeSelectionDialog::tickedNames() const
{
    // Walks the model, not the table, so ticked rows hidden by a filter are included and a sort
    // changes nothing.
    QStringList names;
    for (const AttributeChoice &c : m_model->choices())
        if (c.ticked)
            names << c.name;
    return names;
}

void AttributeSelectionDialog::applyFilters()
{
    // The prefix and the switch are copied into the filter, which therefore keeps working with
    // these values until the next call here. The ticks are read live through the model. Both sides
    // are lower-cased: "Te" becomes "te" and lets "telephoneNumber" through, but not
    // "attributeTypes", as the text must stand at the start.
    const QString prefix = m_filterText.toLower();
    const bool tickedOnly = m_tickedOnly;
    m_proxy->setRowFilter([this, prefix, tickedOnly](int row) {
        const AttributeChoice &c = m_model->choices().at(row);
        if (tickedOnly && !c.ticked)
            return false;
        return prefix.isEmpty() || c.name.toLower().startsWith(prefix);
    });
    // The button is of use while at least one of the two filters is on.
    m_showAll->defaultAction()->setEnabled(!m_filterText.isEmpty() || m_tickedOnly);
}

void AttributeSelectionDialog::setFilterText(const QString &text)
{
    m_filterText = text;
    applyFilters();
}

int AttributeSelectionDialog::shownRowCount() const
{
    return m_proxy->rowCount();
}

// Works on the rows shown at the moment of the call. With the prefix "mail" typed, unticking
// leaves a ticked "cn" ticked, since its row is hidden.
void AttributeSelectionDialog::selectAll(bool ticked)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The rows shown are taken first: in the ticked-only view an unticked
    // row leaves the view at once, and the next would take its place.
    QList<int> rows;
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        rows << m_proxy->mapToSource(m_proxy->index(r, 0)).row();
    for (int row : std::as_const(rows))
        m_model->setTicked(row, ticked);
    // Override cursors stack up in Qt, so each one set needs its own restore; a return added above
    // this line would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
}

void AttributeSelectionDialog::showAll()
{
    m_tickedOnly = false;
    m_filterText.clear();
    {
        // Clearing the field would otherwise call setFilterText() and filter once more on the way.
        // As the signal is held back, m_filterText has to be cleared by hand, as done above.
        const QSignalBlocker quiet(m_filter);
        m_filter->clear();
    }
    applyFilters();
}

QString AttributeSelectionDialog::startFolder() const
{
    // The setting holds the path of a file, not a folder: "/home/lists/AttributeList.txt" yields
    // "/home/lists". Without settings, or with nothing remembered, the result is empty and the
    // file dialog picks its own starting place.
    const QString remembered = m_settings ? m_settings->preferences().saveDialog : QString();
    return remembered.isEmpty() ? QString() : QFileInfo(remembered).absolutePath();
}

bool AttributeSelectionDialog::saveList(const QString &path)
{
    QString error;
    if (!AttributeListFile::write(path, tickedNames(), &error)) {
        std::cerr << "Could not write " << path.toStdString() << ": " << error.toStdString() << std::endl;
        return false;
    }
    return true;
}

bool AttributeSelectionDialog::openList(const QString &path)
{
    QString error;
    const std::optional<QStringList> names = AttributeListFile::read(path, &error);
    QString problem;
    // Three outcomes need their own text: the file failed, it held no list, or its names fit no
    // row. The tests must stay in this order, since the later ones read through the optional. The
    // last test also does the ticking, on top of the ticks already there.
    if (!names) {
        std::cerr << "Could not read " << path.toStdString() << ": " << error.toStdString() << std::endl;
        problem = QStringLiteral("Could not read ") + path + QStringLiteral(": ") + error;
    } else if (names->isEmpty()) {
        problem = path + QStringLiteral(" holds no attribute list.");
    } else if (tick(*names) == 0) {
        problem = QStringLiteral("None of the names in ") + path
                  + QStringLiteral(" is one of the attributes listed here.");
    }
    m_tickedOnly = true;
    applyFilters();
    if (!problem.isEmpty()) {
        const QString title = QStringLiteral("Open Attribute List");
        Prompts::ask(PromptRequest{QStringLiteral("MessageBox"), title, problem, QString()}, [&] {
            QMessageBox box(QMessageBox::Warning, title, problem, QMessageBox::Ok, this);
            // The text carries a path and words that come from the file system; as plain text,
            // characters such as "<" are shown as they are instead of being read as markup.
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return 0;
        });
    }
    // Tells whether the file could be read. A readable file with no list or no fitting name also
    // gives true, after its message.
    return names.has_value();
}

void AttributeSelectionDialog::chooseFileAndSave()
{
    const QString folder = startFolder();
    const QString start = folder.isEmpty() ? AttributeListFile::defaultFileName()
                                           : folder + QLatin1Char('/') + AttributeListFile::defaultFileName();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save"), start,
                                                      QStringLiteral("*.txt;;*.*"));
    // A cancelled dialog leaves the remembered folder as it was.
    if (path.isEmpty())
        return;
    // Remembered before the list is written, so the choice of folder survives a write that fails.
    if (m_settings)
        m_settings->preferences().saveDialog = path;
    saveList(path);
}

void AttributeSelectionDialog::chooseFileAndOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), startFolder(),
                                                      QStringLiteral("*.txt;;*.*"));
    if (!path.isEmpty()) {
        openList(path);
        return;
    }
    m_tickedOnly = true;
    applyFilters();
}

QString AttributeSelectionDialog::chooseNames(QWidget *parent, DirectorySession *session, SettingsStore *settings)
{
    // Without a session or a schema the dialog still opens, with an empty table, and the result
    // can then be nothing but empty.
    SchemaCache *schema = session ? session->schemaCache() : nullptr;
    AttributeSelectionDialog picker(parent, schema ? schema->getAttributeNames() : QStringList(), settings);
    return picker.exec() == QDialog::Accepted ? picker.joinedNames() : QString();
}
