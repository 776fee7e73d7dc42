/*
 * Builds the start screen as a scrolling page with a header, a row of links and a grid of actions.
 * Test hosts and ports are copied from the settings once, in the constructor. Each link is a label
 * from addLink, whose click queues a callable instead of running it at once. Double clicks on the
 * icon or description of a test action go through eventFilter to the Preferences. The code shares
 * state with the rest of the program through the static members of MorrickMainApp, where install
 * also registers the builder of this tab.
 */
#include "shell/WelcomeTab.h"

#include "connections/DemoServerConnectDialog.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "shell/MorrickMainApp.h"
#include "shell/PreferencesDialog.h"
#include "ui/ImageCache.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The project's version, handed over by the build (src/shell/CMakeLists.txt).
constexpr QLatin1String programVersion{PELTAR_VERSION};
constexpr QLatin1String programReleaseDate{"31-Dec-2026"};

// Kept as style-sheet text, because both colours are inserted into style sheets and the second
// into the HTML of the links too.
const QString headerBlue = QStringLiteral("rgb(24, 113, 155)");
const QString linkBlue = QStringLiteral("rgb(39, 112, 223)");

QLabel *imageLabel(QWidget *parent, const QString &image)
{
    auto *label = new QLabel(parent);
    label->setPixmap(ImageCache::pixmap(image));
    // A missing image still takes up 16 by 16 pixels, so the text beside it keeps its place.
    label->setFixedSize(label->pixmap().isNull() ? QSize(16, 16) : label->pixmap().size());
    return label;
}

QLabel *plainLabel(QWidget *parent, const QString &text, const QString &style = QString())
{
    auto *label = new QLabel(text, parent);
    // By default a QLabel guesses whether its text is rich text. The descriptions contain host
    // names from the settings, which must appear exactly as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

} // namespace

QString WelcomeTab::versionText()
{
    return programVersion;
}

QString WelcomeTab::releaseDateText()
{
    return programReleaseDate;
}

WelcomeTab::WelcomeTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeTab"));
    // Without a settings store the page is built from default preferences. The pointer is const
    // because the constructor only reads; startupFlagsChanged does the writing.
    const SettingsStore *settings = MorrickMainApp::settingsStore;
    const Preferences defaults;
    const Preferences &p = settings ? settings->preferences() : defaults;
    // Index 0 is the plain server and index 1 the SSL one, in step with the two test actions
    // below.
    m_host[0] = p.testServer1HostName;
    m_port[0] = p.testServer1Port;
    m_host[1] = p.testServer2HostName;
    m_port[1] = p.testServer2Port;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // Lets the page fill the scroll area, with scroll bars appearing only when the contents need
    // more room.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("welcomePage"));
    page->setAttribute(Qt::WA_StyledBackground, true);
    // The selector by object name keeps the white background from spreading to the child widgets,
    // so the header and the link row can have their own.
    page->setStyleSheet(QStringLiteral("#welcomePage { background: white; }"));
    scroll->setWidget(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header with the version lines.
    auto *header = new QWidget(page);
    header->setObjectName(QStringLiteral("welcomeHeader"));
    header->setAttribute(Qt::WA_StyledBackground, true);
    // The QLabel rule reaches the labels inside the header, which is why plainLabel gets no colour
    // for them.
    header->setStyleSheet(QStringLiteral("#welcomeHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                         "stop:0 %1, stop:1 %2); } QLabel { color: white; }")
                              .arg(headerBlue, linkBlue));
    auto *headerRows = new QVBoxLayout(header);
    headerRows->setContentsMargins(20, 14, 20, 14);
    QLabel *name = plainLabel(header, QStringLiteral("Peltar"));
    // A changed copy of the label's own font keeps the family and changes only weight and size.
    QFont big = name->font();
    big.setBold(true);
    big.setPointSize(18);
    name->setFont(big);
    headerRows->addWidget(name);
    headerRows->addWidget(plainLabel(header, QStringLiteral("Version:  ") + versionText()));
    headerRows->addWidget(plainLabel(header, QStringLiteral("Release Date: ") + releaseDateText()));
    layout->addWidget(header);

    // The row of links to the product's pages and the Preferences.
    auto *linkRow = new QWidget(page);
    linkRow->setObjectName(QStringLiteral("welcomeLinks"));
    linkRow->setAttribute(Qt::WA_StyledBackground, true);
    linkRow->setStyleSheet(QStringLiteral("#welcomeLinks { background: rgb(232, 240, 250); }"));
    auto *links = new QHBoxLayout(linkRow);
    links->setContentsMargins(20, 6, 20, 6);
    links->setSpacing(6);
    const struct
    {
        const char *image;
        const char *text;
        std::function<void()> run;
    } rowLinks[] = {
        {"images/GoHome_16x16.gif", "Product Home", [] { ProductLinks::open(ProductLinks::Link::ProductHome); }},
        {"images/GetSupport_16x16.gif", "Get Support", [] { ProductLinks::open(ProductLinks::Link::Support); }},
        {"images/OnlineHelp_16x16.gif", "Online Help", [] { ProductLinks::open(ProductLinks::Link::OnlineHelp); }},
        {"images/Options_16x16.gif", "Options", [] { PreferencesDialog::openFor(); }},
    };
    for (const auto &entry : rowLinks) {
        links->addWidget(imageLabel(linkRow, QString::fromLatin1(entry.image)));
        // addLink takes the callable by value, so the link does not depend on this local array
        // after the constructor ends.
        links->addWidget(addLink(linkRow, QString::fromLatin1(entry.text), entry.run));
        links->addSpacing(16);
    }
    links->addStretch(1);
    layout->addWidget(linkRow);

    // Getting started.
    auto *area = new QWidget(page);
    auto *rows = new QVBoxLayout(area);
    rows->setContentsMargins(20, 18, 20, 18);
    rows->setSpacing(8);
    QLabel *banner = plainLabel(area, QStringLiteral("Getting Started with Peltar"),
                                QStringLiteral("color: %1;").arg(headerBlue));
    QFont bold = banner->font();
    bold.setBold(true);
    bold.setPointSize(12);
    banner->setFont(bold);
    rows->addWidget(banner);
    m_dontShow = new QCheckBox(QStringLiteral("Don't show this next time"), area);
    m_dontShow->setToolTip(QStringLiteral("You can always open this screen from the menu Help --> Welcome "));
    // The slot takes no argument, so the new state of the box is dropped and ticking and unticking
    // have the same effect.
    connect(m_dontShow, &QCheckBox::toggled, this, &WelcomeTab::startupFlagsChanged);
    rows->addWidget(m_dontShow);
    rows->addWidget(plainLabel(area, QStringLiteral("You can always open this screen from the menu Help --> Welcome "),
                               QStringLiteral("color: gray;")));
    rows->addSpacing(10);

    auto *actions = new QGridLayout;
    actions->setHorizontalSpacing(10);
    actions->setVerticalSpacing(4);
    // Shared by the calls of action below, which take their grid rows from it in turn. An action
    // uses one row for the link, one for each description line and one as a gap: the first two
    // take rows 0 to 2 and 3 to 5, the third, with two description lines, 6 to 9, and the last
    // starts at 10.
    int row = 0;
    auto action = [&](const QString &text, const QStringList &description, std::function<void()> run,
                      QLabel **configurer) {
        // Uses row without advancing it, because the link line goes into the same row, in column
        // 1.
        actions->addWidget(imageLabel(area, QStringLiteral("images/ButtonArrow_14x14.gif")), row, 0, Qt::AlignTop);
        QLabel *link = addLink(area, text, std::move(run));
        QFont f = link->font();
        f.setBold(true);
        link->setFont(f);
        auto *linkLine = new QHBoxLayout;
        linkLine->addWidget(link);
        // A non-null configurer marks a test action. Its icon and description lines get the
        // tooltip and the event filter, and the icon is handed back through the pointer.
        if (configurer) {
            // eventFilter recognises its labels by the first word of this tooltip, so "Double"
            // must stay at the start here and in the copy for the description lines.
            const QString tip = QStringLiteral("Double click here to configure the test connection");
            QLabel *icon = imageLabel(area, QStringLiteral("images/Configure_16x16.gif"));
            icon->setToolTip(tip);
            icon->installEventFilter(this);
            linkLine->addWidget(icon);
            *configurer = icon;
        }
        linkLine->addStretch(1);
        actions->addLayout(linkLine, row++, 1);
        for (const QString &line : description) {
            QLabel *label = plainLabel(area, line, QStringLiteral("color: rgb(70, 70, 70);"));
            if (configurer) {
                label->setToolTip(QStringLiteral("Double click here to configure the test connection"));
                label->installEventFilter(this);
            }
            actions->addWidget(label, row++, 1);
        }
        actions->setRowMinimumHeight(row++, 10);
    };
    action(QStringLiteral("Create a new Connection"), {QStringLiteral("Run a wizard for creating a new connection")},
           [] {
               // Tested at the click and not while the page is built, so an opener set later still
               // works, and without one the link does nothing.
               if (MorrickMainApp::newConnectionWizardOpener)
                   MorrickMainApp::newConnectionWizardOpener(MorrickMainApp::mainShell);
           },
           nullptr);
    action(QStringLiteral("Open an existing connection"),
           {QStringLiteral("Invokes a dialog for opening existing connection")},
           [] { MorrickMainApp::showOpenConnectionDialog(); }, nullptr);
    // Host and port are copied into the callable instead of capturing this, because the queued
    // call may run after the tab is gone. Link text and connection use the same copies, so they
    // agree even if the settings change later.
    action(QStringLiteral("Test Connection to a Vantrel test server (") + m_host[0] + QLatin1Char(':') + m_port[0]
               + QLatin1Char(')'),
           {QStringLiteral("Creates a non-ssl connection to ") + m_host[0]
                + QStringLiteral(" , if the server is available."),
            QStringLiteral("Requires internet connection")},
           [host = m_host[0], port = m_port[0]] { openTestConnection(host, port, false); }, &m_plainConfigurer);
    action(QStringLiteral("Test SSL Connection to Vantrel test server (") + m_host[1] + QLatin1Char(':') + m_port[1]
               + QLatin1Char(')'),
           {QStringLiteral("Creates a SSL connection to ") + m_host[1]
                + QStringLiteral(" server, if the server is available."),
            QStringLiteral("Requires internet connection")},
           [host = m_host[1], port = m_port[1]] { openTestConnection(host, port, true); }, &m_sslConfigurer);
    actions->setColumnStretch(1, 1);
    rows->addLayout(actions);
    rows->addStretch(1);
    // The stretch gives spare height to this area, so the header and the link row stay at the top.
    layout->addWidget(area, 1);
}

// Makes a label that looks and behaves like a link. The target "#" leads nowhere: the label emits
// linkActivated, and the callable does the work.
QLabel *WelcomeTab::addLink(QWidget *parent, const QString &text, std::function<void()> run)
{
    // The text may hold a host name from the settings: escaped, never markup.
    auto *label = new QLabel(QStringLiteral("<a href=\"#\" style=\"color: %1;\">%2</a>")
                                 .arg(linkBlue, text.toHtmlEscaped()),
                             parent);
    label->setTextFormat(Qt::RichText);
    // The label's own text is the HTML around the escaped words, so link() needs the raw text kept
    // apart.
    label->setProperty("linkText", text);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    // Run once the click is over: a connection opened from here closes this
    // tab, which must not go while its label is still in its click.
    connect(label, &QLabel::linkActivated, this, [run = std::move(run)] {
        // The application object is the context because it outlives the tab. With the tab as
        // context, Qt would drop the waiting call when the tab is destroyed.
        QMetaObject::invokeMethod(qApp, run, Qt::QueuedConnection);
    });
    // The list only refers to the labels; their parent widgets own them.
    m_links << label;
    return label;
}

QLabel *WelcomeTab::link(const QString &text) const
{
    // The match is exact, including case, and the first label added wins if two have the same
    // text. A test link is found only with its host and port in the text.
    for (QLabel *label : m_links)
        if (label->property("linkText").toString() == text)
            return label;
    return nullptr;
}

// Watches the test actions' icons and description lines. The links themselves are not filtered, so
// they keep their ordinary clicks.
bool WelcomeTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto *label = qobject_cast<QLabel *>(watched); label && label->toolTip().startsWith(QLatin1String("Double"))) {
            // Without a dialog there is no page to show, but the double click still counts as
            // handled.
            if (PreferencesDialog *dialog = PreferencesDialog::openFor(PreferencesDialog::testConnectionsKey()))
                dialog->showTestConnectionsPage();
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

void WelcomeTab::openTestConnection(const QString &host, const QString &port, bool ssl)
{
    // Lives on the stack, so the dialog is gone as soon as openDialog returns.
    DemoServerConnectDialog dialog(MorrickMainApp::mainShell, host, port, ssl,
                                   MorrickMainApp::connectionTabFolder, MorrickMainApp::mainShell);
    dialog.openDialog();
}

void WelcomeTab::startupFlagsChanged()
{
    // Any click turns the start screen off: unticking does not bring it back.
    SettingsStore *settings = MorrickMainApp::settingsStore;
    if (!settings)
        return;
    Preferences &p = settings->preferences();
    p.showWelcomeScreen = false;
    // Start-up needs some choice once the welcome screen is off. If neither "nothing" nor the
    // wizard is chosen, the connection dialog takes over; if showNothing is set, only the welcome
    // flag changes.
    if (!p.showNothing && !p.showNewConnectionWizard)
        p.showConnectionDialog = true;
}

QWidget *WelcomeTab::createWelcomeTab(QTabWidget *folder)
{
    auto *tab = new WelcomeTab(folder);
    // addTab makes the folder the owner of the tab, so the caller must not delete the answered
    // pointer as its own.
    folder->addTab(tab, ImageCache::icon(QStringLiteral("images/Welcome_16x16.gif")), QStringLiteral("  Welcome"));
    return tab;
}

void WelcomeTab::install()
{
    // Stores only the function's address; no tab is built until the builder is called.
    MorrickMainApp::welcomeTabBuilder = &WelcomeTab::createWelcomeTab;
}
