/*
 * Drives AddAttributesDialog against a live slapd fixture and checks the outcome on the server as
 * well as in the dialog. Setup binds one admin connection, makes a subtree and opens a session
 * tab; each test then adds its own person entry and opens a dialog on it. Values go in through the
 * dialog's value table, submitted changes are read back over the admin connection, and a callback
 * records the DNs to be reloaded. Prompts are answered by code and collected in one list, which is
 * emptied before each test.
 */
#include "edit/AddAttributesDialog.h"
#include "edit/AttributeValueTable.h"
#include "browse/EntryReader.h"
#include "ldap/LdapConnection.h"
#include "session/SessionLog.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/Prompts.h"

#include "EditTestHelpers.h"
#include "FixtureSession.h"
#include "LinkClick.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// One instance serves all the tests, so connection, subtree and session are shared. The entries
// are not: nothing is deleted between tests, so each test needs an entry name of its own under
// m_tree.
class TestAddAttributesDialog : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    LdapConnection m_admin;
    // Built on m_admin and reset in cleanupTestCase, while that connection still exists.
    std::unique_ptr<TestTree> m_tree;
    QTabWidget m_folder;
    ConnectionSessionTab *m_session = nullptr;
    // Filled by the prompt answerer, which holds a reference to this list.
    QList<PromptRequest> m_asked;

    // Reads the entry's rows first and hands them over, so the dialog starts from the entry as it
    // is at this call. The callback keeps the reloaded pointer, so the caller's list must outlive
    // the dialog; declaring the list first gives that order.
    AddAttributesDialog *open(const QString &dn, QStringList *reloaded)
    {
        auto *dialog = new AddAttributesDialog(nullptr, m_session->session(), m_session->browseContext(), EditTestHelpers::rowsOf(m_session, dn),
                                               dn, [reloaded](const QString &d) { *reloaded << d; });
        dialog->show();
        return dialog;
    }

    QStringList valuesOf(const QString &dn, const QString &name)
    {
        return EditTestHelpers::valuesOf(m_admin, dn, name);
    }
    static QStringList valueNames(AddAttributesDialog *dialog) { return EditTestHelpers::rowNames(dialog->valueTable()); }
    static void fill(AttributeValueTable *table, const QString &name, const QString &value)
    {
        // QVERIFY returns from this helper only: a missing row marks the test as failed, but the
        // calling test runs on.
        QVERIFY(EditTestHelpers::fill(table, name, value));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_session = EditTestHelpers::startWritingTest(m_admin, m_tree, m_folder, m_asked, QStringLiteral("test-add-attributes"), QStringLiteral("attributes"));
        // A failure here makes Qt Test skip the test functions, so they can use m_session without
        // a null check.
        QVERIFY2(m_session, "the slapd fixture did not run");
    }
    void cleanupTestCase()
    {
        // Must go before the members do, because the answerer writes to m_asked through a
        // reference.
        Prompts::setAnswerer({});
        m_tree.reset();
    }
    void init() { m_asked.clear(); }

    void allowedAttributeIsAddedDirectly()
    {
        const QString dn = m_tree->addPerson(QStringLiteral("allowed"), m_tree->dn());
        QStringList reloaded;
        QPointer<AddAttributesDialog> dialog = open(dn, &reloaded);
        QVERIFY(!dialog->nextButton()->isEnabled());
        dialog->chooseNames({QStringLiteral("description")});
        QVERIFY(dialog->nextButton()->isEnabled());
        dialog->goNext();
        // A person may hold description already, so there is no class to confirm and Next skips
        // the Confirm page.
        QCOMPARE(dialog->page(), AddAttributesDialog::Page::Values);
        QCOMPARE(valueNames(dialog), QStringList{QStringLiteral("description")});
        fill(dialog->valueTable(), QStringLiteral("description"), QStringLiteral("new"));
        QVERIFY(dialog->submit());
        // After a successful submit the dialog deletes itself. The QPointer turns null once that
        // has happened, and QTRY_VERIFY runs the event loop meanwhile.
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(valuesOf(dn, QStringLiteral("description")), QStringList{QStringLiteral("new")});
        // Compares the whole list, so a second reload of the same entry would fail too.
        QCOMPARE(reloaded, QStringList{dn});
    }

    void unallowedAttributeBringsItsClassFirst()
    {
        const QString dn = m_tree->addPerson(QStringLiteral("unallowed"), m_tree->dn());
        QStringList reloaded;
        QPointer<AddAttributesDialog> dialog = open(dn, &reloaded);
        dialog->chooseNames({QStringLiteral("loginShell"), QStringLiteral("description")});
        dialog->goNext();
        QCOMPARE(dialog->page(), AddAttributesDialog::Page::Confirm);
        // Two names were chosen but only loginShell needs a new class, hence one row: the
        // attribute in column 0, its class in column 1.
        QCOMPARE(dialog->classTable()->rowCount(), 1);
        QCOMPARE(dialog->classTable()->item(0, 0)->text(), QStringLiteral("loginShell"));
        QCOMPARE(dialog->classTable()->item(0, 1)->text(), QStringLiteral("posixAccount"));
        // posixAccount's cn is on the entry already: no row, no second value.
        QCOMPARE(valueNames(dialog), (QStringList{QStringLiteral("description"), QStringLiteral("gidNumber"),
                                                  QStringLiteral("homeDirectory"), QStringLiteral("loginShell"),
                                                  QStringLiteral("uid"), QStringLiteral("uidNumber")}));
        // Four of the six rows get a value; description and loginShell stay empty so that the
        // first submit is refused.
        fill(dialog->valueTable(), QStringLiteral("uid"), QStringLiteral("u"));
        fill(dialog->valueTable(), QStringLiteral("uidNumber"), QStringLiteral("1"));
        fill(dialog->valueTable(), QStringLiteral("gidNumber"), QStringLiteral("1"));
        fill(dialog->valueTable(), QStringLiteral("homeDirectory"), QStringLiteral("/home/u"));
        QVERIFY(!dialog->submit());
        // Both empty attributes are named in a single prompt, not in one prompt each.
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked[0].title, QStringLiteral("Ldap Error"));
        QVERIFY2(m_asked[0].message.contains(QStringLiteral(" Please provide the value for attribute:description")),
                 qPrintable(m_asked[0].message));
        QVERIFY2(m_asked[0].message.contains(QStringLiteral(" Please provide the value for attribute:loginShell")),
                 qPrintable(m_asked[0].message));
        // Asks the server, not the dialog: the refused submit must not have written even the
        // class.
        QVERIFY(!valuesOf(dn, QStringLiteral("objectClass")).contains(QStringLiteral("posixAccount")));
        fill(dialog->valueTable(), QStringLiteral("loginShell"), QStringLiteral("/bin/sh"));
        fill(dialog->valueTable(), QStringLiteral("description"), QStringLiteral("d"));
        const QList<LdapModification> request = dialog->buildModifications();
        // The class leads the list of changes, ahead of the attributes that depend on it.
        QCOMPARE(request.first(), LdapModification(LdapModification::Add, LdapAttribute(QStringLiteral("objectclass"),
                                                                                      QStringLiteral("posixAccount"))));
        QVERIFY(dialog->submit());
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(valuesOf(dn, QStringLiteral("objectClass")).contains(QStringLiteral("posixAccount")));
        QCOMPARE(valuesOf(dn, QStringLiteral("loginShell")), QStringList{QStringLiteral("/bin/sh")});
    }

    // The available filter finds a name typed as the schema spells it, in
    // any case; the New list's filter too.
    void filtersIgnoreCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("as spelt") << "roomNumber" << "roomNumber";
        // The start of a name is enough: ROOMN matches the first five letters of roomNumber.
        QTest::newRow("capitals") << "ROOMN" << "roomNumber";
        QTest::newRow("mixed") << "Cn" << "cn";
        QTest::newRow("small") << "cn" << "cn";
    }
    void filtersIgnoreCase()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        // The function runs once per data row and earlier entries are still in the subtree, so the
        // row's tag makes the name unique, as in "filter capitals".
        const QString dn = m_tree->addPerson(QStringLiteral("filter ") + QString::fromLatin1(QTest::currentDataTag()),
                                             m_tree->dn());
        QStringList reloaded;
        // The unique_ptr owns this dialog, so deletion on close is switched off next; otherwise
        // closing it could lead to a second delete.
        std::unique_ptr<AddAttributesDialog> dialog(open(dn, &reloaded));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        const QList<QLineEdit *> filters = dialog->findChildren<QLineEdit *>();
        // The indexes below rely on the order of the two fields: 0 filters the available names, 1
        // the New list.
        QCOMPARE(filters.size(), 2);
        QTest::keyClicks(filters.at(0), typed);
        QVERIFY2(!dialog->availableList()->findItems(found, Qt::MatchExactly).isEmpty(), qPrintable(typed));
        // An unfiltered list would contain the name as well, so every name left must also begin
        // with the typed text.
        for (int i = 0; i < dialog->availableList()->count(); ++i)
            QVERIFY(dialog->availableList()->item(i)->text().startsWith(typed, Qt::CaseInsensitive));
        dialog->chooseNames({found, QStringLiteral("description")});
        QTest::keyClicks(filters.at(1), typed);
        // Two names were chosen, so a count of one shows that the filter hid description: typing
        // Cn leaves just cn.
        QCOMPARE(dialog->newList()->count(), 1);
        QCOMPARE(dialog->newList()->item(0)->text(), found);
    }

    // Another class in a drop-down changes which rows are asked for; the
    // values typed so far stay.
    void anotherClassKeepsTheTypedValues()
    {
        const QString dn = m_tree->addPerson(QStringLiteral("classes"), m_tree->dn());
        QStringList reloaded;
        std::unique_ptr<AddAttributesDialog> dialog(open(dn, &reloaded));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->chooseNames({QStringLiteral("uid"), QStringLiteral("description")});
        dialog->goNext();
        QCOMPARE(dialog->page(), AddAttributesDialog::Page::Confirm);
        QCOMPARE(dialog->classTable()->rowCount(), 1);
        auto *combo = qobject_cast<QComboBox *>(dialog->classTable()->cellWidget(0, 1));
        QVERIFY(combo);
        // With a single class the Down key below would have nothing to move to.
        QVERIFY(combo->count() > 1);
        fill(dialog->valueTable(), QStringLiteral("uid"), QStringLiteral("typed uid"));
        fill(dialog->valueTable(), QStringLiteral("description"), QStringLiteral("typed description"));
        // The cell's item carries the chosen class as text along with the combo box, so a changed
        // text shows that the table followed the key.
        const QString before = dialog->classTable()->item(0, 1)->text();
        QTest::keyClick(combo, Qt::Key_Down);
        QVERIFY(dialog->classTable()->item(0, 1)->text() != before);
        // Collects the values of every row with this name, so comparing with a one-item list also
        // catches a duplicate row after the class change.
        const auto valueOf = [&dialog](const QString &name) {
            QStringList values;
            for (const AttributeRow &row : dialog->valueTable()->rows())
                if (row.attributeName.compare(name, Qt::CaseInsensitive) == 0)
                    values << row.valueText;
            return values;
        };
        QCOMPARE(valueOf(QStringLiteral("uid")), QStringList{QStringLiteral("typed uid")});
        QCOMPARE(valueOf(QStringLiteral("description")), QStringList{QStringLiteral("typed description")});
    }

    void removeLinkAndBackKeepTheChoice()
    {
        const QString dn = m_tree->addPerson(QStringLiteral("back"), m_tree->dn());
        QStringList reloaded;
        std::unique_ptr<AddAttributesDialog> dialog(open(dn, &reloaded));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->chooseNames({QStringLiteral("loginShell"), QStringLiteral("description")});
        dialog->goNext();
        dialog->goBack();
        QCOMPARE(dialog->page(), AddAttributesDialog::Page::Chooser);
        QCOMPARE(dialog->newList()->count(), 2);
        dialog->goNext();
        // Removing the row drops loginShell from the choice. The table goes from one row to none,
        // yet the page stays on Confirm and description remains chosen.
        QVERIFY(LinkClick::click(dialog->classTable(), QStringLiteral("Remove")));
        QCOMPARE(dialog->page(), AddAttributesDialog::Page::Confirm);
        QCOMPARE(dialog->classTable()->rowCount(), 0);
        QCOMPARE(dialog->chosenNames(), QStringList{QStringLiteral("description")});
    }
};

// QTEST_MAIN creates the QApplication before the test object, which the QTabWidget member needs.
QTEST_MAIN(TestAddAttributesDialog)
#include "tst_AddAttributesDialog.moc"
