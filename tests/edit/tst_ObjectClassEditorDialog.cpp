/*
 * Changes the object classes of entries on a live LDAP server, through the dialog for it and
 * through the table's delete, and checks which attributes are asked for or removed along with a
 * class. The tests add an entry, open a dialog on its rows, move classes between the two lists and
 * submit. submit gives no job while there is nothing to send or a value is missing; otherwise the
 * job ends through the event loop. A successful job deletes the dialog and a refused one leaves it
 * open, after which m_admin reads the stored entry.
 */
#include "browse/DirectoryBrowser.h"
#include "browse/EntryReader.h"
#include "browse/EntryTableValueEditingSupport.h"
#include "browse/MultiEntryModifyJob.h"
#include "edit/AttributeValueTable.h"
#include "edit/ObjectClassEditorDialog.h"
#include "ldap/LdapConnection.h"
#include "schema/SchemaCache.h"
#include "session/SessionLog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EntryCreationCommands.h"
#include "ui/Prompts.h"

#include "EditTestHelpers.h"
#include "FixtureSession.h"
#include "RequestWaits.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

// Lets a QVariant hold an LdapModification. The macro has to stand outside any class or function,
// after the complete type is known.
Q_DECLARE_METATYPE(LdapModification)

class TestObjectClassEditorDialog : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    LdapConnection m_admin;
    std::unique_ptr<TestTree> m_tree;
    QTabWidget m_folder;
    ConnectionSessionTab *m_session = nullptr;
    // Holds the prompts raised during a test; the checks on the refusal text read it, and other
    // tests require it to stay empty.
    QList<PromptRequest> m_asked;

    // Starts without uid, uidNumber, gidNumber and homeDirectory, so adding posixAccount to this
    // entry has something to ask for.
    QString addInetOrgPerson(const QString &cn)
    {
        return m_tree->addPerson(cn, m_tree->dn(),
                                 {LdapAttribute(QStringLiteral("objectClass"),
                                                QStringList{QStringLiteral("organizationalPerson"),
                                                            QStringLiteral("inetOrgPerson")}),
                                  LdapAttribute(QStringLiteral("mail"), QStringLiteral("a@example.org")),
                                  LdapAttribute(QStringLiteral("description"), QStringLiteral("kept"))});
    }

    // A person with the auxiliary posixAccount, whose loginShell and uid
    // only posixAccount allows.
    QString addPosixPerson(const QString &cn)
    {
        // Carries the attributes posixAccount requires and the optional loginShell, so that
        // removing the class has both kinds to take away. description is there to show what must
        // stay.
        return m_tree->addPerson(cn, m_tree->dn(),
                                 {LdapAttribute(QStringLiteral("objectClass"),
                                                QStringList{QStringLiteral("person"), QStringLiteral("posixAccount")}),
                                  LdapAttribute(QStringLiteral("uid"), cn),
                                  LdapAttribute(QStringLiteral("uidNumber"), QStringLiteral("7")),
                                  LdapAttribute(QStringLiteral("gidNumber"), QStringLiteral("7")),
                                  LdapAttribute(QStringLiteral("homeDirectory"), QStringLiteral("/home/") + cn),
                                  LdapAttribute(QStringLiteral("loginShell"), QStringLiteral("/bin/sh")),
                                  LdapAttribute(QStringLiteral("description"), QStringLiteral("kept"))});
    }

    // Reads through the session, giving the dialog rows from the connection it works on; valuesOf
    // goes through m_admin instead and shows what the server stored.
    QList<AttributeRow> rowsOf(const QString &dn) { return EditTestHelpers::rowsOf(m_session, dn); }
    QStringList valuesOf(const QString &dn, const QString &name)
    {
        return EditTestHelpers::valuesOf(m_admin, dn, name);
    }
    static void fill(AttributeValueTable *table, const QString &name, const QString &value)
    {
        QVERIFY(EditTestHelpers::fill(table, name, value));
    }

    static void select(QListWidget *list, const QString &name)
    {
        // moveSelected acts on the selection, so an item still marked from before would move as
        // well.
        list->clearSelection();
        const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        // Also guards the next line: first() on an empty list is undefined.
        QVERIFY2(!items.isEmpty(), qPrintable(name));
        items.first()->setSelected(true);
    }

    // Waits up to ten seconds for the job's signal. The spy is attached after submit has returned,
    // so call this before control goes back to the event loop, or the signal may already have
    // passed.
    static bool finished(MultiEntryModifyJob *job)
    {
        QSignalSpy done(job, &BackgroundJob::finished);
        return done.wait(10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_session = EditTestHelpers::startWritingTest(m_admin, m_tree, m_folder, m_asked, QStringLiteral("test-object-classes"), QStringLiteral("classes"));
        QVERIFY2(m_session, "the slapd fixture did not run");
        // The program's own wiring of the Table View's Delete.
        EntryCreationCommands::install();
    }
    void cleanupTestCase()
    {
        Prompts::setAnswerer({});
        m_tree.reset();
    }
    void init() { m_asked.clear(); }

    void addedClassAsksForItsRequiredAttributes()
    {
        const QString dn = addInetOrgPerson(QStringLiteral("posix"));
        // Created without a parent or a smart owner, because the dialog deletes itself after a
        // successful change. The QPointer turns null at that moment.
        QPointer<ObjectClassEditorDialog> dialog(new ObjectClassEditorDialog(
            nullptr, m_session->session(), m_session->browseContext(), rowsOf(dn), dn));
        dialog->show();
        // The button tells whether a second page is needed: Submit when the change can go out as
        // it is, Next when the chosen classes require attributes the entry lacks.
        QCOMPARE(dialog->actionButton()->text(), QStringLiteral("   Submit   "));
        select(dialog->availableList(), QStringLiteral("posixAccount"));
        dialog->moveSelected(true);
        QCOMPARE(dialog->actionButton()->text(), QStringLiteral("Next >>"));
        // This first call only turns to the page with the required attributes, so it returns no
        // job.
        QVERIFY(!dialog->submit());
        QVERIFY(dialog->onRequiredPage());
        // cn is there already.
        QCOMPARE(EditTestHelpers::rowNames(dialog->requiredTable()), (QStringList{QStringLiteral("gidNumber"), QStringLiteral("homeDirectory"),
                                     QStringLiteral("uid"), QStringLiteral("uidNumber")}));

        // Now on the second page with its rows empty: the call asks for a value and again sends
        // nothing.
        QVERIFY(!dialog->submit());
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked[0].title, QStringLiteral("Error Adding/Removing Object Classes"));
        // Only the start and end of the message are fixed, so the test does not depend on which
        // empty row is met first.
        QVERIFY2(m_asked[0].message.startsWith(QStringLiteral("Attribute:")), qPrintable(m_asked[0].message));
        QVERIFY(m_asked[0].message.endsWith(QStringLiteral(" cannot have null value")));

        fill(dialog->requiredTable(), QStringLiteral("uid"), QStringLiteral("posix"));
        // uidNumber takes an integer. The dialog lets the text through, which makes the refusal
        // come from the server.
        fill(dialog->requiredTable(), QStringLiteral("uidNumber"), QStringLiteral("not a number"));
        fill(dialog->requiredTable(), QStringLiteral("gidNumber"), QStringLiteral("100"));
        fill(dialog->requiredTable(), QStringLiteral("homeDirectory"), QStringLiteral("/home/posix"));
        // The server refuses the value; the dialog stays with its values.
        MultiEntryModifyJob *job = dialog->submit();
        // The null test comes first because finished() attaches a spy to the job.
        QVERIFY(job && finished(job));
        QVERIFY(dialog);
        // An LDAP modify is applied as a whole or not at all, so the refused number keeps the
        // class out too.
        QVERIFY(!valuesOf(dn, QStringLiteral("objectClass")).contains(QStringLiteral("posixAccount")));
        // A second Submit sends each change once.
        fill(dialog->requiredTable(), QStringLiteral("uidNumber"), QStringLiteral("1000"));
        // Only uidNumber was typed again, so success also shows that the other three rows kept
        // their text.
        job = dialog->submit();
        QVERIFY(job && finished(job));
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(valuesOf(dn, QStringLiteral("objectClass")).contains(QStringLiteral("posixAccount")));
        QCOMPARE(valuesOf(dn, QStringLiteral("uidNumber")), QStringList{QStringLiteral("1000")});
    }

    void removedClassTakesOnlyTheAttributesNoOtherClassAllows()
    {
        const QString dn = addPosixPerson(QStringLiteral("remove"));
        QPointer<ObjectClassEditorDialog> dialog(new ObjectClassEditorDialog(
            nullptr, m_session->session(), m_session->browseContext(), rowsOf(dn), dn));
        dialog->show();
        // Nothing changed: nothing is sent and the dialog stays.
        QVERIFY(!dialog->submit());
        QVERIFY(dialog->isVisible());
        select(dialog->selectedList(), QStringLiteral("posixAccount"));
        dialog->moveSelected(false);
        // Looks at the planned changes without sending them, which lets the test move the class
        // back and forth before the real submit.
        const QList<LdapModification> request = dialog->changes().classPageRequest();
        // Without a value the modification deletes the whole attribute; with one it deletes that
        // value alone. The class needs the second form, since the entry's other classes must stay.
        auto deletion = [](const QString &name, const QString &value = QString()) {
            return LdapModification(LdapModification::Delete,
                                    value.isNull() ? LdapAttribute(name) : LdapAttribute(name, value));
        };
        // The class, then its optional attributes, then its required ones
        // (each kind in the schema cache's order); description and cn stay,
        // person allows them.
        QCOMPARE(request, (QList<LdapModification>{
                              deletion(QStringLiteral("objectclass"), QStringLiteral("posixAccount")),
                              deletion(QStringLiteral("loginShell")), deletion(QStringLiteral("gidNumber")),
                              deletion(QStringLiteral("homeDirectory")), deletion(QStringLiteral("uid")),
                              deletion(QStringLiteral("uidNumber"))}));
        // Moved back: neither the class nor the attribute DELETEs are left.
        select(dialog->availableList(), QStringLiteral("posixAccount"));
        // Moving the class back has to cancel its attribute deletions as well, or a later submit
        // would strip an entry that keeps the class.
        dialog->moveSelected(true);
        QVERIFY(dialog->changes().classPageRequest().isEmpty());
        select(dialog->selectedList(), QStringLiteral("posixAccount"));
        dialog->moveSelected(false);
        MultiEntryModifyJob *job = dialog->submit();
        QVERIFY(job && finished(job));
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(!valuesOf(dn, QStringLiteral("objectClass")).contains(QStringLiteral("posixAccount")));
        QVERIFY(valuesOf(dn, QStringLiteral("loginShell")).isEmpty());
        QCOMPARE(valuesOf(dn, QStringLiteral("description")), QStringList{QStringLiteral("kept")});
    }

    // account lists uid by its other name, userid: removing posixAccount,
    // which lists it as uid, must leave it (account requires it).
    void aRemainingClassThatListsAnAliasKeepsTheAttribute()
    {
        const QString dn = QStringLiteral("uid=aliased,") + m_tree->dn();
        // Built by hand because addPerson does not fit: the entry is named by uid and its classes
        // are account and posixAccount.
        LdapEntry entry(dn);
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"),
                                                QStringList{QStringLiteral("account"), QStringLiteral("posixAccount")}));
        // The first element names the pair type, and the braces after it take the same one.
        for (const auto &[name, value] : {std::pair{"uid", "aliased"}, {"cn", "Aliased"}, {"uidNumber", "8"},
                                          {"gidNumber", "8"}, {"homeDirectory", "/home/aliased"},
                                          {"description", "kept"}})
            entry.attributes().insert(LdapAttribute(QString::fromLatin1(name), QString::fromLatin1(value)));
        m_admin.add(entry);
        QPointer<ObjectClassEditorDialog> dialog(new ObjectClassEditorDialog(
            nullptr, m_session->session(), m_session->browseContext(), rowsOf(dn), dn));
        dialog->show();
        select(dialog->selectedList(), QStringLiteral("posixAccount"));
        dialog->moveSelected(false);
        // An alias that was not recognised would show up here as a deletion of uid, the attribute
        // account requires and the entry is named by.
        for (const LdapModification &m : dialog->changes().classPageRequest())
            QVERIFY2(m.attribute().name().compare(QLatin1String("uid"), Qt::CaseInsensitive) != 0,
                     qPrintable(m.attribute().name()));
        // The entry's uid stands for account's userid: nothing is asked.
        QCOMPARE(dialog->actionButton()->text(), QStringLiteral("   Submit   "));
        MultiEntryModifyJob *job = dialog->submit();
        QVERIFY(job && finished(job));
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(m_asked.isEmpty());
        QCOMPARE(valuesOf(dn, QStringLiteral("objectClass")), QStringList{QStringLiteral("account")});
        QCOMPARE(valuesOf(dn, QStringLiteral("uid")), QStringList{QStringLiteral("aliased")});
        QCOMPARE(valuesOf(dn, QStringLiteral("description")), QStringList{QStringLiteral("kept")});
        QVERIFY(valuesOf(dn, QStringLiteral("uidNumber")).isEmpty());
        // cn goes while uid and description stay: account does not allow cn, so nothing keeps it
        // once posixAccount is removed.
        QVERIFY(valuesOf(dn, QStringLiteral("cn")).isEmpty());
    }

    void tableViewDeleteOfAClassGoesThroughThePresetForm()
    {
        const QString dn = addPosixPerson(QStringLiteral("preset"));
        DirectoryBrowser *browser = m_session->browser();
        browser->showEntry(dn);
        // The editing support works on the browser, so the entry has to be loaded there before
        // values are deleted.
        QVERIFY(requestDone(browser->entryRequest()));
        EntryTableValueEditingSupport editing(browser);
        QList<AttributeRow> deleted;
        // Picks two rows: the one objectClass value and the loginShell row. The entry's other
        // class values are passed over by their text.
        for (const AttributeRow &row : rowsOf(dn))
            if ((row.attributeName.compare(QStringLiteral("objectClass"), Qt::CaseInsensitive) == 0 &&
                 row.valueText == QStringLiteral("posixAccount")) ||
                row.attributeName == QStringLiteral("loginShell"))
                deleted << row;
        // Makes sure both rows were found, since a missing one would leave the rest of the test
        // checking something else.
        QCOMPARE(deleted.size(), 2);
        // The loginShell value goes with the whole attribute: no second DELETE of it.
        MultiEntryModifyJob *job = editing.deleteValues(deleted);
        QVERIFY(job && finished(job));
        QVERIFY(m_asked.isEmpty());
        QVERIFY(!valuesOf(dn, QStringLiteral("objectClass")).contains(QStringLiteral("posixAccount")));
        QVERIFY(valuesOf(dn, QStringLiteral("loginShell")).isEmpty());
        // uid was not among the deleted rows. It goes because the removed class takes its
        // attributes with it.
        QVERIFY(valuesOf(dn, QStringLiteral("uid")).isEmpty());
        // Deleting mail as a whole already covers the deletion of one Mail value, names being
        // compared without regard to case, so that extra is dropped. The one for cn is kept: one
        // and one make two.
        QCOMPARE(ObjectClassChanges::withExtra(
                     {LdapModification(LdapModification::Delete, LdapAttribute(QStringLiteral("mail")))},
                     {LdapModification(LdapModification::Delete, LdapAttribute(QStringLiteral("Mail"), QStringLiteral("x"))),
                      LdapModification(LdapModification::Delete, LdapAttribute(QStringLiteral("cn"), QStringLiteral("y")))})
                     .size(),
                 2);
    }
};

QTEST_MAIN(TestObjectClassEditorDialog)
#include "tst_ObjectClassEditorDialog.moc"
