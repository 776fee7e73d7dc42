/*
 * Lists past statements in a sortable table above a coloured preview, and passes the chosen text
 * to the clipboard or to the end of an SQL editor. Each table item carries its row's index into
 * m_rows, and selectedSql() uses that index to get back to the full statement however the table is
 * sorted. A selection change fills the preview. The Copy button takes the preview's current text,
 * while the table menu and a double click work from the selected row.
 */
#include "sql/workspace/SqlHistoryDialog.h"

#include "sql/workspace/CSourceHighlighter.h"
#include "ui/ImageCache.h"
#include "ui/SortableTableProxy.h"
#include "ui/TextFileDocument.h"
#include "ui/TextPaneMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds an item's index into m_rows. It is also the default role of QStandardItem::setData, so a
// later setData call without a role would overwrite the index.
constexpr int kRowRole = Qt::UserRole + 1;

} // namespace

SqlHistoryDialog::SqlHistoryDialog(QWidget *parent, const QList<SqlHistoryDO> &rows, QPlainTextEdit *sqlEditor)
    : TitleAreaDialog(parent)
    , m_rows(rows)
    , m_sqlEditor(sqlEditor)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    setModal(false);
    setSizeGripEnabled(true);
    setWindowTitle(QStringLiteral("SQL History"));
    resize(884, 569);
    if (QWidget *active = QApplication::activeWindow())
        active->unsetCursor();
    setTitle(QStringLiteral("SQL History"));
    setMessage(QStringLiteral("Displaying ") + QString::number(m_rows.size()) + QStringLiteral(" statements"),
               MessageKind::Information);

    // A widget can hold just one layout, so a layout is made only when the content area has none
    // yet.
    auto *split = new QSplitter(Qt::Vertical, contentArea());
    if (!contentArea()->layout())
        new QVBoxLayout(contentArea());
    contentArea()->layout()->addWidget(split);

    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Time"), QStringLiteral("Connection Name"), QStringLiteral("SQL Text"), QStringLiteral("Results")});
    for (int i = 0; i < m_rows.size(); ++i) {
        const SqlHistoryDO &row = m_rows.at(i);
        QList<QStandardItem *> items;
        // The order of these four texts has to match the header labels above and the column
        // numbers in fitColumns(), where 2 is the SQL text.
        for (const QString &text : {row.dateAndTime, row.connectionName, row.sqlText, row.results}) {
            auto *item = new QStandardItem(text);
            item->setEditable(false);
            // Every cell gets the index, so the row can be resolved from whichever column an index
            // points at.
            item->setData(i, kRowRole);
            items << item;
        }
        m_model->appendRow(items);
    }
    m_proxy = new SortableTableProxy(this);
    m_proxy->setSourceModel(m_model);
    // The time sorts as text, not by date.
    m_proxy->addTextSorters(4);
    m_table = new QTableView(split);
    m_proxy->attachTable(m_table);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->installEventFilter(this);

    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(m_table);
        QAction *copy = menu.addAction(QStringLiteral("Copy SQL"));
        menu.addSeparator();
        QAction *add = menu.addAction(QStringLiteral("Add to the SQL"));
        QAction *chosen = menu.exec(m_table->viewport()->mapToGlobal(at));
        if (chosen == copy)
            copySelectedSql();
        else if (chosen == add)
            addSelectedToSql();
    });
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this] { addSelectedToSql(); });

    m_preview = new QPlainTextEdit(split);
    auto *document = new TextFileDocument(m_preview);
    m_preview->setDocument(document);
    m_preview->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    new CSourceHighlighter(CTextTools::Kind::Sql, document);
    TextPaneMenu::install(m_preview);
    // Both widgets are already children of the splitter; adding them again fixes their order, so
    // that the stretch factors below give index 0, the table, three parts of the extra height and
    // the preview one.
    split->addWidget(m_table);
    split->addWidget(m_preview);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    m_preview->setFocus();

    // A view gets its selection model together with its model, so this has to come after
    // attachTable(). When the selection is cleared, selectedSql() gives nothing and the preview
    // keeps the last statement.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (const std::optional<QString> sql = selectedSql())
            m_preview->setPlainText(*sql);
    });

    m_copy = addButton(QStringLiteral("Copy SQL"));
    m_copy->setDefault(true);
    m_close = addButton(QStringLiteral("Close"));
    connect(m_copy, &QPushButton::clicked, this, [this] { copyText(m_preview->toPlainText()); });
    connect(m_close, &QPushButton::clicked, this, [this] { done(CloseId); });

    setTitleImage(ImageCache::pixmap(QStringLiteral("images/sqlHistory_64x64.bmp")));
}

std::optional<QString> SqlHistoryDialog::selectedSql() const
{
    // selectedRows() reports a row only when all its columns are selected, and gives the index of
    // its first column.
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return std::nullopt;
    // The index belongs to the sorted view, so its own row number is no use for m_rows. If
    // m_rows.at(7) is sorted to the top, selecting the top row still reads 7 here.
    const int row = selected.first().data(kRowRole).toInt();
    return m_rows.at(row).sqlText;
}

void SqlHistoryDialog::copyText(const QString &text)
{
    // Empty text leaves what the clipboard already holds.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void SqlHistoryDialog::copySelectedSql()
{
    if (const std::optional<QString> sql = selectedSql())
        copyText(*sql);
}

void SqlHistoryDialog::addSelectedToSql()
{
    const std::optional<QString> sql = selectedSql();
    // The dialog is modeless and can outlive the editor; the QPointer is null by then and the
    // command does nothing.
    if (!sql || !m_sqlEditor)
        return;
    // At the end of the text, wherever the caret is; the editor's own
    // selection and caret stay.
    QTextCursor end(m_sqlEditor->document());
    end.movePosition(QTextCursor::End);
    // The line break keeps the statement apart from what stands before it: "a" followed by "b"
    // becomes two lines, not "ab".
    end.insertText(QLatin1Char('\n') + *sql);
}

bool SqlHistoryDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The table already has its new size when this event arrives, so fitColumns() can read width()
    // directly. The event is still passed on, because the table needs it for its own layout.
    if (watched == m_table && event->type() == QEvent::Resize)
        fitColumns();
    return TitleAreaDialog::eventFilter(watched, event);
}

// Shares the inner width as 5, 12 and 15 percent for time, connection and results, and gives the
// SQL text what is left. With 850 pixels and short titles that is 42, 102 and 127, leaving 579, so
// the pixels lost in the integer divisions go to the SQL column.
void SqlHistoryDialog::fitColumns()
{
    int width = m_table->width() - 2 * m_table->frameWidth();
    if (m_table->verticalScrollBar()->isVisible())
        width -= m_table->verticalScrollBar()->width();
    QHeaderView *header = m_table->horizontalHeader();
    // Each share, but never narrower than its own title.
    const auto share = [header](int column, int part) {
        const QString title = header->model()->headerData(column, Qt::Horizontal).toString();
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) + 4;
        return std::max(part, header->fontMetrics().horizontalAdvance(title) + margins);
    };
    const int time = share(0, width * 5 / 100);
    const int connection = share(1, width * 12 / 100);
    const int results = share(3, width * 15 / 100);
    header->resizeSection(0, time);
    header->resizeSection(1, connection);
    header->resizeSection(3, results);
    // When the titles' minimum widths add up to more than the table has, the remainder would be
    // negative; it is held at 0.
    header->resizeSection(2, std::max(0, width - time - connection - results));
}
