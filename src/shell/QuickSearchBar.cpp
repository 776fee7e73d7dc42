/*
 * Builds the quick search bar and turns its attribute, operator and value into a filter for a new
 * search tab. The chosen operator and the last filter live in MorrickMainApp, not in the widget,
 * so they outlast the bar. Find Now and the Return key both lead to findNow, which stores the
 * filter, checks the session and passes the result of requestFor to searchTabOpener. The Max
 * Results field is created separately and registered in MorrickMainApp.
 */
#include "shell/QuickSearchBar.h"

#include "browse/QuickSearchFilter.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/ImageCache.h"
#include "shell/MorrickMainApp.h"
#include "shell/SearchTabRequest.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

QuickSearchBar::QuickSearchBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quickSearchBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(7, 0, 7, 0);
    row->setSpacing(3);
    row->addWidget(new QLabel(QStringLiteral("Search:  "), this));

    m_attributes = new QComboBox(this);
    // Editable, so an attribute that is not in the list can be typed; findNow reads the current
    // text, not the index.
    m_attributes->setEditable(true);
    m_attributes->addItems(MorrickMainApp::quickSearchAttributes);
    m_attributes->setCurrentIndex(0);
    m_attributes->setMinimumContentsLength(10);
    row->addWidget(m_attributes, 1);

    // Only the arrow opens the operators; the button's face does nothing.
    m_operator = new QToolButton(this);
    m_operator->setAutoRaise(true);
    m_operator->setPopupMode(QToolButton::MenuButtonPopup);
    m_operator->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_operatorMenu = new QMenu(m_operator);
    for (const QString &op : operators()) {
        QAction *item = m_operatorMenu->addAction(op);
        // op is captured by value, because the loop's reference is gone by the time an item is
        // triggered.
        connect(item, &QAction::triggered, this, [this, op] { chooseOperator(op); });
    }
    m_operator->setMenu(m_operatorMenu);
    // Starts from the stored operator, so a new bar shows the last choice. This must match the
    // stored value, as findNow searches with that value and not with what the button displays.
    m_operator->setIcon(ImageCache::icon(operatorImage(MorrickMainApp::quickSearchOperator)));
    row->addWidget(m_operator);

    // In an LDAP filter, "=" with "*" is a presence test: it matches entries that have the
    // attribute at all.
    m_value = new QLineEdit(QStringLiteral("*"), this);
    m_value->setMinimumWidth(100);
    row->addWidget(m_value, 1);

    auto textButton = [this](const QString &text) {
        auto *button = new QToolButton(this);
        button->setText(text);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return button;
    };
    m_findNow = textButton(QStringLiteral("Find Now"));
    connect(m_findNow, &QToolButton::clicked, this, &QuickSearchBar::findNow);
    connect(m_value, &QLineEdit::returnPressed, this, &QuickSearchBar::findNow);
    row->addWidget(m_findNow);
    m_clear = textButton(QStringLiteral("Clear"));
    // Leaves an empty value instead of the initial "*", keeps attribute and operator, and runs no
    // search.
    connect(m_clear, &QToolButton::clicked, m_value, [this] { m_value->setText(QString()); });
    row->addWidget(m_clear);
}

QStringList QuickSearchBar::operators()
{
    return QuickSearchFilter::operators();
}

QString QuickSearchBar::operatorImage(const QString &op)
{
    return QuickSearchFilter::operatorImage(op);
}

QString QuickSearchBar::filterText(const QString &attribute, const QString &op, const QString &value)
{
    return QuickSearchFilter::filterText(attribute, op, value);
}

// Updates the stored operator and the icon together, so the button shows what the next search
// uses.
void QuickSearchBar::chooseOperator(const QString &op)
{
    MorrickMainApp::quickSearchOperator = op;
    m_operator->setIcon(ImageCache::icon(operatorImage(op)));
}

SearchTabRequest QuickSearchBar::requestFor(const QString &filter)
{
    // Also works without a current session: base DN and constraints then keep their defaults. A
    // session without a connection still supplies constraints.
    SearchTabRequest request;
    request.tabTitle = QStringLiteral("  Search Results ");
    request.scope = 2;
    request.filter = filter;
    request.attributes = ConnectionSessionTab::entryReadAttributes();
    request.closable = true;
    request.fromQuickSearch = true;
    if (ConnectionSessionTab *session = MorrickMainApp::currentSession) {
        if (session->connection())
            request.baseDn = session->connection()->getBaseDn();
        request.constraints = session->readConstraints(MorrickMainApp::maxResultsText);
    }
    return request;
}

void QuickSearchBar::findNow()
{
    const QString filter =
        filterText(m_attributes->currentText(), MorrickMainApp::quickSearchOperator, m_value->text());
    // Stored before the session tests, so the filter is kept even when no search can run.
    MorrickMainApp::defaultSearchFilter = filter;
    // The last session closed stays "current" until another opens.
    ConnectionSessionTab *session = MorrickMainApp::currentSession;
    // Membership in openSessions is tested before the session is asked about its connection; the
    // short-circuit order matters, since a closed session can still be the current one.
    if (!session || !MorrickMainApp::openSessions.contains(session) || session->isConnectionClosed()
        || !MorrickMainApp::searchTabOpener)
        return;
    QWidget *tab = MorrickMainApp::searchTabOpener(session, requestFor(filter));
    // The opener may return no tab, or one that is not in this folder; indexOf gives -1 for the
    // latter and the selection stays as it is.
    if (tab && session->innerFolder()->indexOf(tab) >= 0)
        session->innerFolder()->setCurrentWidget(tab);
}

// The box owns its layout, label and field, and parent owns the box. The field starts with the
// connection's own entry limit, or 1000 without a connection.
QWidget *QuickSearchBar::createMaxResultsField(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("maxResultsBox"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(new QLabel(QStringLiteral("Max Results:  "), box));
    auto *field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("maxResultsField"));
    const ConnectionSessionTab *session = MorrickMainApp::currentSession;
    field->setText(session && session->connection() ? session->connection()->getEntryCountLimit()
                                                   : QStringLiteral("1000"));
    field->setFixedWidth(52);
    MorrickMainApp::restrictTextInput(field);
    MorrickMainApp::maxResultsField = field;
    row->addWidget(field);
    return box;
}
