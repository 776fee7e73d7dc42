/*
 * Drives the small confirmation, tip, name conflict, password and rebind dialogs and checks the
 * code each one answers with and what it leaves behind. Most tests queue one user step, let the
 * dialog run its own event loop and then look at the returned code, the preferences, the
 * connection record or the LDAP connection. Where a dialog would open a prompt, an answerer
 * installed in Prompts replies instead; it is shared by the whole process, so a test that sets one
 * takes it out again. The rebind test also needs the shared LDAP test server to be running.
 */
#include "connections/ConnectionDO.h"
#include "connections/Preferences.h"
#include "ldap/LdapConnection.h"
#include "browse/DeleteMoveConfirmDialog.h"
#include "ui/DialogCode.h"
#include "ui/DnConflictDialog.h"
#include "ldap/LdapDn.h"
#include "transfer/LdifImportTipDialog.h"
#include "ui/OverwriteConfirmDialog.h"
#include "connections/PasswordPromptDialog.h"
#include "ui/Prompts.h"
#include "connections/RebindDialog.h"
#include "connections/SslPortTipDialog.h"

#include "RootConnection.h"
#include "TestServer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Runs the dialog's own event loop with one step queued into it, as a user
// would act once the dialog is up.
int runWith(CodeDialog &dialog, const std::function<void()> &step)
{
    // The step must be queued before exec(), which blocks until the dialog closes. With a delay of
    // 0 it runs once the dialog's loop starts turning. The dialog is the timer's context object,
    // so the step is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, step);
    return dialog.exec();
}

// Compares the whole text, so "Cancel" does not find "Cancel Copy". The callers click the result
// at once, so a label in a test row has to match the button's text to the letter.
QPushButton *buttonLabelled(CodeDialog &dialog, const QString &label)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == label)
            return b;
    return nullptr;
}

// Builds the dialog for a row's kind. A kind that matches none of the names falls through to the
// conflict dialog, so a new kind needs its own branch above that.
std::unique_ptr<CodeDialog> makeDialog(const QString &kind, Preferences &preferences)
{
    if (kind == QLatin1String("overwrite"))
        return std::make_unique<OverwriteConfirmDialog>(nullptr);
    if (kind == QLatin1String("ssl"))
        return std::make_unique<SslPortTipDialog>(nullptr, preferences);
    if (kind == QLatin1String("ldif"))
        return std::make_unique<LdifImportTipDialog>(nullptr, preferences);
    if (kind == QLatin1String("deleteMove"))
        return std::make_unique<DeleteMoveConfirmDialog>(nullptr, preferences, DeleteMoveConfirmDialog::deleteMessage());
    // The label passed here is the one the "conflict third button" row looks for, so the two must
    // change together.
    auto conflict = std::make_unique<DnConflictDialog>(nullptr, QStringLiteral("Cancel Copy"));
    conflict->setConflict(QStringLiteral("cn=x,o=y"));
    return conflict;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot of the same name then runs once per row, reading the columns by name with QFETCH. The
// values in a row must follow the order and types of the addColumn calls.
class TestCommonDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttonCodes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button"); // "" = the close box
        QTest::addColumn<int>("code");
        // One row for each kind of dialog: closing the window must count as Cancel, whatever the
        // buttons are called.
        for (const char *kind : {"overwrite", "ssl", "ldif", "deleteMove", "conflict"})
            QTest::addRow("%s close box", kind) << kind << "" << int(DialogCode::Cancel);
        // From here on the codes are written as plain numbers, not enum names, so a change to a
        // code fails the test even when the enum changes along with it.
        QTest::newRow("overwrite yes") << "overwrite" << "Yes" << 9998;
        QTest::newRow("overwrite no") << "overwrite" << "No" << 9996;
        QTest::newRow("overwrite yes to all") << "overwrite" << "Yes To All" << 9997;
        QTest::newRow("overwrite no to all") << "overwrite" << "No To All" << 9995;
        QTest::newRow("overwrite cancel") << "overwrite" << "Cancel" << 1;
        QTest::newRow("ssl ok") << "ssl" << "OK" << 0;
        QTest::newRow("ssl cancel") << "ssl" << "Cancel" << 1;
        QTest::newRow("ldif ok") << "ldif" << "OK" << 0;
        QTest::newRow("ldif cancel") << "ldif" << "Cancel" << 1;
        QTest::newRow("delete yes") << "deleteMove" << "Yes" << 0;
        QTest::newRow("delete no") << "deleteMove" << "No" << 1;
        QTest::newRow("conflict ok") << "conflict" << "OK" << 0;
        QTest::newRow("conflict cancel") << "conflict" << "Cancel" << 1;
        // The extra button has a code of its own, so a caller can tell it from the plain Cancel,
        // which answers 1.
        QTest::newRow("conflict third button") << "conflict" << "Cancel Copy" << 7;
    }
    void buttonCodes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, button);
        QFETCH(int, code);
        // Declared before the dialog, so it is destroyed after it; some of the dialogs are
        // constructed with a reference to it.
        Preferences preferences;
        auto dialog = makeDialog(kind, preferences);
        // The step runs inside exec(), so by the time runWith returns the dialog has closed and
        // its result is the answer.
        const int answer = runWith(*dialog, [&] {
            if (button.isEmpty())
                dialog->close();
            else
                buttonLabelled(*dialog, button)->click();
        });
        QCOMPARE(answer, code);
    }

    // The key goes to the dialog itself and not to a button, so it is the dialog's handling of
    // Enter that answers. It must be No: pressing Enter by habit must not overwrite an entry.
    void enterInOverwriteAnswersNo()
    {
        OverwriteConfirmDialog dialog(nullptr);
        dialog.setMessage(QStringLiteral("Ldap entry DN:cn=a,o=b already exists, Overwrite?"));
        const int answer = runWith(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); });
        QCOMPARE(answer, int(DialogCode::No));
    }

    // With an answerer installed, openDialog() returns what the answerer returns and needs no user
    // step. The request it was given is kept to check what the dialog would have shown.
    void promptSeamAnswers()
    {
        PromptRequest seen;
        Prompts::setAnswerer([&](const PromptRequest &r) {
            seen = r;
            return int(DialogCode::YesToAll);
        });
        OverwriteConfirmDialog dialog(nullptr);
        dialog.setMessage(QStringLiteral("Ldap entry DN:cn=a already exists, Overwrite?"));
        QCOMPARE(dialog.openDialog(), int(DialogCode::YesToAll));
        // The answerer refers to a local variable, so it is removed before the comparisons below,
        // which leave the function early when they fail.
        Prompts::setAnswerer({});
        QCOMPARE(seen.kind, QStringLiteral("OverwriteConfirmDialog"));
        QCOMPARE(seen.title, QStringLiteral("Confirm"));
        QCOMPARE(seen.message, QStringLiteral("Ldap entry DN:cn=a already exists, Overwrite?"));
    }

    // "Don't show me this again" counts only with the confirming button.
    void checkBoxEffects_data()
    {
        // Holds either the text of a confirmation, which also decides the kind of confirmation, or
        // the words "ssl" or "ldif" for the two tip dialogs.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("cleared"); // "" = nothing cleared
        // Empty for the tip dialogs, which skips the image check.
        QTest::addColumn<QString>("image");
        QTest::newRow("copy yes") << DeleteMoveConfirmDialog::copyMessage() << "Yes" << "confirmCopy"
                                  << "images/Copy_16x16.gif";
        // The box is ticked here too, but the answer is No, so every flag must stay set.
        QTest::newRow("copy no") << DeleteMoveConfirmDialog::copyMessage() << "No" << "" << "images/Copy_16x16.gif";
        QTest::newRow("move yes") << DeleteMoveConfirmDialog::moveMessage() << "Yes" << "confirmMove"
                                  << "images/Paste_16x16.gif";
        QTest::newRow("delete yes") << DeleteMoveConfirmDialog::deleteMessage() << "Yes" << "confirmDelete"
                                    << "images/Delete_16x16.gif";
        QTest::newRow("delete attribute yes") << DeleteMoveConfirmDialog::deleteAttributeMessage() << "Yes"
                                              << "confirmDeleteAttribute" << "images/Delete_16x16.gif";
        QTest::newRow("ssl tip ok") << "ssl" << "OK" << "showSSLTip" << "";
        QTest::newRow("ssl tip cancel") << "ssl" << "Cancel" << "" << "";
        QTest::newRow("ldif tip ok") << "ldif" << "OK" << "showLdifTip" << "";
        QTest::newRow("ldif tip cancel") << "ldif" << "Cancel" << "" << "";
    }
    void checkBoxEffects()
    {
        QFETCH(QString, message);
        QFETCH(QString, button);
        QFETCH(QString, cleared);
        QFETCH(QString, image);
        Preferences p;
        // Held through the common base class, which is what gives the step below access to the
        // check box whichever dialog was built.
        std::unique_ptr<CheckedMessageDialog> dialog;
        if (message == QLatin1String("ssl"))
            dialog = std::make_unique<SslPortTipDialog>(nullptr, p);
        else if (message == QLatin1String("ldif"))
            dialog = std::make_unique<LdifImportTipDialog>(nullptr, p);
        else
            dialog = std::make_unique<DeleteMoveConfirmDialog>(nullptr, p, message);
        if (!image.isEmpty())
            QCOMPARE(DeleteMoveConfirmDialog::imageFor(message), image);
        // The box is ticked in every row, so the button alone decides whether a preference
        // changes.
        runWith(*dialog, [&] {
            dialog->checkBox()->setChecked(true);
            buttonLabelled(*dialog, button)->click();
        });
        // The map copies the flags, so it has to be built after the dialog has closed.
        const QMap<QString, bool> flags{{"confirmCopy", p.confirmCopy},
                                        {"confirmMove", p.confirmMove},
                                        {"confirmDelete", p.confirmDelete},
                                        {"confirmDeleteAttribute", p.confirmDeleteAttribute},
                                        {"showSSLTip", p.showSSLTip},
                                        {"showLdifTip", p.showLdifTip}};
        // Every flag must still be true except the one named in the row, which also means that new
        // Preferences start with all six set. For "copy yes", confirmCopy must be false and the
        // other five true. With an empty name no key matches, so all six must be true.
        for (auto it = flags.begin(); it != flags.end(); ++it)
            QVERIFY2(it.value() == (it.key() != cleared), qPrintable(it.key()));
    }

    // Takes one dialog through a series of names. The steps build on each other, as each starts
    // from the text the last one left in the field. Key clicks reach the field directly, so the
    // dialog needs no running loop until the final Return.
    void dnConflict()
    {
        DnConflictDialog dialog(nullptr, QStringLiteral("Cancel Move"));
        dialog.setConflict(QStringLiteral("cn=x,o=y"));
        QCOMPARE(dialog.message(), QStringLiteral("Enter a new name for entry DN: 'cn=x,o=y'"));
        // The proposed name already differs from the one in conflict, so OK is enabled from the
        // start and Enter accepts the proposal.
        QCOMPARE(dialog.nameField()->text(), QStringLiteral("Copy of x"));
        QCOMPARE(dialog.previewField()->text(), QStringLiteral("cn=Copy of x,o=y"));
        QCOMPARE(dialog.newDn(), QStringLiteral("cn=Copy of x,o=y"));
        QPushButton *ok = dialog.button(DialogCode::Ok);
        QVERIFY(ok->isEnabled());
        QVERIFY(ok->isDefault());

        QLineEdit *name = dialog.nameField();
        // Selecting everything makes the typed letter replace the proposal, which leaves "x", the
        // name already in use.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("x"));
        QVERIFY(!ok->isEnabled());
        QCOMPARE(dialog.errorText(), QStringLiteral("You must use a different name"));

        // Deleting the only letter leaves the field empty. That has its own message, and the
        // preview still follows the text.
        QTest::keyClick(name, Qt::Key_Backspace);
        QVERIFY(!ok->isEnabled());
        QCOMPARE(dialog.errorText(), QStringLiteral("Names cannot be empty"));
        QCOMPARE(dialog.previewField()->text(), QStringLiteral("cn=,o=y"));

        // Names are compared as the server does: another case is the same
        // name, and spaces around the value do not count.
        QTest::keyClicks(name, QStringLiteral("X"));
        QVERIFY(!ok->isEnabled());
        QCOMPARE(dialog.errorText(), QStringLiteral("You must use a different name"));
        // The field now reads "X2", which differs by more than case, so OK comes back and the
        // error text is cleared.
        QTest::keyClicks(name, QStringLiteral("2"));
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog.errorText(), QString());
        QCOMPARE(dialog.newRdnValue(), QStringLiteral("X2"));
        // Return in the name field acts through the default button. The new DN must still be
        // readable after the dialog has closed.
        QCOMPARE(runWith(dialog, [&] { QTest::keyClick(name, Qt::Key_Return); }), int(DialogCode::Ok));
        QCOMPARE(dialog.newDn(), QStringLiteral("cn=X2,o=y"));
    }

    // A value with a comma or a plus is proposed as it reads and escaped in
    // the DN, so it stays one RDN under the same parent.
    void dnConflictEscapesTheValue_data()
    {
        // The backslashes are doubled for C++: the first row's DN is really cn=a\, b,o=y.
        QTest::addColumn<QString>("conflict");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("newDn");
        // The value reads "a, b", so the field proposes "Copy of a, b" without a backslash. The DN
        // gets the backslash back; without it the comma would start a new RDN.
        QTest::newRow("comma") << "cn=a\\, b,o=y" << "Copy of a, b" << "cn=Copy of a\\, b,o=y";
        QTest::newRow("plus") << "cn=a\\+b,o=y" << "Copy of a+b" << "cn=Copy of a\\+b,o=y";
        // A DN of a single RDN has no parent to append, so the result must not end in a comma.
        QTest::newRow("naming context") << "o=y" << "Copy of y" << "o=Copy of y";
    }
    void dnConflictEscapesTheValue()
    {
        QFETCH(QString, conflict);
        QFETCH(QString, proposed);
        QFETCH(QString, newDn);
        DnConflictDialog dialog(nullptr, QStringLiteral("Cancel Move"));
        dialog.setConflict(conflict);
        QCOMPARE(dialog.nameField()->text(), proposed);
        QCOMPARE(dialog.newDn(), newDn);
        // Checks the syntax separately, so that an expected string with a mistake in it cannot
        // pass unnoticed.
        QVERIFY(LdapDn::isValid(dialog.newDn()));
    }

    // Three dialogs in turn work on one record. The first two must leave its password empty, and
    // the third starts from that state and fills it in.
    void passwordPrompt()
    {
        ConnectionDO record;
        record.setBindDN(QStringLiteral("uid=alice,ou=People,dc=example,dc=com"));
        {
            PasswordPromptDialog dialog(nullptr, record);
            QPushButton *ok = dialog.button(DialogCode::Ok);
            // OK follows the password field: off while it is empty, on once something is typed,
            // and off again after it is cleared.
            QVERIFY(!ok->isEnabled());
            QTest::keyClicks(dialog.passwordField(), QStringLiteral("pw"));
            QVERIFY(ok->isEnabled());
            dialog.passwordField()->clear();
            QVERIFY(!ok->isEnabled());
            // Skipping answers like OK and changes nothing.
            QTest::keyClicks(dialog.passwordField(), QStringLiteral("pw"));
            // Skipping gives the same code as OK, so a caller must ask continuedWithoutPassword()
            // to tell them apart. The text typed just before must not reach the record.
            QCOMPARE(runWith(dialog, [&] { dialog.continueButton()->click(); }), int(DialogCode::Ok));
            QVERIFY(dialog.continuedWithoutPassword());
            QCOMPARE(record.getPassword(), QString());
        }
        {
            PasswordPromptDialog dialog(nullptr, record);
            // Closing the window answers Cancel, unlike skipping, and the record stays as it was.
            QCOMPARE(runWith(dialog, [&] { dialog.close(); }), int(DialogCode::Cancel));
            QCOMPARE(record.getPassword(), QString());
        }
        PasswordPromptDialog dialog(nullptr, record);
        const int answer = runWith(dialog, [&] {
            // The user DN can be edited as well. OK writes all three inputs, the DN, the password
            // and the save choice, to the record.
            dialog.userDnField()->setText(QStringLiteral("uid=bob,ou=People,dc=example,dc=com"));
            QTest::keyClicks(dialog.passwordField(), QStringLiteral("typed"));
            dialog.savePasswordBox()->setChecked(true);
            dialog.button(DialogCode::Ok)->click();
        });
        QCOMPARE(answer, int(DialogCode::Ok));
        QCOMPARE(record.getBindDN(), QStringLiteral("uid=bob,ou=People,dc=example,dc=com"));
        QCOMPARE(record.getPassword(), QStringLiteral("typed"));
        QVERIFY(record.isSavePassword());
    }

    // The record may change only when the bind succeeds and the box is ticked. The three rows
    // cover success without the tick, success with it, and the tick without success.
    void rebind_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("recordChanged");
        QTest::newRow("good, not saved") << "secret" << false << true << false;
        QTest::newRow("good, saved") << "secret" << true << true << true;
        QTest::newRow("refused, saved box ticked") << "wrong" << true << false << false;
    }
    void rebind()
    {
        QFETCH(QString, password);
        QFETCH(bool, save);
        QFETCH(bool, bound);
        QFETCH(bool, recordChanged);
        const TestServer &s = TestServer::shared();
        // Fails with a clear message when the server did not start, instead of letting the later
        // checks fail for an unclear reason.
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        LdapConnection connection;
        connectAsRoot(connection, s);
        ConnectionDO record;
        record.setBindDN(s.rootDn);
        const QString alice = QStringLiteral("uid=alice,ou=People,dc=example,dc=com");

        // Collects the prompts raised while the dialog runs, so a refused bind is recorded here
        // and does not open a window that waits for a user.
        QList<PromptRequest> errors;
        Prompts::setAnswerer([&](const PromptRequest &r) {
            errors << r;
            return 0;
        });
        RebindDialog dialog(nullptr, record, connection, alice, QString());
        // Counts the signal to show that one click makes one bind attempt, with no silent retry
        // after a refusal.
        int attempts = 0;
        connect(&dialog, &RebindDialog::bindAttempted, this, [&] { ++attempts; });
        QVERIFY(!dialog.button(DialogCode::Ok)->isEnabled());
        const int answer = runWith(dialog, [&] {
            QTest::keyClicks(dialog.passwordField(), password);
            dialog.saveBox()->setChecked(save);
            dialog.button(DialogCode::Ok)->click();
        });
        Prompts::setAnswerer({});
        // The dialog answers OK even when the server refuses the password, so the answer does not
        // tell whether the bind worked. A caller has to look at the connection.
        QCOMPARE(answer, int(DialogCode::Ok));
        QCOMPARE(attempts, 1);
        // After a refusal the connection is not bound and its bind DN is empty; it does not go
        // back to the identity it had before.
        QCOMPARE(connection.isBound(), bound);
        QCOMPARE(connection.bindDn(), bound ? alice : QString());
        // Without a successful and saved bind the record keeps the root DN set above and an empty
        // password.
        QCOMPARE(record.getBindDN(), recordChanged ? alice : s.rootDn);
        QCOMPARE(record.getPassword(), recordChanged ? password : QString());
        // A successful bind raises no prompt and a refused one raises exactly one, with the
        // server's reason in its details.
        QCOMPARE(errors.size(), bound ? 0 : 1);
        if (!bound) {
            QCOMPARE(errors.first().title, RebindDialog::errorTitle());
            QCOMPARE(errors.first().details, QStringLiteral("Invalid Credentials"));
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include below it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestCommonDialogs)
#include "tst_CommonDialogs.moc"
