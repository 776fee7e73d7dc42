/*
 * Lays out a filter-building page around a model that is created first and holds the rows.
 * Toggling the check box or pressing the join button changes the model, which answers with new
 * preview text, and that signal fills the read-only editor. The constructor makes no rows, so the
 * owner calls initRows or restoreRows once the page exists. Open and Save stay unconnected until
 * wireFileTools is given settings. recordFilter takes the model's current preview and stores it
 * together with the serialized rows.
 */
#include "search/FilterBuildPane.h"

#include "connections/SettingsStore.h"
#include "search/FilterRowModel.h"
#include "search/FilterRowTable.h"
#include "ui/ImageCache.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

FilterBuildPane::FilterBuildPane(SchemaCache *schema, const Look &look, QWidget *parent)
    : QWidget(parent), m_model(new FilterRowModel(schema, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *strip = new QHBoxLayout;
    m_not = new QCheckBox(QStringLiteral("Not"), this);
    strip->addWidget(m_not);
    strip->addStretch(1);
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setIconSize(QSize(12, 12));
    QFont small = tools->font();
    small.setPointSize(7);
    tools->setFont(small);
    // Relies on the bar's small font being set above, because each button copies that font when it
    // is made.
    auto tool = [tools](const QString &text, const QString &image, const QString &tip) {
        auto *button = new QToolButton(tools);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setText(text);
        button->setIcon(ImageCache::icon(image));
        button->setToolTip(tip);
        button->setFont(tools->font());
        tools->addWidget(button);
        return button;
    };
    m_addJoin = tool(QStringLiteral("Add Join"), look.joinImage, look.joinToolTip);
    tools->addSeparator();
    m_open = tool(look.openText, QStringLiteral("images/OpenFolder_12x11.gif"), look.openToolTip);
    m_save = tool(look.saveText, QStringLiteral("images/Saveas_11x10LB.gif"), look.saveToolTip);
    strip->addWidget(tools);
    layout->addLayout(strip);

    m_split = new QSplitter(Qt::Vertical, this);
    m_table = new FilterRowTable(m_model, m_split);
    auto *lower = new QWidget(m_split);
    auto *lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 2, 0, 0);
    if (!look.previewLabel.isEmpty())
        lowerLayout->addWidget(new QLabel(look.previewLabel, lower), 0, Qt::AlignTop);
    m_preview = new QPlainTextEdit(lower);
    m_preview->setObjectName(QStringLiteral("filterPreview"));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_preview->setVerticalScrollBarPolicy(look.previewScrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    lowerLayout->addWidget(m_preview, 1);
    // Both widgets are already children of the splitter. Adding them in this order puts the table
    // at index 0 and the preview at index 1, the numbers the stretch factors below refer to.
    m_split->addWidget(m_table);
    m_split->addWidget(lower);
    m_split->setStretchFactor(0, look.tableWeight);
    m_split->setStretchFactor(1, look.previewWeight);
    // The preview keeps room for two lines of a long filter.
    lower->setMinimumHeight(m_preview->fontMetrics().height() * 2 + 12);
    layout->addWidget(m_split, 1);

    connect(m_not, &QCheckBox::toggled, m_model, &FilterRowModel::setNegated);
    // The preview is the filter text as built, shown as plain text.
    connect(m_model, &FilterRowModel::previewChanged, m_preview, &QPlainTextEdit::setPlainText);
    connect(m_addJoin, &QToolButton::clicked, m_model, [this] { m_model->addJoin(true); });
}

void FilterBuildPane::initRows()
{
    m_model->initRows();
}

void FilterBuildPane::restoreRows(const QStringList &rawFilters)
{
    // constFirst needs a non-empty list, hence the first test. The second keeps the current rows,
    // because the model reads an empty text as zero rows and would clear the table.
    if (!rawFilters.isEmpty() && !rawFilters.constFirst().isEmpty())
        m_model->loadRows(rawFilters.constFirst());
}

void FilterBuildPane::resetRows()
{
    // clearRows leaves the old preview standing; initRows then rebuilds it for the single new row.
    m_model->clearRows();
    m_model->initRows();
}

void FilterBuildPane::wireFileTools(SettingsStore *settings, std::function<QString()> proposedName)
{
    if (!settings)
        return;
    // proposedName runs at each press, so it must hold a callable. The lambda keeps settings as a
    // bare pointer, which must stay valid as long as the button can be pressed. A second call of
    // this method would connect a second handler, and one press would run both.
    connect(m_save, &QToolButton::clicked, this, [this, settings, proposedName = std::move(proposedName)] {
        m_table->saveWithDialog(settings->preferences(), proposedName());
    });
    connect(m_open, &QToolButton::clicked, this, [this, settings] { m_table->openWithDialog(settings->preferences()); });
}

QString FilterBuildPane::recordFilter(SettingsStore *settings, const QString &connection) const
{
    const QString filter = m_model->preview();
    // Without settings nothing is stored, but the filter is still returned.
    if (settings)
        settings->addFilter(connection, filter, m_model->serializeRows());
    return filter;
}
