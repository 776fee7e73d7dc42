/*
 * Opens the Preferences window page by page and checks when a change reaches the stored
 * preferences: on Apply, on OK, at once or not at all. init gives each test a new settings folder
 * and SettingsStore and publishes the store through MorrickMainApp; cleanup deletes the windows
 * and the session before the store they use. The helpers open a dialog, find its current page and
 * drive the Add and Edit dialogs that a page opens without blocking. Two tests also open a session
 * on the directory server fixture, to see the choices arrive in a Table View.
 */
#include "browse/DialogCellEditor.h"
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeItem.h"
#include "browse/EntryTableView.h"
#include "certs/CertManager.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "session/SessionLog.h"
#include "shell/AddValueEditorDialog.h"
#include "shell/AttributesPreferencePage.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EditValueEditorDialog.h"
#include "shell/EditorDescriptionTable.h"
#include "shell/EntryToolBar.h"
#include "shell/FlagsPreferencePage.h"
#include "shell/MorrickMainApp.h"
#include "shell/PreferencesDialog.h"
#include "shell/TestConnectionsPage.h"
#include "shell/ValueEditorsPreferencePage.h"
#include "ui/Prompts.h"

#include "FixtureSession.h"
#include "LinkClick.h"
#include "MemorySecrets.h"
#include "RequestWaits.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Turns a field name from the test data into a reference to that field of p, so a test can set the
// flag and later see what the dialog stored in it. The name has to be in the table: value() gives
// a null member pointer for a missing key, and that must not be dereferenced.
bool &flag(Preferences &p, const QString &name)
{
    static const QMap<QString, bool Preferences::*> fields{
        {"enableDragNDrop", &Preferences::enableDragNDrop},
        {"showConfirmExit", &Preferences::showConfirmExit},
        {"showSSLTip", &Preferences::showSSLTip},
        {"showLdifTip", &Preferences::showLdifTip},
        {"renameEntryKeepOldValue", &Preferences::renameEntryKeepOldValue},
        {"confirmCopy", &Preferences::confirmCopy},
        {"confirmDelete", &Preferences::confirmDelete},
        {"confirmMove", &Preferences::confirmMove},
        {"confirmDeleteAttribute", &Preferences::confirmDeleteAttribute},
        {"logToFile", &Preferences::logToFile},
        {"showSizeColumn", &Preferences::showSizeColumn},
        {"showRequiredColumn", &Preferences::showRequiredColumn},
        {"showAttributeTableGridLines", &Preferences::showAttributeTableGridLines},
        {"operationalAttributeBold", &Preferences::operationalAttributeBold},
        {"optionalAttributeItalic", &Preferences::optionalAttributeItalic},
    };
    return p.*fields.value(name);
}

} // namespace

// The Preferences window and its eight pages over a settings store of the
// test's own, with a fixture session for the schema names and a Table View.
class TestPreferencesDialog : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    QTemporaryDir m_home;
    // Made anew by init and destroyed by cleanup, so nothing may hold on to it from one test to
    // the next.
    std::unique_ptr<SettingsStore> m_store;
    LdapConnection m_admin;
    // Holds the test entries made over m_admin; cleanupTestCase resets it while that connection
    // still exists.
    std::unique_ptr<TestTree> m_tree;
    QTabWidget m_folder;
    // Set only by the tests that need a session; cleanup takes it out of openSessions and deletes
    // it.
    ConnectionSessionTab *m_session = nullptr;

    // The live preferences of the current store, not a copy: the reference ends with the store in
    // cleanup.
    Preferences &prefs() { return m_store->preferences(); }

    // Passes store, session and page key directly, where openFor has to find them through the
    // MorrickMainApp globals and the stored key. The dialog has no parent; one that a test leaves
    // open is deleted by cleanup.
    PreferencesDialog *open(const QString &key, ConnectionSessionTab *session = nullptr)
    {
        auto *dialog = new PreferencesDialog(nullptr, *m_store, session, key);
        dialog->show();
        return dialog;
    }
    // Gives null when the page on show is of another type, so the key passed to open must match
    // Page.
    template <class Page> static Page *page(PreferencesDialog *dialog)
    {
        return qobject_cast<Page *>(dialog->currentPage());
    }
    // Searches below the current page only, so the button found is the Apply of the page on show.
    static QPushButton *applyButton(PreferencesDialog *dialog)
    {
        return dialog->currentPage()->findChild<QPushButton *>(QStringLiteral("applyButton"));
    }
    // The search is recursive because four of the pages sit below the last top-level item. A
    // failed QVERIFY leaves just this helper; the test is marked as failed but its next line still
    // runs.
    static void selectTreeItem(PreferencesDialog *dialog, const QString &label)
    {
        const QList<QTreeWidgetItem *> items = dialog->pageTree()->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!items.isEmpty());
        dialog->pageTree()->setCurrentItem(items.first());
    }
    // The dialog the page opened (modal, not waited on).
    template <class T> static T *openedDialog()
    {
        // A dialog that was closed but not yet deleted is still among the top-level widgets, hence
        // the test for visibility.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // Compares column 0 with its exact case and takes the first match, which lets a test pick
    // RoomNumber when roomNumber is listed too.
    static void selectRow(QTableView *table, const QString &firstColumn)
    {
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->index(r, 0).data().toString() == firstColumn) {
                table->selectRow(r);
                return;
            }
        QFAIL(qPrintable("no row " + firstColumn));
    }
    // Does what a user does with the Edit button: select the row, open the dialog, choose an
    // editor, press OK. It returns only when no Edit dialog is visible, so that a following
    // openedDialog cannot find this one.
    void editRow(ValueEditorsPreferencePage *page, bool attribute, const QString &key, const QString &editor)
    {
        selectRow(attribute ? page->attributeTable() : page->syntaxTable(), key);
        // Returns while the dialog is still open, which is why the next line can look for it.
        page->editRow(attribute);
        auto *edit = openedDialog<EditValueEditorDialog>();
        QVERIFY(edit);
        edit->editorChoice()->setCurrentText(editor);
        edit->okPressed();
        QTRY_VERIFY(!openedDialog<EditValueEditorDialog>());
    }
    // The counterpart of editRow for a new row. An attribute name goes into an editable combo box,
    // so it need not be in the box's list; a syntax OID goes into a plain field.
    void addRow(ValueEditorsPreferencePage *page, bool attribute, const QString &key, const QString &editor)
    {
        page->addRow(attribute);
        auto *add = openedDialog<AddValueEditorDialog>();
        QVERIFY(add);
        if (attribute)
            add->attributeChoice()->setEditText(key);
        else
            add->syntaxField()->setText(key);
        add->editorChoice()->setCurrentText(editor);
        add->okPressed();
        QTRY_VERIFY(!openedDialog<AddValueEditorDialog>());
    }
    // The map is keyed by lower-case names, so the case given does not matter. A missing attribute
    // yields the editor of a default-made description and adds nothing to the map.
    QString editorOf(const QString &attribute) const
    {
        return m_store->preferences().attributeEditors.value(attribute.toLower()).valueEditors;
    }

private Q_SLOTS:
    void initTestCase()
    {
        LdapConnection::ignoreSigpipe();
        // Answers no whatever the logToFile preference holds, so the flagPages row that turns it
        // on does not change this source.
        SessionLog::setLogToFileSource([] { return false; });
        // Has to come before the settings folder is made, so that the folder lies in the temporary
        // home.
        CertManager::setHomeFolder(m_home.path());
        CertManager::ensureSettingsFolder();
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        m_admin.connect(s.host, s.port, 5000);
        m_admin.bind(3, s.rootDn, s.rootPassword.toUtf8());
        m_tree = std::make_unique<TestTree>(m_admin, QStringLiteral("test-preferences"));
        // The last test opens the Integer Editor on this description, and 7 reads as an integer.
        m_tree->addPerson(QStringLiteral("pat"), m_tree->dn(), {LdapAttribute(QStringLiteral("description"), QStringLiteral("7"))});
    }

    // Runs before each test function and each data row, so every row starts from default
    // preferences.
    void init()
    {
        // Takes away what an earlier test saved; the new store would read it otherwise.
        QDir(CertManager::settingsFolder()).removeRecursively();
        CertManager::ensureSettingsFolder();
        m_store = std::make_unique<SettingsStore>(CertManager::settingsFolder(), std::make_shared<MemorySecrets>());
        // Fills the two editor tables with their built-in rows, such as userpassword, which the
        // Value Editors tests count and look up.
        m_store->buildSyntaxEditors();
        m_store->buildAttributeEditors();
        // openFor is given no store, so the global pointer has to be set before a test calls it.
        MorrickMainApp::settingsStore = m_store.get();
    }

    // Also runs after a failed test, when dialogs and a session may still be open. The order
    // matters: the dialogs were given a reference to the store, so they go first and the store
    // last.
    void cleanup()
    {
        // Guarded pointers, because deleting one window may take another with it; the entry is
        // then null and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<PreferencesDialog *>(w))
                windows << w;
        qDeleteAll(windows);
        if (m_session) {
            // Out of the global list before the delete, or the list would keep a pointer to a
            // destroyed tab.
            MorrickMainApp::openSessions.removeAll(m_session);
            delete m_session;
            m_session = nullptr;
        }
        MorrickMainApp::currentSession = nullptr;
        MorrickMainApp::settingsStore = nullptr;
        m_store.reset();
    }

    void cleanupTestCase() { m_tree.reset(); }

    void openingPage_data()
    {
        // key is the stored page key before opening, stored the one expected afterwards; title and
        // item are separate columns because the page title and its tree label can differ, as in
        // Test Connection and Test Connections.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("stored");
        QTest::newRow("the Logging page") << "createLogTab" << "Logging" << "Logging" << "createLogTab";
        QTest::newRow("test connections") << "createTestConnectionElement" << "Test Connection" << "Test Connections"
                                          << "createTestConnectionElement";
        // A key without a page opens Value Editors, and that page's key replaces the stored one.
        QTest::newRow("a key of no page") << "createPrintSettings" << "Value Editors" << "Value Editors"
                                          << "createValueEditors";
        QTest::newRow("an empty key, from an older file") << "" << "Value Editors" << "Value Editors"
                                                           << "createValueEditors";
    }

    void openingPage()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, item);
        QFETCH(QString, stored);
        prefs().lastPreferenceScreen = key;
        // Called without a key, so the page comes from lastPreferenceScreen set just above.
        PreferencesDialog *dialog = PreferencesDialog::openFor();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(dialog->currentPage()->title(), title);
        QCOMPARE(dialog->pageTree()->currentItem()->text(0), item);
        QCOMPARE(prefs().lastPreferenceScreen, stored);
        QCOMPARE(dialog->pageTree()->topLevelItemCount(), 4);
        // Four top-level items and four children under the last one make up the eight pages.
        QVERIFY(dialog->pageTree()->topLevelItem(3)->isExpanded());
        QCOMPARE(dialog->pageTree()->topLevelItem(3)->childCount(), 4);

        QList<QUrl> opened;
        // Collects the address in place of starting a browser, and reports it as opened.
        ProductLinks::setBrowser([&](const QUrl &url) {
            opened << url;
            return true;
        });
        auto *help = dialog->findChild<QLabel *>(QStringLiteral("helpLink"));
        QVERIFY(LinkClick::click(help));
        // Taken out before the compare: a failed QCOMPARE returns at once and would leave a
        // handler that refers to the local list.
        ProductLinks::setBrowser({});
        QCOMPARE(opened, QList<QUrl>{QUrl(ProductLinks::defaultAddress(ProductLinks::Link::PreferencesHelp))});
    }

    // The page shown last is kept with the settings, through a restart.
    void lastPageSurvivesARestart()
    {
        PreferencesDialog *dialog = open(QStringLiteral("createGeneralTab"));
        selectTreeItem(dialog, QStringLiteral("Startup"));
        QCOMPARE(dialog->currentPage()->title(), QStringLiteral("Startup"));
        // The page key is stored when the page is selected, so Cancel does not take it back.
        dialog->cancelButton()->click();
        m_store->saveAsync();
        // The save runs in the background; without the wait the second store could read the folder
        // too early.
        m_store->waitForSaves();
        // A second store over the same folder reads what was written, as the program would after a
        // restart.
        SettingsStore again(CertManager::settingsFolder(), std::make_shared<MemorySecrets>());
        QCOMPARE(again.preferences().lastPreferenceScreen, QStringLiteral("createStartupElement"));
    }

    // Each check box of the flag pages: Cancel copies nothing, switching
    // pages drops what was not applied, Apply stores and stays open,
    // Restore Defaults sets the box only, OK stores and closes.
    void flagPages_data()
    {
        // key opens the page, pageItem is its tree label for coming back to it, label finds the
        // box, and field names the preference for flag(). restored is the value that Restore
        // Defaults gives; the test starts from its opposite.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("pageItem");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("restored");
        QTest::newRow("drag and drop") << "createGeneralTab" << "General"
                                       << "Enable Drag N Drop (Requires restart or reconnect)" << "enableDragNDrop"
                                       << true;
        QTest::newRow("confirm exit") << "createGeneralTab" << "General" << "Show Confirm Exit Dialog"
                                      << "showConfirmExit" << true;
        QTest::newRow("ssl tip") << "createGeneralTab" << "General" << "Show SSL port check tip" << "showSSLTip" << true;
        QTest::newRow("ldif tip") << "createGeneralTab" << "General" << "Show Ldif Import tip" << "showLdifTip" << true;
        // One of the two rows whose default is off, which shows that Restore Defaults does not
        // simply check each box.
        QTest::newRow("old rdn: restored off") << "createRenameEntry" << "Rename Entry" << "Do not Keep old Rdn Value"
                                               << "renameEntryKeepOldValue" << false;
        QTest::newRow("confirm copy") << "createConfirmation" << "Confirmations"
                                      << "Confirm copy of element(s) via Drag and Drop" << "confirmCopy" << true;
        QTest::newRow("confirm delete") << "createConfirmation" << "Confirmations" << "Confirm delete of element(s)"
                                        << "confirmDelete" << true;
        QTest::newRow("confirm move") << "createConfirmation" << "Confirmations"
                                      << "Confirm move of element(s) via Drag and Drop" << "confirmMove" << true;
        QTest::newRow("confirm attribute delete") << "createConfirmation" << "Confirmations"
                                                  << "Confirm deleting an attribute" << "confirmDeleteAttribute"
                                                  << true;
        QTest::newRow("log to file") << "createLogTab" << "Logging" << "Log to file" << "logToFile" << true;
        QTest::newRow("grid lines") << "createAttributesPreferences" << "Attributes"
                                    << "Show Attribute Table Grid Lines (Requires restart or reconnect)"
                                    << "showAttributeTableGridLines" << true;
        QTest::newRow("required column: restored off") << "createAttributesPreferences" << "Attributes"
                                                       << "Show Required Column" << "showRequiredColumn" << false;
    }

    void flagPages()
    {
        QFETCH(QString, key);
        QFETCH(QString, pageItem);
        QFETCH(QString, label);
        QFETCH(QString, field);
        QFETCH(bool, restored);
        // A reference into the live preferences, so each later compare reads what the dialog has
        // stored by then.
        bool &value = flag(prefs(), field);
        // Starting from the opposite of the default means that each click, Apply and restore makes
        // a visible difference. For confirm copy the flag starts false and its default is true.
        value = !restored;
        // Finds the box by its label on each use, because the dialog behind it is replaced during
        // the test. It gives null when no button has that text.
        auto box = [&](PreferencesDialog *dialog) -> QAbstractButton * {
            for (QAbstractButton *b : dialog->currentPage()->findChildren<QAbstractButton *>())
                if (b->text() == label)
                    return b;
            return nullptr;
        };

        // A guarded pointer, so that the waits below can see the closed dialog being deleted.
        QPointer<PreferencesDialog> dialog = open(key);
        QVERIFY(box(dialog));
        QCOMPARE(box(dialog)->isChecked(), !restored);
        box(dialog)->click();
        dialog->cancelButton()->click();
        QTRY_VERIFY(!dialog);
        QCOMPARE(value, !restored);

        dialog = open(key);
        box(dialog)->click();
        // No row uses Value Editors as its own page, so this really leaves the page, and the click
        // made before must be forgotten on return.
        selectTreeItem(dialog, QStringLiteral("Value Editors"));
        selectTreeItem(dialog, pageItem);
        QCOMPARE(box(dialog)->isChecked(), !restored);
        QCOMPARE(value, !restored);

        box(dialog)->click();
        applyButton(dialog)->click();
        QCOMPARE(value, restored);
        QVERIFY(dialog->isVisible());
        dialog->cancelButton()->click(); // keeps what Apply stored
        QTRY_VERIFY(!dialog);
        QCOMPARE(value, restored);

        dialog = open(key);
        // The flag now equals its default. Clicking and applying moves it away again, so that
        // Restore Defaults has something to change.
        box(dialog)->click();
        applyButton(dialog)->click();
        QCOMPARE(value, !restored);
        dialog->restoreDefaultsButton()->click();
        QCOMPARE(box(dialog)->isChecked(), restored);
        // Only the box has moved so far; the flag follows with OK.
        QCOMPARE(value, !restored);
        dialog->okButton()->click();
        QTRY_VERIFY(!dialog);
        QCOMPARE(value, restored);
    }

    void startupChoiceIsOneOfFour()
    {
        PreferencesDialog *dialog = open(QStringLiteral("createStartupElement"));
        auto *startup = page<FlagsPreferencePage>(dialog);
        QVERIFY(startup->control("Show Welcome screen at startup")->isChecked());
        startup->control("Donot show any of the above at startup")->click();
        dialog->okButton()->click();
        // The four choices are separate flags in the preferences, so storing one has to clear the
        // other three.
        QVERIFY(prefs().showNothing);
        QVERIFY(!prefs().showWelcomeScreen);
        QVERIFY(!prefs().showConnectionDialog);
        QVERIFY(!prefs().showNewConnectionWizard);

        dialog = open(QStringLiteral("createStartupElement"));
        startup = page<FlagsPreferencePage>(dialog);
        QVERIFY(startup->control("Donot show any of the above at startup")->isChecked());
        dialog->restoreDefaultsButton()->click();
        QVERIFY(startup->control("Show Welcome screen at startup")->isChecked());
        // Restore Defaults has already moved the radio button to Welcome, but the flags change
        // only with Apply.
        QVERIFY(prefs().showNothing);
        applyButton(dialog)->click();
        QVERIFY(prefs().showWelcomeScreen);
        QVERIFY(!prefs().showNothing);
    }

    // An older file may hold several start-up flags: the page shows the
    // first of them in the order the main window tests them (welcome tab,
    // connection dialog, wizard), the one the main window acts on.
    void startupPageShowsWhatTheWindowDoes_data()
    {
        QTest::addColumn<QList<bool>>("stored"); // welcome, dialog, wizard, nothing
        QTest::addColumn<QString>("shown");
        QTest::newRow("dialog and wizard") << QList<bool>{false, true, true, false}
                                           << "Show connection dialog at startup";
        QTest::newRow("all four") << QList<bool>{true, true, true, true} << "Show Welcome screen at startup";
        QTest::newRow("wizard and nothing") << QList<bool>{false, false, true, true}
                                            << "Show new connection wizard at startup";
        // With no flag set the page still has to show one choice, and it falls back to the Welcome
        // screen.
        QTest::newRow("none") << QList<bool>{false, false, false, false} << "Show Welcome screen at startup";
    }
    void startupPageShowsWhatTheWindowDoes()
    {
        QFETCH(QList<bool>, stored);
        QFETCH(QString, shown);
        // The order matches the stored column, and it must also match the order of the radio
        // buttons, because the loop at the end compares an index in this array with an index in
        // labels.
        bool *fields[] = {&prefs().showWelcomeScreen, &prefs().showConnectionDialog, &prefs().showNewConnectionWizard,
                          &prefs().showNothing};
        for (int i = 0; i < 4; ++i)
            *fields[i] = stored.at(i);
        PreferencesDialog *dialog = open(QStringLiteral("createStartupElement"));
        QStringList labels;
        QStringList checked;
        // The texts are copied before OK closes the dialog, so they can still be used afterwards.
        for (QAbstractButton *b : dialog->currentPage()->findChildren<QRadioButton *>()) {
            labels << b->text();
            if (b->isChecked())
                checked << b->text();
        }
        // Comparing the whole list also proves that exactly one button is checked.
        QCOMPARE(checked, QStringList{shown});
        // OK keeps that one alone.
        dialog->okButton()->click();
        // For the row "dialog and wizard" the shown label has index 1, so only
        // showConnectionDialog may be true and the wizard flag must have been cleared.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(*fields[i], i == labels.indexOf(shown));
    }

    void testConnectionsPage()
    {
        PreferencesDialog *dialog = open(PreferencesDialog::testConnectionsKey());
        auto *tests = page<TestConnectionsPage>(dialog);
        QCOMPARE(tests->hostField(1)->text(), QStringLiteral("localhost"));
        QCOMPARE(tests->portField(2)->currentText(), QStringLiteral("636"));
        QCOMPARE(tests->messageLine()->text(), TestConnectionsPage::introText());

        // Both hosts are emptied to see which is reported: server1 is checked first, and one
        // message is shown at a time.
        tests->hostField(1)->clear();
        tests->hostField(2)->clear();
        dialog->okButton()->click();
        // A refused OK keeps the window open and stores nothing.
        QVERIFY(dialog->isVisible());
        QCOMPARE(tests->messageLine()->text(), QStringLiteral("Please provide host name for test server1"));
        QVERIFY(tests->messageLine()->styleSheet().contains("255, 0, 0"));
        QCOMPARE(prefs().testServer1HostName, QStringLiteral("localhost"));

        tests->hostField(1)->setText(QStringLiteral("   "));
        applyButton(dialog)->click();
        QCOMPARE(tests->messageLine()->text(), QStringLiteral("Please provide host name for test server2"));
        // Server1 passes the check by now, yet its new host is not stored either: the page stores
        // its fields together or not at all.
        QCOMPARE(prefs().testServer1HostName, QStringLiteral("localhost"));

        // Blanks are a host; a port is free text (the connect refuses it).
        tests->hostField(2)->setText(QStringLiteral("ldap.test"));
        tests->portField(1)->setEditText(QStringLiteral("not a port"));
        dialog->okButton()->click();
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(prefs().testServer1HostName, QStringLiteral("   "));
        QCOMPARE(prefs().testServer1Port, QStringLiteral("not a port"));
        QCOMPARE(prefs().testServer2HostName, QStringLiteral("ldap.test"));

        dialog = open(PreferencesDialog::testConnectionsKey());
        tests = page<TestConnectionsPage>(dialog);
        dialog->restoreDefaultsButton()->click();
        QCOMPARE(tests->hostField(1)->text(), QStringLiteral("localhost"));
        QCOMPARE(tests->portField(1)->currentText(), QStringLiteral("389"));
        dialog->cancelButton()->click();
        // Restore Defaults filled only the fields, so after Cancel the blanks stored earlier are
        // still there.
        QCOMPARE(prefs().testServer1HostName, QStringLiteral("   "));
    }

    // Colours and styles: an entry the stored array lacks shows and stores
    // as black; Restore Defaults stores nothing until Apply or OK; an open
    // Table View follows at once.
    void attributesPage()
    {
        m_session = openFixtureSession(fixtureRecord(QStringLiteral("preferences"), m_tree->dn()), &m_folder, &m_folder);
        // Makes the tab one of the program's open sessions; cleanup removes it again.
        MorrickMainApp::openSessions << m_session;
        MorrickMainApp::connectionTabFolder = &m_folder;
        EntryTableView *table = m_session->browser()->table();
        // Brings the table in line with this test's store first, so that the grid is known to be
        // on before Apply turns it off.
        table->applySettings(m_store.get());
        QVERIFY(table->showGrid());

        QList<QColor> colours = prefs().attributeColorArray;
        // An invalid colour stands for an entry the stored array lacks.
        colours[2] = QColor();
        colours[5] = QColor(10, 20, 30);
        prefs().attributeColorArray = colours;
        PreferencesDialog *dialog = open(QStringLiteral("createAttributesPreferences"));
        auto *attributes = page<AttributesPreferencePage>(dialog);
        QCOMPARE(attributes->color(2), QColor(0, 0, 0));
        QCOMPARE(attributes->color(5), QColor(10, 20, 30));

        dialog->restoreDefaultsButton()->click();
        QCOMPARE(attributes->color(5), QColor(0, 0, 0));
        QCOMPARE(attributes->color(3), QColor(128, 128, 128));
        QCOMPARE(attributes->color(4), QColor(0, 0, 255));
        QVERIFY(attributes->checkBox("Operational attributes:", 1)->isChecked());
        dialog->cancelButton()->click();
        // Compares the whole array, so the invalid entry 2 must have stayed invalid although the
        // page showed it as black.
        QCOMPARE(prefs().attributeColorArray, colours);

        dialog = open(QStringLiteral("createAttributesPreferences"));
        attributes = page<AttributesPreferencePage>(dialog);
        attributes->setColor(1, QColor(200, 0, 0));
        attributes->checkBox("Optional attributes:", 1)->setChecked(true);
        attributes->checkBox("Show Attribute Table Grid Lines (Requires restart or reconnect)")->setChecked(false);
        applyButton(dialog)->click();
        QCOMPARE(prefs().attributeColorArray.value(1), QColor(200, 0, 0));
        // Nobody touched entry 2 on the page; Apply writes all colours as shown, which turns the
        // invalid one into black.
        QCOMPARE(prefs().attributeColorArray.value(2), QColor(0, 0, 0));
        QVERIFY(prefs().optionalAttributeItalic);
        QVERIFY(!prefs().showAttributeTableGridLines);
        QVERIFY(!table->showGrid());
        // The store's own lookup gives the new colour for sn, so entry 1 is the one used with
        // these two flags.
        QCOMPARE(m_store->getAttributeColor(QStringLiteral("sn"), true, false), QColor(200, 0, 0));
        // The view menu's choice follows too, for the entry views to come.
        QVERIFY(!EntryToolBar::instance()->viewItem(QStringLiteral("Show Table Grid Lines"))->isChecked());
        // cleanup does not reset this pointer, so the test does it here.
        MorrickMainApp::connectionTabFolder = nullptr;
    }

    // The live tables: Edit, Add and Remove change them at once; Cancel puts
    // back the tables the window took unless Apply was pressed.
    void valueEditorsCancelAndApply()
    {
        PreferencesDialog *dialog = open(QStringLiteral("createValueEditors"));
        auto *editors = page<ValueEditorsPreferencePage>(dialog);
        QCOMPARE(editors->attributeTable()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("attribute"));
        QCOMPARE(editors->syntaxTable()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Syntax ID"));
        // Kept by value, as the live table changes below; two later checks compare with it.
        const QString before = editorOf(QStringLiteral("jpegPhoto"));
        editRow(editors, true, QStringLiteral("jpegPhoto"), QStringLiteral("Text Editor"));
        // The stored table has changed although neither Apply nor OK was pressed.
        QCOMPARE(editorOf(QStringLiteral("jpegPhoto")), QStringLiteral("Text Editor"));
        dialog->cancelButton()->click();
        QCOMPARE(editorOf(QStringLiteral("jpegPhoto")), before);

        dialog = open(QStringLiteral("createValueEditors"));
        editors = page<ValueEditorsPreferencePage>(dialog);
        editRow(editors, true, QStringLiteral("jpegPhoto"), QStringLiteral("Text Editor"));
        // From here on a Cancel has nothing to put back for this edit.
        applyButton(dialog)->click();
        // Takes the OID from the first row shown, so the test does not depend on a certain syntax
        // being listed.
        const QString oid = editors->syntaxRows()->rows().first().syntax;
        // Made after Apply, so it is not covered by it; the check of this OID below shows that it
        // stays all the same.
        editRow(editors, false, oid, QStringLiteral("Password Editor"));
        // Another page's Cancel leaves the live tables as they are.
        selectTreeItem(dialog, QStringLiteral("General"));
        dialog->cancelButton()->click();
        QCOMPARE(editorOf(QStringLiteral("jpegPhoto")), QStringLiteral("Text Editor"));
        QCOMPARE(prefs().syntaxEditors.value(oid.toLower()).valueEditors, QStringLiteral("Password Editor"));

        // Restore Defaults drops the custom rows; Cancel without Apply brings them back.
        addRow(editors = page<ValueEditorsPreferencePage>(dialog = open(QStringLiteral("createValueEditors"))), true,
               QStringLiteral("carLicense"), QStringLiteral("Integer Editor"));
        dialog->okButton()->click();
        QVERIFY(prefs().attributeEditors.contains(QStringLiteral("carlicense")));
        dialog = open(QStringLiteral("createValueEditors"));
        dialog->restoreDefaultsButton()->click();
        // Here Restore Defaults works on the live table at once, unlike on the flag pages, where
        // the preferences wait for Apply or OK.
        QVERIFY(!prefs().attributeEditors.contains(QStringLiteral("carlicense")));
        QCOMPARE(editorOf(QStringLiteral("jpegPhoto")), before);
        dialog->cancelButton()->click();
        QCOMPARE(editorOf(QStringLiteral("carLicense")), QStringLiteral("Integer Editor"));
    }

    void valueEditorRows()
    {
        PreferencesDialog *dialog = open(QStringLiteral("createValueEditors"));
        auto *editors = page<ValueEditorsPreferencePage>(dialog);

        // Without a session the attribute list is empty; an empty key is refused.
        editors->addRow(true);
        auto *add = openedDialog<AddValueEditorDialog>();
        QVERIFY(add);
        QCOMPARE(add->windowTitle(), QStringLiteral("Add"));
        QCOMPARE(add->attributeChoice()->count(), 0);
        QCOMPARE(add->editorChoice()->currentText(), QStringLiteral("Boolean Editor"));
        QCOMPARE(add->descriptionField()->text(), QStringLiteral(" "));
        // The number of built-in rows; later checks count from it, as in rows + 2 after two
        // additions.
        const int rows = editors->attributeRows()->rowCount();
        add->okPressed();
        QVERIFY(add->isVisible());
        QVERIFY(add->messageLine()->isVisible());
        QCOMPARE(add->messageLine()->text(), QStringLiteral("Please enter the Syntax OID"));
        QCOMPARE(editors->attributeRows()->rowCount(), rows);
        // Typing into the key field takes the message away again.
        QTest::keyClicks(add->attributeChoice(), QStringLiteral("1"));
        QVERIFY(!add->messageLine()->isVisible());
        // Closed without OK, so the typed key is not added.
        add->close();

        // Built-in rows stay; custom ones go.
        selectRow(editors->attributeTable(), QStringLiteral("userpassword"));
        editors->removeRow(true);
        QVERIFY(prefs().attributeEditors.contains(QStringLiteral("userpassword")));
        QCOMPARE(editors->attributeRows()->rowCount(), rows);

        // Two rows for one attribute: the map keeps the last, the table shows both.
        addRow(editors, true, QStringLiteral("roomNumber"), QStringLiteral("Integer Editor"));
        // Both names become the map key roomnumber in lower case, so the second editor replaces
        // the first there, while the table gains two rows.
        addRow(editors, true, QStringLiteral("RoomNumber"), QStringLiteral("Text Editor"));
        QCOMPARE(editors->attributeRows()->rowCount(), rows + 2);
        // New rows go on top, so the latest addition is the first row.
        QCOMPARE(editors->attributeRows()->rows().first().syntax, QStringLiteral("RoomNumber"));
        QCOMPARE(editorOf(QStringLiteral("roomnumber")), QStringLiteral("Text Editor"));
        QVERIFY(prefs().attributeEditors.value(QStringLiteral("roomnumber")).custom);

        // Edit without a change changes nothing; Remove of a custom row.
        selectRow(editors->attributeTable(), QStringLiteral("RoomNumber"));
        editors->editRow(true);
        auto *edit = openedDialog<EditValueEditorDialog>();
        QCOMPARE(edit->windowTitle(), QStringLiteral("Edit Value Editor"));
        QCOMPARE(edit->editorChoice()->currentText(), QStringLiteral("Text Editor"));
        edit->okPressed();
        QCOMPARE(editorOf(QStringLiteral("roomnumber")), QStringLiteral("Text Editor"));
        // The exact case picks the newer of the two rows.
        selectRow(editors->attributeTable(), QStringLiteral("RoomNumber"));
        editors->removeRow(true);
        QVERIFY(!prefs().attributeEditors.contains(QStringLiteral("roomnumber")));
        // The older roomNumber row is still in the table although the map entry they shared is
        // gone, so one extra row is left.
        QCOMPARE(editors->attributeRows()->rowCount(), rows + 1);

        // Blanks around a name would match no attribute: they are dropped.
        addRow(editors, true, QStringLiteral(" carLicense "), QStringLiteral("Integer Editor"));
        QCOMPARE(editorOf(QStringLiteral("carlicense")), QStringLiteral("Integer Editor"));
        // The row, too, holds the trimmed name, not just the map key.
        QCOMPARE(editors->attributeRows()->rows().first().syntax, QStringLiteral("carLicense"));

        // A syntax row is keyed by its OID.
        addRow(editors, false, QStringLiteral("1.2.3.4"), QStringLiteral("DN Editor"));
        QCOMPARE(prefs().syntaxEditors.value(QStringLiteral("1.2.3.4")).valueEditors, QStringLiteral("DN Editor"));

        // Sorting by a header click, ignoring case.
        editors->attributeTable()->horizontalHeader()->sectionClicked(0);
        QAbstractItemModel *model = editors->attributeTable()->model();
        // Compares each row with the one above it; equal names are allowed, as two rows may differ
        // only in case.
        for (int r = 1; r < model->rowCount(); ++r)
            QVERIFY(model->index(r - 1, 0).data().toString().compare(model->index(r, 0).data().toString(),
                                                                    Qt::CaseInsensitive) <= 0);
    }

    // A custom row that took a built-in row's place, removed: the built-in
    // row edits the attribute again, whether the table still showed it or
    // only the custom row (the window opened again).
    void removingACustomRowBringsTheBuiltInBack()
    {
        // A copy, so it can be compared as a whole after the map entry has been replaced and
        // brought back.
        const EditorDescription builtIn = prefs().attributeEditors.value(QStringLiteral("userpassword"));
        QVERIFY(!builtIn.custom);
        QCOMPARE(builtIn.valueEditors, QStringLiteral("Password Editor"));
        PreferencesDialog *dialog = open(QStringLiteral("createValueEditors"));
        auto *editors = page<ValueEditorsPreferencePage>(dialog);
        const int rows = editors->attributeRows()->rowCount();
        auto *remove = dialog->findChild<QPushButton *>(QStringLiteral("attributeRemove"));
        QVERIFY(remove);
        // Lists the rows for this attribute as name=editor, ignoring case, so that the built-in
        // userpassword and the custom userPassword both count. It captures editors by reference
        // and so follows the page of the dialog opened again below.
        const auto userPasswordRows = [&] {
            QStringList shown;
            for (const EditorDescription &row : editors->attributeRows()->rows())
                if (row.syntax.compare(QLatin1String("userPassword"), Qt::CaseInsensitive) == 0)
                    shown << row.syntax + QLatin1Char('=') + row.valueEditors;
            return shown;
        };

        addRow(editors, true, QStringLiteral("userPassword"), QStringLiteral("Text Editor"));
        QCOMPARE(editorOf(QStringLiteral("userPassword")), QStringLiteral("Text Editor"));
        // Exact case again: this selects the custom userPassword, not the built-in userpassword
        // that is still in the table.
        selectRow(editors->attributeTable(), QStringLiteral("userPassword"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(prefs().attributeEditors.value(QStringLiteral("userpassword")), builtIn);
        QCOMPARE(userPasswordRows(), QStringList{"userpassword=Password Editor"});
        QCOMPARE(editors->attributeRows()->rowCount(), rows);

        addRow(editors, true, QStringLiteral("userPassword"), QStringLiteral("Text Editor"));
        dialog->okButton()->click();
        // The new window builds its rows from the map, which has one entry for the attribute, so
        // only the custom row appears.
        dialog = open(QStringLiteral("createValueEditors"));
        editors = page<ValueEditorsPreferencePage>(dialog);
        // The button found earlier belonged to the closed dialog.
        remove = dialog->findChild<QPushButton *>(QStringLiteral("attributeRemove"));
        QCOMPARE(userPasswordRows(), QStringList{"userPassword=Text Editor"});
        selectRow(editors->attributeTable(), QStringLiteral("userPassword"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(prefs().attributeEditors.value(QStringLiteral("userpassword")), builtIn);
        QCOMPARE(userPasswordRows(), QStringList{"userpassword=Password Editor"});
        // The count matches the start in this case too: the custom row stood in the built-in one's
        // place, and removing it puts the built-in row back.
        QCOMPARE(editors->attributeRows()->rowCount(), rows);
        dialog->okButton()->click();
    }

    // With a session the Add dialog offers its schema's names, and the Table
    // View opens the editor chosen for an attribute from then on.
    void valueEditorReachesTheTableView()
    {
        m_session = openFixtureSession(fixtureRecord(QStringLiteral("preferences"), m_tree->dn()), &m_folder, &m_folder);
        // openFor takes no session, so the dialog gets it from here; cleanup resets the pointer.
        MorrickMainApp::currentSession = m_session;
        m_folder.resize(1000, 600);
        // The check at the end asks whether the cell editor is visible, and a child widget is
        // visible only when its window is shown.
        m_folder.show();
        PreferencesDialog *dialog = PreferencesDialog::openFor(QStringLiteral("createValueEditors"));
        auto *editors = page<ValueEditorsPreferencePage>(dialog);
        editors->addRow(true);
        auto *add = openedDialog<AddValueEditorDialog>();
        // Without a session the same list is empty, as valueEditorRows checks.
        QVERIFY(add->attributeChoice()->count() > 10);
        QCOMPARE(add->attributeChoice()->currentIndex(), 0);
        // MatchFixedString ignores case, so the spelling the server's schema uses does not matter.
        QVERIFY(add->attributeChoice()->findText(QStringLiteral("description"), Qt::MatchFixedString) >= 0);
        add->close();
        addRow(editors, true, QStringLiteral("description"), QStringLiteral("Integer Editor"));
        dialog->okButton()->click();

        // Built by hand in place of a click in the tree; it names the pat entry made in
        // initTestCase.
        DirectoryTreeItem item;
        item.whatItem = QStringLiteral("Attribute");
        item.childDn = QStringLiteral("cn=pat,") + m_tree->dn();
        item.text = QStringLiteral("cn=pat");
        m_session->browser()->showTreeItemInTable(&item, 1);
        // The entry is read by a request, so the table has its rows only after this wait.
        QVERIFY(requestDone(m_session->browser()->entryRequest()));
        EntryTableView *table = m_session->browser()->table();
        QModelIndex cell;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->index(r, 0).data().toString() == QLatin1String("description"))
                cell = table->model()->index(r, 1);
        QVERIFY(cell.isValid());
        // Selects the whole row, because editSelectedValues works on the selection and is given no
        // cell.
        table->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table->editSelectedValues();
        bool integerCell = false;
        // Editors that are hidden count as children as well, so at least one visible one is
        // required.
        for (DialogCellEditor *editor : table->viewport()->findChildren<DialogCellEditor *>())
            integerCell = integerCell || editor->isVisible();
        QVERIFY(integerCell);
    }
};

// These tests show widgets, so they need the main function that creates a QApplication.
QTEST_MAIN(TestPreferencesDialog)
#include "tst_PreferencesDialog.moc"
