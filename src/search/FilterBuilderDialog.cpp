/*
 * Runs a modal window in which rows are edited in a model and the resulting filter is handed to a
 * combo box. The constructor connects the model to the preview before it makes the first row and
 * loads stored ones, so the preview shows the result of both. open() returns without waiting, so
 * the outcome reaches the caller through the combo and the settings, not through a return value.
 * acceptFilter reads the stored filters before it adds the new one, and that order decides what
 * the combo lists.
 */
#include "search/FilterBuilderDialog.h"

#include "connections/SettingsStore.h"
#include "search/FilterRowModel.h"
#include "search/FilterRowTable.h"
#include "session/DirectorySession.h"
#include "ui/ImageCache.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// session may be null: the connection name is then empty and the model works without a schema. The
// combo is held in a QPointer and may be destroyed while the window is open, but settings is a
// bare pointer and must outlive the dialog.
FilterBuilderDialog::FilterBuilderDialog(QComboBox *target, QWidget *parent, DirectorySession *session,
                                         SettingsStore *settings)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_target(target)
    , m_connectionName(session ? session->connectionName() : QString())
    , m_settings(settings)
    , m_model(new FilterRowModel(session ? session->schemaCache() : nullptr, this))
{
    setWindowTitle(QStringLiteral("Search"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/VantrelAdminIcon_16x16.ico")));
    // Modality has to be set before the window is shown; changing it on a visible window has no
    // effect.
    setWindowModality(Qt::ApplicationModal);
    resize(600, 520);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_not = new QCheckBox(QStringLiteral("Not"), this);
    top->addWidget(m_not);
    top->addStretch(1);
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setIconSize(QSize(16, 16));
    auto tool = [tools](const QString &text, const QString &image, const QString &tip) {
        auto *button = new QToolButton(tools);
        button->setAutoRaise(true);
        // Save and Open pass an empty text and show their icon alone, so the tooltip is what names
        // them.
        button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        button->setText(text);
        button->setIcon(ImageCache::icon(image));
        button->setToolTip(tip);
        tools->addWidget(button);
        return button;
    };
    m_addJoin = tool(QStringLiteral("Add Join"), QStringLiteral("images/Join_16x16.gif"), QStringLiteral("Add Join"));
    m_save = tool(QString(), QStringLiteral("images/SaveAs_16x16.gif"), QStringLiteral("Save"));
    m_open = tool(QString(), QStringLiteral("images/Icon_OpenFolder_16x16.gif"), QStringLiteral("Open Filter"));
    top->addWidget(tools);
    layout->addLayout(top);

    m_table = new FilterRowTable(m_model, this);
    layout->addWidget(m_table, 1);
    auto *previewLine = new QHBoxLayout;
    previewLine->addWidget(new QLabel(QStringLiteral("Preview:"), this), 0, Qt::AlignTop);
    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("filterPreview"));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Three lines of text plus 10 pixels: a font height of 16 gives 58.
    m_preview->setFixedHeight(m_preview->fontMetrics().height() * 3 + 10);
    previewLine->addWidget(m_preview, 1);
    layout->addLayout(previewLine);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("   OK   "), this);
    m_cancel = new QPushButton(QStringLiteral(" Cancel "), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in a
    // field could then click one of them.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(m_not, &QCheckBox::toggled, m_model, &FilterRowModel::setNegated);
    connect(m_model, &FilterRowModel::previewChanged, m_preview, &QPlainTextEdit::setPlainText);
    connect(m_addJoin, &QToolButton::clicked, m_model, [this] { m_model->addJoin(true); });
    connect(m_save, &QToolButton::clicked, this, [this] {
        if (m_settings)
            m_table->saveWithDialog(m_settings->preferences(), QStringLiteral("ldapfilter.txt"));
    });
    connect(m_open, &QToolButton::clicked, this, [this] {
        if (m_settings)
            m_table->openWithDialog(m_settings->preferences());
    });
    connect(m_ok, &QPushButton::clicked, this, &FilterBuilderDialog::acceptFilter);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Its rows read the session's schema: the window goes with the session.
    if (session)
        connect(session, &QObject::destroyed, this, &QDialog::reject);

    // The first row is made before the load because loadRows changes nothing when it refuses a
    // text; the window then still opens with one row to edit.
    m_model->initRows();
    const QStringList rows = m_settings ? m_settings->getRawFilters(m_connectionName) : QStringList();
    if (!rows.isEmpty() && !rows.constFirst().isEmpty())
        m_model->loadRows(rows.constFirst());
}

// The returned pointer dangles once the window has closed, so a caller that keeps it should hold
// it in a QPointer.
FilterBuilderDialog *FilterBuilderDialog::open(QComboBox *target, QWidget *parent, DirectorySession *session,
                                               SettingsStore *settings)
{
    auto *dialog = new FilterBuilderDialog(target, parent, session, settings);
    // QDialog::done honours this attribute too, so accept and reject also delete the window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    WindowPlacement::centreOnPrimaryScreen(dialog);
    dialog->show();
    return dialog;
}

void FilterBuilderDialog::acceptFilter()
{
    const QString filter = m_model->preview();
    if (m_target) {
        // The list as it was before this filter joins it.
        if (m_settings) {
            m_target->clear();
            m_target->addItems(m_settings->getFilters(m_connectionName));
        }
        // Has to follow the refill, since clear() empties an editable combo's text and adding
        // items can select the first one. With A and B stored and C built, the combo lists A and B
        // and shows C.
        m_target->setEditText(filter);
    }
    if (m_settings)
        m_settings->addFilter(m_connectionName, filter, m_model->serializeRows());
    accept();
}
