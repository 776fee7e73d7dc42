/*
 * Creates directory entries through the wizard on a live LDAP server, then reads the server to see
 * what was stored. initTestCase connects m_admin, makes the test tree and starts a session tab;
 * the tests open wizards on that tab, move through the screens with goNext, fill the attribute
 * table and call finish. A wizard that succeeds deletes itself, which the tests watch through a
 * QPointer. Prompts raised on the way are gathered in m_asked, which is emptied before each test.
 */
#include "browse/DirectoryBrowser.h"
#include "edit/AttributeValueTable.h"
#include "edit/NewEntryWizard.h"
#include "ldap/LdapConnection.h"
#include "session/SessionLog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EntryCreationCommands.h"
#include "shell/MorrickMainApp.h"
#include "ui/ErrorReporter.h"
#include "ui/Prompts.h"

#include "EditTestHelpers.h"
#include "FixtureSession.h"
#include "LinkClick.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

class TestNewEntryWizard : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Used for the checks, so that what a test reads back is the server's state and not something
    // the session tab or the wizard still holds.
    LdapConnection m_admin;
    // Declared after m_admin because a TestTree is built on that connection: members are destroyed
    // in reverse order, so the tree goes before the connection.
    std::unique_ptr<TestTree> m_tree;
    QTabWidget m_folder;
    // Null until initTestCase has run. Nothing in this class deletes it.
    ConnectionSessionTab *m_session = nullptr;
    // Tests look at m_asked[0] and at the size, so a prompt left from an earlier test would be
    // taken for their own.
    QList<PromptRequest> m_asked;

    // Through the entry point the menus use.
    NewEntryWizard *open(const QString &screen, const QString &parentDn, const QString &templateDn = QString())
    {
        // The wizard returned may delete itself on closing. Callers therefore hold it in a
        // QPointer, or switch off WA_DeleteOnClose before a unique_ptr may own it.
        return EntryCreationCommands::openNewEntryWizard(m_session, screen, parentDn, templateDn);
    }

    // Takes the first row with this name, in any letter case, so for an attribute with several
    // rows the later ones are not seen.
    static QString valueOf(NewEntryWizard *wizard, const QString &name)
    {
        for (const AttributeRow &row : wizard->attributeTable()->rows())
            if (row.attributeName.compare(name, Qt::CaseInsensitive) == 0)
                return row.valueText;
        // QCOMPARE treats a null QString as equal to an empty one, so a missing row looks like an
        // empty row. Compare the result with text that is not empty.
        return QString();
    }

    // A failed QVERIFY2 returns from this helper only: the failure is recorded under the
    // attribute's name and the calling test carries on with its next line.
    static void fill(NewEntryWizard *wizard, const QString &name, const QString &value)
    {
        QVERIFY2(EditTestHelpers::fill(wizard->attributeTable(), name, value), qPrintable(name));
    }
    QStringList valuesOf(const QString &dn, const QString &name)
    {
        return EditTestHelpers::valuesOf(m_admin, dn, name);
    }

private Q_SLOTS:
    // Qt Test runs no test function when a check fails here, so the tests may use m_session
    // without looking for null.
    void initTestCase()
    {
        m_session = EditTestHelpers::startWritingTest(m_admin, m_tree, m_folder, m_asked, QStringLiteral("test-new-entry-wizard"), QStringLiteral("new entry"));
        QVERIFY2(m_session, "the slapd fixture did not run");
    }
    void cleanupTestCase()
    {
        // Detaches the answerer before the members go, so a late prompt cannot reach m_asked while
        // the test object is being torn down.
        Prompts::setAnswerer({});
        m_tree.reset();
    }
    // Qt Test calls this before each test function.
    void init() { m_asked.clear(); }

    void userIsCreatedAndShown()
    {
        // The user screen opens directly on the DN, with no class screen before it.
        QPointer<NewEntryWizard> wizard = open(NewEntryWizard::userScreen(), m_tree->dn());
        QCOMPARE(wizard->screen(), NewEntryWizard::Screen::Dn);
        QCOMPARE(wizard->titleLabel()->text(), QStringLiteral("Create User"));
        QVERIFY(wizard->descriptionLabel()->text().contains(QStringLiteral("uid=jdoe+cn=manager")));
        wizard->rdnNameCombo(0)->setEditText(QStringLiteral("cn"));
        wizard->rdnValueField(0)->setText(QStringLiteral("Jane Doe"));
        // The preview is the RDN, a comma and the parent, and it follows the fields before Next is
        // pressed.
        QCOMPARE(wizard->dnPreview()->text(), QStringLiteral("cn=Jane Doe,") + m_tree->dn());
        wizard->goNext();
        QCOMPARE(wizard->screen(), NewEntryWizard::Screen::Attributes);
        // goNext carried the RDN value into the table, so cn needs no typing and only the other
        // rows are filled below.
        QCOMPARE(valueOf(wizard, QStringLiteral("cn")), QStringLiteral("Jane Doe"));
        fill(wizard, QStringLiteral("sn"), QStringLiteral("Doe"));
        fill(wizard, QStringLiteral("userPassword"), QStringLiteral("secret"));
        // True means that the request was accepted for sending, not that the entry exists: the
        // server's answer comes later, through the event loop.
        QVERIFY(wizard->finish());
        const QString dn = QStringLiteral("cn=Jane Doe,") + m_tree->dn();
        // Runs the event loop until the wizard has deleted itself, at most ten seconds. Reading
        // the server before that would race with the add.
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), 10000);
        QVERIFY(valuesOf(dn, QStringLiteral("objectClass")).contains(QStringLiteral("inetOrgPerson")));
        // Creating the entry also moves the session's browser to it.
        QCOMPARE(m_session->browser()->currentDn(), dn);
        QVERIFY(m_asked.isEmpty());
    }

    void fileMenuCommandsOpenTheWizardOnTheCurrentSession()
    {
        // The commands are looked up by id and act on currentSession, so both have to be set up
        // before the loop asks whether they are available.
        EntryCreationCommands::install();
        MorrickMainApp::currentSession = m_session;
        // Each command id is paired with the screen its wizard must open on: users and groups
        // start at the DN, an entry from scratch at the classes, the general wizard at the
        // selection.
        const std::pair<const char *, NewEntryWizard::Screen> commands[] = {
            {"NewUserAction", NewEntryWizard::Screen::Dn},
            {"NewGroupAction", NewEntryWizard::Screen::Dn},
            {"NewEntryFromScratchAction", NewEntryWizard::Screen::ObjectClasses},
            {"NewEntryWizardAction", NewEntryWizard::Screen::Selection},
        };
        for (const auto &[id, screen] : commands) {
            QVERIFY(MorrickMainApp::isCommandAvailable(QLatin1String(id)));
            MorrickMainApp::runCommand(QLatin1String(id));
            // This list hides the open() helper inside the loop.
            QList<NewEntryWizard *> open;
            // runCommand hands no wizard back, so it is looked for among the top-level windows.
            // The visibility test leaves out a wizard that is closed but not yet deleted.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *wizard = qobject_cast<NewEntryWizard *>(w); wizard && wizard->isVisible())
                    open << wizard;
            QCOMPARE(open.size(), 1);
            QCOMPARE(open.first()->screen(), screen);
            open.first()->closeWizard();
            // Lets pending events run, so the closed wizard is dealt with before the next
            // command's wizards are counted.
            QTest::qWait(0);
        }
        // currentSession is static and outlives this test, so it is put back to null for the tests
        // that follow.
        MorrickMainApp::currentSession = nullptr;
    }

    void groupIsCreated()
    {
        QPointer<NewEntryWizard> wizard = open(NewEntryWizard::groupScreen(), m_tree->dn());
        QCOMPARE(wizard->screen(), NewEntryWizard::Screen::Dn);
        wizard->rdnNameCombo(0)->setEditText(QStringLiteral("cn"));
        wizard->rdnValueField(0)->setText(QStringLiteral("admins"));
        wizard->goNext();
        // uniqueMember takes a DN, and the root DN is one at hand. The same text must come back as
        // the only value.
        fill(wizard, QStringLiteral("uniqueMember"), s.rootDn);
        QVERIFY(wizard->finish());
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), 10000);
        QCOMPARE(valuesOf(QStringLiteral("cn=admins,") + m_tree->dn(), QStringLiteral("uniqueMember")),
                 QStringList{s.rootDn});
    }

    // The copy takes the template's values but not its password hashes,
    // which the table would show masked: they start empty.
    void entryLikeAnExistingOneIsACopy()
    {
        // Two password values on the template tell "emptied" from "copied": copied values would
        // give two rows with text, where one empty row is wanted.
        const QString original = m_tree->addPerson(
            QStringLiteral("original"), m_tree->dn(),
            {LdapAttribute(QStringLiteral("description"), QStringLiteral("kept")),
             LdapAttribute(QStringLiteral("userPassword"),
                           QStringList{QStringLiteral("{SSHA}b3JpZ2luYWwtaGFzaA=="), QStringLiteral("{MD5}c2Vjb25k")})});
        QPointer<NewEntryWizard> wizard = open(NewEntryWizard::existingScreen(), m_tree->dn(), original);
        // The template is read on a worker, Next disabled meanwhile.
        QTRY_COMPARE(wizard->screen(), NewEntryWizard::Screen::Dn);
        // The proposed name is "copy of " and the template's cn. The parent stays the same, so
        // without a new name the copy would collide with its original.
        QCOMPARE(wizard->rdnValueField(0)->text(), QStringLiteral("copy of original"));
        QCOMPARE(wizard->parentCombo()->currentText(), m_tree->dn());
        wizard->goNext();
        QCOMPARE(valueOf(wizard, QStringLiteral("description")), QStringLiteral("kept"));
        int passwordRows = 0;
        for (const AttributeRow &row : wizard->attributeTable()->rows())
            if (row.attributeName.compare(QLatin1String("userPassword"), Qt::CaseInsensitive) == 0) {
                // Counted because the checks in this loop would pass unnoticed if the table had no
                // userPassword row.
                ++passwordRows;
                QVERIFY(row.valueText.isEmpty());
                // Checked beside the text, because a row could show nothing and still carry a
                // value object.
                QVERIFY(!row.valueObject);
            }
        QCOMPARE(passwordRows, 1);
        QVERIFY(wizard->finish());
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), 10000);
        const QString copy = QStringLiteral("cn=copy of original,") + m_tree->dn();
        QCOMPARE(valuesOf(copy, QStringLiteral("description")), QStringList{QStringLiteral("kept")});
        // Only the RDN attribute gets the new name; sn keeps the template's value.
        QCOMPARE(valuesOf(copy, QStringLiteral("sn")), QStringList{QStringLiteral("original")});
        // The empty password row was left out of the add request.
        QCOMPARE(valuesOf(copy, QStringLiteral("userPassword")), QStringList());
        QCOMPARE(valuesOf(original, QStringLiteral("userPassword")).size(), 2);
    }

    void entryFromScratchThroughTheClassScreen()
    {
        QPointer<NewEntryWizard> wizard = open(NewEntryWizard::selectionScreen(), m_tree->dn());
        QCOMPARE(wizard->screen(), NewEntryWizard::Screen::Selection);
        // Selection is the first screen here, so there is nothing to go back to.
        QVERIFY(!wizard->backButton()->isEnabled());
        // The description asks for Next once a choice has been made.
        wizard->choiceButton(NewEntryWizard::Choice::Scratch)->click();
        QCOMPARE(wizard->descriptionLabel()->text(), QStringLiteral("Please click Next to continue"));
        wizard->goNext();
        QCOMPARE(wizard->screen(), NewEntryWizard::Screen::ObjectClasses);
        // The classes of the entry shown are offered first; "top" always stays.
        wizard->selectedClassList()->selectAll();
        // False takes the marked classes out of the entry, true puts marked ones in. All were
        // marked, so the single class left is the one that cannot be removed.
        wizard->moveClasses(false);
        QCOMPARE(wizard->selectedClassList()->count(), 1);
        // An exact match keeps out classes whose names merely contain this one, and the count of
        // one also shows that the class is not listed twice.
        const QList<QListWidgetItem *> found =
            wizard->availableClassList()->findItems(QStringLiteral("organizationalUnit"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        found.first()->setSelected(true);
        wizard->moveClasses(true);
        QVERIFY(!wizard->selectedClassList()->findItems(QStringLiteral("organizationalUnit"), Qt::MatchExactly).isEmpty());
        wizard->goNext();
        QCOMPARE(wizard->screen(), NewEntryWizard::Screen::Dn);
        // organizationalUnit requires ou, and the RDN supplies it, so finish succeeds below with
        // no row filled by hand.
        wizard->rdnNameCombo(0)->setEditText(QStringLiteral("ou"));
        wizard->rdnValueField(0)->setText(QStringLiteral("scratch"));
        wizard->goNext();
        // organizationalUnit allows a userPassword but does not require one:
        // the row is there, not red, and may stay empty.
        bool passwordRow = false;
        for (const AttributeRow &row : wizard->attributeTable()->rows())
            if (row.attributeName.compare(QLatin1String("userPassword"), Qt::CaseInsensitive) == 0) {
                passwordRow = true;
                QVERIFY(!row.required);
            }
        // Without this flag the loop would also pass on a table that has no userPassword row.
        QVERIFY(passwordRow);
        QVERIFY(!wizard->attributeTable()->redNames().contains(QStringLiteral("userPassword")));
        QVERIFY(wizard->finish());
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), 10000);
        QVERIFY(m_asked.isEmpty());
        QVERIFY(valuesOf(QStringLiteral("ou=scratch,") + m_tree->dn(), QStringLiteral("objectClass"))
                    .contains(QStringLiteral("organizationalUnit")));
        QCOMPARE(valuesOf(QStringLiteral("ou=scratch,") + m_tree->dn(), QStringLiteral("userPassword")), QStringList());
    }

    // The checks come in a fixed order: the number of RDN rows, then the RDN value, then the
    // parent. The wizard is opened without a parent so that the last one can fail.
    void dnScreenChecksRowsRdnThenParent()
    {
        std::unique_ptr<NewEntryWizard> wizard(open(NewEntryWizard::userScreen(), QString()));
        // The unique_ptr owns this wizard. If it also deleted itself on closing, it would be
        // deleted twice.
        wizard->setAttribute(Qt::WA_DeleteOnClose, false);
        // The screen starts with one row. Nine clicks, each on the Add link of the row that is
        // last at the time (index i - 1), make ten.
        for (int i = 1; i < NewEntryWizard::kMaxRdnRows; ++i)
            QVERIFY(LinkClick::click(wizard.get(), QStringLiteral("Add"), i - 1));
        QCOMPARE(wizard->rdnRowCount(), 10);
        QVERIFY(m_asked.isEmpty());
        // Index 9 is the tenth row's link. The click itself works, but it brings a prompt instead
        // of an eleventh row.
        QVERIFY(LinkClick::click(wizard.get(), QStringLiteral("Add"), 9));
        QCOMPARE(wizard->rdnRowCount(), 10);
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked[0].title, QStringLiteral("Exceeded maximum RDN allowed depth"));
        QCOMPARE(m_asked[0].message, QStringLiteral("Maximum RDN allowed depth is: 10"));
        // Going from the last row down keeps the remaining indexes valid and leaves row 0.
        for (int i = 9; i > 0; --i)
            QVERIFY(LinkClick::click(wizard.get(), QStringLiteral("Remove"), i));
        // RDN value and parent are both empty now, and the RDN is asked for first.
        wizard->goNext();
        QCOMPARE(wizard->descriptionLabel()->text(), QStringLiteral("Please provide value for RDN"));
        wizard->rdnValueField(0)->setText(QStringLiteral("x"));
        wizard->goNext();
        QCOMPARE(wizard->descriptionLabel()->text(), QStringLiteral("Please provide value for parent"));
        QCOMPARE(wizard->screen(), NewEntryWizard::Screen::Dn);
        // Two rows make one multi-valued RDN.
        QVERIFY(LinkClick::click(wizard.get(), QStringLiteral("Add"), 0));
        wizard->rdnNameCombo(1)->setEditText(QStringLiteral("sn"));
        wizard->rdnValueField(1)->setText(QStringLiteral("y"));
        wizard->parentCombo()->setEditText(QStringLiteral("o=p"));
        // The first row's cn was not typed in this test: it is what the user screen offers. Rows
        // are joined with a plus sign and the parent follows a comma.
        QCOMPARE(wizard->dnText(), QStringLiteral("cn=x+sn=y,o=p"));
    }

    void numberedSeriesOfThirtyKeepsCommasInOneRdn()
    {
        // A parent of its own, so that countBelow counts the series and nothing else.
        const QString parent = m_tree->addOu(QStringLiteral("series"), m_tree->dn());
        QPointer<NewEntryWizard> wizard = open(NewEntryWizard::userScreen(), parent);
        wizard->rdnNameCombo(0)->setEditText(QStringLiteral("cn"));
        // The comma belongs to the value. Unescaped in the DN it would end the RDN after "Smith".
        wizard->rdnValueField(0)->setText(QStringLiteral("Smith, John"));
        QVERIFY(LinkClick::click(wizard, QStringLiteral("Create Multiple Entries like This Entry")));
        wizard->countCombo()->setCurrentText(QStringLiteral("30"));
        wizard->prefixField()->setText(QStringLiteral("user"));
        wizard->goNext();
        QCOMPARE(wizard->entryCount(), 30);
        fill(wizard, QStringLiteral("sn"), QStringLiteral("Smith"));
        fill(wizard, QStringLiteral("userPassword"), QStringLiteral("pw"));
        QVERIFY(wizard->finish());
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), 20000);
        QCOMPARE(EditTestHelpers::countBelow(m_admin, parent), 30);
        // The DN carries the comma as backslash and comma, while the stored cn has no backslash.
        // This entry has the plain name, without prefix or number.
        QCOMPARE(valuesOf(QStringLiteral("cn=Smith\\, John,") + parent, QStringLiteral("cn")),
                 QStringList{QStringLiteral("Smith, John")});
        // The number stands between prefix and name. The plain entry takes the first place in the
        // series, so 29 is the last number of thirty.
        QCOMPARE(valuesOf(QStringLiteral("cn=user29Smith\\, John,") + parent, QStringLiteral("cn")),
                 QStringList{QStringLiteral("user29Smith, John")});
    }

    void missingRequiredValuesSendNothing()
    {
        std::unique_ptr<NewEntryWizard> wizard(open(NewEntryWizard::userScreen(), m_tree->dn()));
        wizard->setAttribute(Qt::WA_DeleteOnClose, false);
        wizard->rdnNameCombo(0)->setEditText(QStringLiteral("cn"));
        wizard->rdnValueField(0)->setText(QStringLiteral("incomplete"));
        wizard->goNext();
        // The missing value is found before anything is sent, so the server can be looked at below
        // without waiting.
        QVERIFY(!wizard->finish());
        QCOMPARE(m_asked.size(), 1);
        // cn came from the RDN, which leaves sn as the value to ask for.
        QCOMPARE(m_asked[0].title, QStringLiteral("Ldap Error"));
        QVERIFY2(m_asked[0].message.contains(QStringLiteral(" Please provide the value for attribute:sn")),
                 qPrintable(m_asked[0].message));
        // person only allows a password.
        QVERIFY2(!m_asked[0].message.contains(QStringLiteral("userPassword")), qPrintable(m_asked[0].message));
        QVERIFY(!TestTree::exists(m_admin, QStringLiteral("cn=incomplete,") + m_tree->dn()));
        QCOMPARE(wizard->screen(), NewEntryWizard::Screen::Attributes);
    }

    void existingNameKeepsTheWizardAndTheTypedRows()
    {
        const QString parent = m_tree->addOu(QStringLiteral("exists"), m_tree->dn());
        // Occupies the name that the first entry of the series will ask for.
        m_tree->addPerson(QStringLiteral("taken"), parent);
        QPointer<NewEntryWizard> wizard = open(NewEntryWizard::userScreen(), parent);
        wizard->rdnNameCombo(0)->setEditText(QStringLiteral("cn"));
        wizard->rdnValueField(0)->setText(QStringLiteral("taken"));
        QVERIFY(LinkClick::click(wizard, QStringLiteral("Create Multiple Entries like This Entry")));
        wizard->countCombo()->setCurrentText(QStringLiteral("3"));
        wizard->prefixField()->setText(QStringLiteral("n"));
        wizard->goNext();
        fill(wizard, QStringLiteral("sn"), QStringLiteral("S"));
        fill(wizard, QStringLiteral("userPassword"), QStringLiteral("pw"));
        fill(wizard, QStringLiteral("description"), QStringLiteral("typed"));
        // The clash is known only to the server, so finish still returns true and the error
        // arrives as a prompt afterwards.
        QVERIFY(wizard->finish());
        QTRY_VERIFY_WITH_TIMEOUT(!m_asked.isEmpty(), 10000);
        QCOMPARE(m_asked[0].title, ErrorReporter::entryErrorTitle());
        QCOMPARE(m_asked[0].message, ErrorReporter::entryExistsMessage());
        QVERIFY(wizard);
        QCOMPARE(wizard->screen(), NewEntryWizard::Screen::Attributes);
        // The series was built from copies: the rows are as typed.
        QCOMPARE(valueOf(wizard, QStringLiteral("cn")), QStringLiteral("taken"));
        // Just the person added above: no other entry of the series was created after the first
        // one failed.
        QCOMPARE(EditTestHelpers::countBelow(m_admin, parent), 1);
        // Back to the DN, another name, and Next: the values typed are
        // still there, the RDN's own is the new one.
        QTest::mouseClick(wizard->backButton(), Qt::LeftButton);
        QCOMPARE(wizard->screen(), NewEntryWizard::Screen::Dn);
        wizard->rdnValueField(0)->setText(QStringLiteral("free"));
        QVERIFY(LinkClick::click(wizard, QStringLiteral("Remove"), -1));
        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        QCOMPARE(wizard->screen(), NewEntryWizard::Screen::Attributes);
        QCOMPARE(valueOf(wizard, QStringLiteral("cn")), QStringLiteral("free"));
        QCOMPARE(valueOf(wizard, QStringLiteral("sn")), QStringLiteral("S"));
        QCOMPARE(valueOf(wizard, QStringLiteral("description")), QStringLiteral("typed"));
        QVERIFY(wizard->finish());
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), 10000);
        const QString free = QStringLiteral("cn=free,") + parent;
        QCOMPARE(valuesOf(free, QStringLiteral("cn")), QStringList{QStringLiteral("free")});
        QCOMPARE(valuesOf(free, QStringLiteral("sn")), QStringList{QStringLiteral("S")});
        QCOMPARE(valuesOf(free, QStringLiteral("description")), QStringList{QStringLiteral("typed")});
        // Checked by number and not by text, which holds whether the server keeps the password as
        // typed or as a hash.
        QCOMPARE(valuesOf(free, QStringLiteral("userPassword")).size(), 1);
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestNewEntryWizard)
#include "tst_NewEntryWizard.moc"
