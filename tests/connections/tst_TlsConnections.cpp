/*
 * Drives real connection attempts against a running slapd and small in-process servers, then
 * checks what was asked, what was reported and what was stored. A test builds a record, passes it
 * to the opener, a dialog or a session, and reads the outcome from the prompt list, the real
 * dialogs, the keystore on disk or the session's log. Prompts go either to the recording answerer
 * or, while a RealDialogs lives, to widgets clicked by a timer. init() resets keystores,
 * certificate settings and recorded prompts before each test, but the SettingsStore singleton and
 * the shared server keep their state, so tests undo their own changes there.
 */
#include "certs/CertManager.h"
#include "certs/CertManagerWindow.h"
#include "certs/KeystoreFormDialog.h"
#include "certs/CertUtil.h"
#include "certs/KeystorePasswordDialog.h"
#include "connections/ConnectionHostPage.h"
#include "connections/ConnectionOptionsPage.h"
#include "connections/CreateConnectionTask.h"
#include "connections/InteractiveTrustManager.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/NewConnectionWizard.h"
#include "connections/OpenConnectionDialog.h"
#include "connections/ServerConnectDialog.h"
#include "connections/SessionTabs.h"
#include "connections/ReferralBindHandler.h"
#include "connections/ReferralFollowingSearch.h"
#include "connections/TlsSession.h"
#include "session/DirectorySession.h"
#include "session/SessionLog.h"
#include "connections/SettingsStore.h"
#include "connections/TlsPromptDialogs.h"
#include "connections/TlsSocketFactory.h"
#include "connections/UnknownCertificateDialog.h"
#include "platform/Keystore.h"
#include "platform/UiHandoff.h"
#include "shell/ConnectWindowTabs.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DialogCode.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"

#include "LinkClick.h"
#include "ModalDialogs.h"
#include "RawTcpServer.h"
#include "TestCertificates.h"
#include "TestServer.h"
#include "TestTlsServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <thread>

// Opening TLS connections the way the program does, against the fixture's
// LDAPS listener: the keystores in the (redirected) settings folder, the
// keystore password prompt, the certificate warning with its three answers,
// and the single report of a connect that fails.
class TestTlsConnections : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Requests that reached the recording answerer, in the order they came. init() empties it, and
    // a test with a second phase clears it itself so that the counts of the two phases do not add
    // up.
    QList<PromptRequest> m_asked;
    // Gives the result code for a request. While it is empty, answerPrompts() falls back to Ok;
    // init() empties it again, so an answer set by one test does not reach the next.
    std::function<int(const PromptRequest &)> m_answer;

    // One server for the whole run. Entries that a test adds there outlive the test unless it
    // removes them.
    const TestServer &s = TestServer::shared();

    // The certificate in the form the keystore and serverCertificate() are compared with,
    // converted from the server's PEM file. A file that does not open gives an empty array, which
    // shows up as a failed comparison in the caller.
    static QByteArray fixtureCertificate(const TestServer &server)
    {
        QFile f(server.certificateFile);
        return f.open(QIODevice::ReadOnly) ? TestIdentity::fromPem(f.readAll()) : QByteArray();
    }

    // A record that binds as the fixture's root over TLS. An empty host means the fixture's own;
    // tests with a server of their own pass host and port. Callers change single fields
    // afterwards, such as setSsl(false) for a plain bind or a time limit of "1" in place of "0".
    ConnectionDO record(int port, const QString &host = {}) const
    {
        ConnectionDO r;
        r.setConnectionName(QStringLiteral("fixture over TLS"));
        r.setHostName(host.isEmpty() ? s.host : host);
        r.setPort(QString::number(port));
        r.setProtocol(QStringLiteral("LDAP v3"));
        r.setSsl(true);
        r.setBindDN(s.rootDn);
        r.setPassword(s.rootPassword);
        r.setTimeout(QStringLiteral("0"));
        r.setEntryCountLimit(QStringLiteral("0"));
        return r;
    }

    // Opens the record as the connect dialogs do; the exception, if any, in *error.
    std::unique_ptr<ConnectionAttempt> open(const ConnectionDO &r, std::exception_ptr *error = nullptr)
    {
        // Made outside the try so that a failed open still hands the attempt back: callers then
        // check that connection() is null. *error is written on failure and left alone on success,
        // so a caller that passes the same variable twice must know it is null before the second
        // call.
        auto attempt = std::make_unique<ConnectionAttempt>(r);
        try {
            LdapConnectionOpener().openConnection(*attempt, false, true);
        } catch (...) {
            if (error)
                *error = std::current_exception();
        }
        // Without this turn of the event loop errors() could still be empty right after a failed
        // open. Tests that must prove that no further dialog follows wait a little longer with
        // qWait as well.
        QCoreApplication::processEvents(); // the reports are queued
        return attempt;
    }

    // Picks the recorded requests of one kind and keeps their order, so first() and last() on the
    // result mean the earliest and latest prompt of that kind. The result is a copy and does not
    // follow later prompts.
    QList<PromptRequest> asked(const QString &kind) const
    {
        QList<PromptRequest> out;
        for (const PromptRequest &r : m_asked) {
            if (r.kind == kind)
                out.append(r);
        }
        return out;
    }
    QList<PromptRequest> warnings() const { return asked(QStringLiteral("UnknownCertificateDialog")); }
    QList<PromptRequest> errors() const { return asked(QStringLiteral("ErrorDialog")); }

    // Reads the file anew on each call, so it shows what the program has written by then and the
    // returned object is a snapshot. It opens with the default password; a test that stored the
    // file under another one has to load it itself.
    static Keystore trustedKeystore()
    {
        Keystore k(CertManager::preferredKeystoreType());
        k.load(CertManager::defaultTrustedKeystorePath(), CertManager::defaultTrustedKeystorePassword());
        return k;
    }

    // Answers each "Keystore Password" prompt in turn (an empty text
    // cancels), and keeps the notice each one showed.
    struct PasswordPrompts
    {
        // Taken from the front, one for each prompt. With {"wrong", "another one"} the first
        // dialog gets "wrong" and the next "another one"; a third would find the list empty and be
        // cancelled, so an unexpected prompt ends instead of blocking the run.
        QStringList answers;
        // One text for each prompt handled, so its size is also the number of prompts that
        // appeared.
        QStringList notices;
        QTimer timer;

        explicit PasswordPrompts(const QStringList &typed) : answers(typed)
        {
            // The password dialog opens as a real modal widget even while the answerer is
            // installed, so it is found by polling. Its modal event loop keeps this timer running
            // although the test's own code is blocked inside open().
            QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
                auto *dialog = qobject_cast<KeystorePasswordDialog *>(QApplication::activeModalWidget());
                // The dialog may still be the active modal widget at the next tick, 10 ms later.
                // The property marks it as handled; without it one dialog could use up two answers
                // and be counted twice in notices.
                if (!dialog || dialog->property("answered").toBool())
                    return;
                dialog->setProperty("answered", true);
                notices.append(dialog->findChild<QLabel *>(QStringLiteral("notice"))->text());
                const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
                if (answer.isEmpty()) {
                    dialog->reject();
                    return;
                }
                QTest::keyClicks(dialog->passwordField(), answer);
                dialog->okButton()->click();
            });
            timer.start(10);
        }
    };

    void answerPrompts()
    {
        // Replaces the program's dialogs by a record and a number: the request is stored first,
        // then m_answer is asked. The lambda holds this, so it has to be taken out again before
        // the test object goes; cleanupTestCase() does that.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked.append(request);
            return m_answer ? m_answer(request) : int(DialogCode::Ok);
        });
    }

    // The program's own dialogs, each answered as it opens by pressing the
    // button its title is given (a user's click), and kept as seen: its
    // title and its texts. While it lives, nothing goes through the test's
    // answerer.
    struct RealDialogs
    {
        struct Seen
        {
            QString title;
            QString text;
        };
        TestTlsConnections *test;
        // Window title to button text, written without the mnemonic ampersand. A title that is not
        // listed has no button to press, so that dialog is recorded and then rejected.
        QHash<QString, QString> buttons;
        // Modal windows whose title starts with this are left alone and not recorded. It is meant
        // for the window that runs the connect, which would otherwise be rejected by the timer
        // before the dialog of interest opens. Tests of the wizard set it to suit their own
        // windows before anything modal is shown.
        QString passedBy = QStringLiteral("Ldap Server Connection - "); // the window under test
        QList<Seen> seen;
        QTimer timer;

        RealDialogs(TestTlsConnections *owner, const QHash<QString, QString> &pressed) : test(owner), buttons(pressed)
        {
            // With no answerer set, prompts open as real widgets. Nothing is added to m_asked from
            // here on, so warnings() and errors() say nothing about this period and tests look at
            // seen or titles() instead.
            Prompts::setAnswerer(nullptr);
            QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
                QWidget *dialog = QApplication::activeModalWidget();
                if (!dialog || dialog->property("answered").toBool() || dialog->windowTitle().startsWith(passedBy))
                    return;
                // Set before the texts are gathered and a button is pressed, so that a later tick
                // finding the same dialog still open does not record or press it again.
                dialog->setProperty("answered", true);
                QStringList texts;
                if (auto *box = qobject_cast<QMessageBox *>(dialog))
                    texts << box->text();
                for (QLabel *label : dialog->findChildren<QLabel *>())
                    texts << label->text();
                // Recorded before any button is pressed. If the press leads straight to another
                // dialog, the list still holds the titles in the order the user would have met
                // them.
                seen.append({dialog->windowTitle(), texts.join(QLatin1Char('\n'))});
                const QString wanted = buttons.value(dialog->windowTitle());
                for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
                    // Compares the visible words: "&OK" becomes "OK" and padding around the text
                    // is dropped. The match is exact and depends on case, so a renamed button is
                    // no longer found and the dialog is rejected instead.
                    if (!wanted.isEmpty() && b->text().remove(QLatin1Char('&')).trimmed() == wanted) {
                        // The handler returns right after the press because the click can close
                        // the dialog, and the remaining buttons of the list must not be touched
                        // after that.
                        b->click();
                        return;
                    }
                }
                // Reached when the title is not listed or its button is not there. Rejecting lets
                // the modal loop end, so the test goes on to fail on its own checks and does not
                // hang.
                if (auto *d = qobject_cast<QDialog *>(dialog))
                    d->reject();
            });
            timer.start(10);
        }
        // Puts the recording answerer back. Two of these must not overlap: the end of the first
        // would install the answerer while the second still expects real dialogs. Tests therefore
        // close one in a block before they make the next.
        ~RealDialogs() { test->answerPrompts(); }

        QStringList titles() const
        {
            QStringList out;
            for (const Seen &s : seen)
                out << s.title;
            return out;
        }
    };

    // The entries a session's search finds, its referrals followed.
    static QStringList found(DirectorySession &session, const QString &base, LdapConnection::Scope scope,
                             const QString &filter = {})
    {
        // Stays empty when the search does not start, so a comparison with the expected names
        // fails there. Attribute "1.1" asks the server for no attributes at all; the entry names
        // are enough for these tests.
        QStringList dns;
        std::optional<SessionSearch> search = session.search(base, scope, filter, {QStringLiteral("1.1")}, false,
                                                             session.readConstraints(QStringLiteral("0")));
        if (!search)
            return dns;
        // Read on a worker, as the program reads a session's searches.
        UiHandoff::runAnswering([&] {
            // Ends when there are no more responses or when the final Result arrives; responses
            // that are neither Entry nor Result are passed over. The names are kept in arrival
            // order and duplicates stay, which lets a test count an entry that is reached by two
            // ways.
            while (std::optional<LdapResponse> r = search->getResponse()) {
                if (r->type == LdapResponse::Entry)
                    dns << r->entry.dn();
                else if (r->type == LdapResponse::Result)
                    break;
            }
        });
        return dns;
    }

    // A session over LDAPS that follows referrals, as the program builds it.
    std::unique_ptr<DirectorySession> tlsSession(std::exception_ptr *error = nullptr, bool bindReferrals = false)
    {
        // A shared copy of its own, because the session keeps the record and reads its referral
        // settings later. Referrals are switched on here; bindReferrals chooses whether they are
        // also followed with the session's bind.
        auto r = std::make_shared<ConnectionDO>(record(s.ldapsPort).clone());
        r->setEnableReferals(true);
        r->setBindReferrals(bindReferrals);
        // A failed open gives a null session and leaves the reason in *error when the caller
        // passed one. Callers check the pointer first.
        auto attempt = open(*r, error);
        if (!attempt->connection())
            return nullptr;
        // The session gets two things from the attempt: the open connection and the TLS session
        // behind it. The second is what later lets its referrals and reconnects use the same
        // keystores and the answers already given.
        return std::make_unique<DirectorySession>(r, attempt->takeConnection(), nullptr, attempt->tlsSession());
    }

    // Parent of the referral objects that initTestCase() adds, kept apart from the fixture's own
    // entries so that searches elsewhere in the tree do not meet them at one level.
    QString referrals() const { return QStringLiteral("ou=TlsReferrals,") + s.baseDn; }

    // Removes the entries (referral objects too), leaves first, as the
    // fixture's root; those that are not there are no matter.
    void removeEntries(const QStringList &dns)
    {
        LdapConnection root;
        root.connect(s.host, s.port);
        root.bind(3, s.rootDn, s.rootPassword.toUtf8());
        // The ManageDsaIT control, marked critical. It makes the server treat a referral object as
        // an ordinary entry; without it the delete would be answered with the referral itself and
        // the object would stay.
        const LdapControl manageDsaIt{QStringLiteral("2.16.840.1.113730.3.4.2"), true, {}};
        for (const QString &dn : dns) {
            // The catch is inside the loop, so one name that is missing does not keep the
            // following ones from being removed. The order of the list matters because an LDAP
            // server does not delete an entry that still has children.
            try {
                root.remove(dn, {manageDsaIt});
            } catch (const LdapException &) {
            }
        }
    }

    // Adds as root over the plain port, so the set-up does not depend on the TLS code under test.
    // An entry that exists already makes it throw; callers run removeEntries() first and add a
    // parent before its children.
    void putEntry(const QString &dn, const QList<LdapAttribute> &attributes)
    {
        LdapConnection root;
        root.connect(s.host, s.port);
        root.bind(3, s.rootDn, s.rootPassword.toUtf8());
        LdapAttributeSet set;
        for (const LdapAttribute &a : attributes)
            set.insert(a);
        root.add(LdapEntry(dn, set));
    }

    // What a session's log shows from now on, as its console would.
    struct LogView : QObject
    {
        SessionLog *log;
        QString text;
        explicit LogView(SessionLog *shown) : log(shown)
        {
            // The callback writes into this object, and this is also the key under which the log
            // knows the view. The destructor uses the same key to detach, or the log would go on
            // calling into an object that is gone.
            log->attachView(this, [this](const QString &line) { text += line; });
        }
        ~LogView() override { log->detachView(this); }
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        QVERIFY(m_home.isValid());
        // Has to come before anything asks CertManager for a path: init() deletes the default
        // keystores, and with the folder redirected it deletes those in the temporary folder.
        CertManager::setHomeFolder(m_home.path());
        // Some servers here hang up while the client may still be writing. On POSIX a write to a
        // closed socket raises SIGPIPE, which ends the process unless it is ignored.
        LdapConnection::ignoreSigpipe();
        SettingsStore &settings = *SettingsStore::getInstance();
        // Connects the opener's questions to the program's prompt dialogs, the ones that ask
        // through Prompts. Unless this is installed, the certificate and keystore questions have
        // nobody to put them to the test.
        TlsSocketFactory::install(std::make_shared<TlsPromptDialogs>(settings), settings);
        ConnectWindowTabs::install();
        answerPrompts();

        // Referrals to the LDAPS listener, under the server's two names.
        LdapConnection root;
        root.connect(s.host, s.port);
        root.bind(3, s.rootDn, s.rootPassword.toUtf8());
        // Accepts an entry that is already there, since the server can still hold it from before.
        // Any other result fails the comparison; QCOMPARE then returns from this lambda and not
        // from initTestCase(), so the remaining entries are still tried.
        auto add = [&](const QString &dn, const QList<LdapAttribute> &attributes) {
            LdapAttributeSet set;
            for (const LdapAttribute &a : attributes)
                set.insert(a);
            try {
                root.add(LdapEntry(dn, set));
            } catch (const LdapException &e) {
                QCOMPARE(e.resultCode(), int(LdapResultCode::EntryAlreadyExists));
            }
        };
        add(referrals(), {LdapAttribute("objectClass", QStringList{"top", "organizationalUnit"}),
                          LdapAttribute("ou", QStringLiteral("TlsReferrals"))});
        // Two referral objects that lead to the same People entry on the same port and differ in
        // the host name alone. That lets a test tell whether an accepted certificate counts for
        // the server's certificate by itself or for certificate and address together.
        for (const auto &[name, host] : {std::pair{"Secure", s.host}, std::pair{"SecureByName", QStringLiteral("localhost")}}) {
            add(QStringLiteral("ou=%1,").arg(QLatin1String(name)) + referrals(),
                {LdapAttribute("objectClass", QStringList{"top", "referral", "extensibleObject"}),
                 LdapAttribute("ou", QString::fromLatin1(name)),
                 LdapAttribute("ref", QStringLiteral("ldaps://%1:%2/ou=People,%3").arg(host).arg(s.ldapsPort).arg(s.baseDn))});
        }
    }

    void init()
    {
        // Every test starts from the default keystores of a first run.
        QFile::remove(CertManager::defaultTrustedKeystorePath());
        // The settings file goes as well, because several tests write one that points elsewhere.
        // ensureDefaultKeystores() has to run after the removals: it leaves a keystore that exists
        // as it is, including one damaged by the test before.
        QFile::remove(CertManager::defaultClientKeystorePath());
        QFile::remove(CertManager::certificateSettingsFile());
        CertManager::ensureDefaultKeystores();
        m_asked.clear();
        m_answer = nullptr;
    }

    // The installed lambda points into this object, and Prompts would keep it beyond the object's
    // life.
    void cleanupTestCase() { Prompts::setAnswerer(nullptr); }

    void defaultKeystoresHoldTheTestCertificate()
    {
        for (const auto &[path, password] : {std::pair{CertManager::defaultTrustedKeystorePath(), QStringLiteral("tulpwerd")},
                                             std::pair{CertManager::defaultClientKeystorePath(), QStringLiteral("brindolque")}}) {
            Keystore k(QStringLiteral("JKS"));
            k.load(path, password);
            QCOMPARE(k.size(), 1);
            QVERIFY(k.isCertificateEntry(QStringLiteral("Test Certificate")));
            QCOMPARE(k.certificate(QStringLiteral("Test Certificate")), CertManager::testCertificate());
            // Masks out all but the read bits for group and others and expects nothing to be left,
            // so a file readable by its owner alone passes and one with mode 0644 fails.
            QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        }
        QCOMPARE(CertUtil::subjectDn(CertManager::testCertificate()), QStringLiteral("O=Peltar, CN=Test Certificate"));
        QCOMPARE(CertManager::preferredKeystoreType(), QStringLiteral("JKS"));
        QStringList types{QStringLiteral("GKR"), QStringLiteral("jks")};
        // The default type is appended because the comparison depends on case: "jks" does not
        // count as "JKS". The given types keep their order and come first.
        QCOMPARE(CertManager::listKeystoreTypes(types), (QStringList{"GKR", "jks", "JKS"}));

        // Each missing keystore is made on its own; one that is there is left as it is.
        for (const QString &missing : {CertManager::defaultClientKeystorePath(), CertManager::defaultTrustedKeystorePath()}) {
            // Each pass deletes one of the two default keystores and watches the other. Comparing
            // the bytes, and not just the entries, shows that the other file was not even
            // rewritten.
            const QString other = missing == CertManager::defaultClientKeystorePath()
                                      ? CertManager::defaultTrustedKeystorePath()
                                      : CertManager::defaultClientKeystorePath();
            QFile otherFile(other);
            QVERIFY(otherFile.open(QIODevice::ReadOnly));
            const QByteArray kept = otherFile.readAll();
            otherFile.close();
            QVERIFY(QFile::remove(missing));
            CertManager::ensureDefaultKeystores();
            Keystore made(QStringLiteral("JKS"));
            made.load(missing, missing == CertManager::defaultClientKeystorePath() ? QStringLiteral("brindolque")
                                                                                   : QStringLiteral("tulpwerd"));
            QVERIFY(made.isCertificateEntry(QStringLiteral("Test Certificate")));
            // The same QFile is opened a second time after close(), so reading starts at the
            // beginning again and sees what is on disk after ensureDefaultKeystores().
            QVERIFY(otherFile.open(QIODevice::ReadOnly));
            QCOMPARE(otherFile.readAll(), kept);
        }
    }

    // The client keystore only offers a certificate to a server that asks
    // for one: when it cannot be opened, none is offered and the connection
    // goes on.
    void clientKeystoreThatDoesNotOpen_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("deleted after start-up") << "deleted";
        QTest::newRow("damaged") << "damaged";
        QTest::newRow("another password") << "password";
        QTest::newRow("missing where the settings put it") << "elsewhere";
    }
    // Each row spoils the client keystore in another way, then opens a connection to a server that
    // asks for no client certificate. The result has to be the same in all four: bound, one
    // certificate warning, no error dialog.
    void clientKeystoreThatDoesNotOpen()
    {
        QFETCH(QString, state);
        const QString client = CertManager::defaultClientKeystorePath();
        if (state == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(client));
        } else if (state == QLatin1String("damaged")) {
            QFile f(client);
            // The file object lives in this branch alone, so its destructor flushes and closes it
            // before the connection reads the keystore. The same holds for the settings file
            // written in the last branch.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("not a keystore");
        } else if (state == QLatin1String("password")) {
            // The keystore stays intact and is written back under a password the settings do not
            // have. This separates a wrong password from a damaged file.
            Keystore k(CertManager::preferredKeystoreType());
            k.load(client, CertManager::defaultClientKeystorePassword());
            k.store(client, QStringLiteral("not the settings' one"));
        } else {
            QFile settings(CertManager::certificateSettingsFile());
            QVERIFY(settings.open(QIODevice::WriteOnly));
            // One value on a line: the trusted keystore's path, the client keystore's path, then a
            // type for each of the two. The client path names a file in the temporary folder that
            // was never made, while the trusted keystore stays where it was.
            settings.write((CertManager::defaultTrustedKeystorePath() + QStringLiteral("\n") + m_home.filePath("gone")
                            + QStringLiteral("\nJKS\nJKS")).toLatin1());
        }
        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };
        std::exception_ptr error;
        auto attempt = open(record(s.ldapsPort), &error);
        QVERIFY2(!error, qPrintable(UiHandoff::exceptionText(error)));
        QVERIFY(attempt->connection() && attempt->connection()->isBound());
        // The one question is the fixture's unknown certificate. The trusted keystore is in order
        // in each row, so a further warning would mean that the trouble with the client keystore
        // had spread to it.
        QCOMPARE(warnings().size(), 1);
        QVERIFY(errors().isEmpty());
        // A deleted default keystore is made again, as on a first run.
        if (state == QLatin1String("deleted"))
            QVERIFY(QFile::exists(client));
    }

    // Settings that name the keystores but not their types: the default
    // keystores' type, so the trusted keystore opens and nothing is said.
    void settingsWithoutTypesOpenTheDefaultKeystores()
    {
        QFile settings(CertManager::certificateSettingsFile());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // Two lines in place of four, so the types have to come from the defaults. If a type came
        // out empty or wrong, the trusted keystore would not open and a message would be recorded,
        // which the check for zero MessageBox requests below would catch.
        settings.write((CertManager::defaultTrustedKeystorePath() + QLatin1Char('\n')
                        + CertManager::defaultClientKeystorePath()).toUtf8());
        // Closed by hand because the file object is still alive when the connection reads the
        // settings; unflushed text would not be seen.
        settings.close();
        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };
        std::exception_ptr error;
        auto attempt = open(record(s.ldapsPort), &error);
        QVERIFY2(!error, qPrintable(UiHandoff::exceptionText(error)));
        QVERIFY(attempt->connection() && attempt->connection()->isBound());
        QCOMPARE(asked(QStringLiteral("MessageBox")).size(), 0);
        QCOMPARE(warnings().size(), 1);
        QVERIFY(errors().isEmpty());
    }

    // First of the prompting tests: the "incorrect" notice belongs to every
    // prompt after the first one of the process.
    void wrongKeystorePasswordPrompts()
    {
        // The entries are kept and the file is stored under a password the settings do not hold,
        // so the opener cannot read it silently and has to ask.
        Keystore k = trustedKeystore();
        k.store(CertManager::defaultTrustedKeystorePath(), QStringLiteral("another one"));
        // Ends the connection at the certificate warning. The block is about reaching that
        // warning, which shows that the second password opened the keystore; error is therefore
        // expected to be set.
        m_answer = [](const PromptRequest &) { return int(DialogCode::EndConnection); };
        {
            // Trace: the first prompt shows the plain request and gets "wrong", the second shows
            // the notice about an incorrect password and gets the right one. The block ends the
            // timer before the next PasswordPrompts starts, or two of them would compete for one
            // dialog.
            PasswordPrompts prompts({QStringLiteral("wrong"), QStringLiteral("another one")});
            std::exception_ptr error;
            open(record(s.ldapsPort), &error);
            QCOMPARE(prompts.notices, (QStringList{"Please enter keystore password", "Incorrect Password, please try again"}));
            QVERIFY(error);
        }
        // The typed password opened the keystore: the handshake went on to the warning.
        QCOMPARE(warnings().size(), 1);

        // Cancel ends the connection before the handshake: no warning, no error dialog.
        m_asked.clear();
        // An empty text cancels the first prompt. Its notice already speaks of an incorrect
        // password although nothing was typed in this attempt, because prompts were shown earlier
        // in the process.
        PasswordPrompts prompts({QString()});
        std::exception_ptr error;
        auto attempt = open(record(s.ldapsPort), &error);
        QCOMPARE(prompts.notices, QStringList{"Incorrect Password, please try again"});
        QVERIFY_THROWS_EXCEPTION(ConnectAbandoned, std::rethrow_exception(error));
        QVERIFY(!attempt->connection());
        // The password prompt itself is not recorded by the answerer, so an empty list means that
        // neither the warning nor an error dialog followed the cancel.
        QVERIFY(m_asked.isEmpty());
    }

    void alwaysKeepsTheKeystoresOwnPassword()
    {
        // The keystore's password is not the one the settings keep: the
        // typed one opens it, and "Always" writes it back under that same
        // password, not under the settings' one.
        Keystore k = trustedKeystore();
        k.store(CertManager::defaultTrustedKeystorePath(), QStringLiteral("own password"));
        m_answer = [](const PromptRequest &) { return int(DialogCode::Always); };
        // One answer for one prompt: the password typed to open the file must be remembered for
        // writing it back, without a second question. The count is checked and not the notice,
        // whose words depend on which prompts came before in the process.
        PasswordPrompts prompts({QStringLiteral("own password")});
        auto attempt = open(record(s.ldapsPort));
        QCOMPARE(prompts.notices.size(), 1);
        QVERIFY(attempt->connection() && attempt->connection()->isBound());
        Keystore stored(CertManager::preferredKeystoreType());
        // Loading under the keystore's own password is the proof. Had "Always" stored the file
        // under the settings' password, this load would fail before the alias is looked up.
        stored.load(CertManager::defaultTrustedKeystorePath(), QStringLiteral("own password"));
        QVERIFY(stored.containsAlias(CertUtil::aliasFor(fixtureCertificate(s))));
    }

    void unknownCertificate_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("This Session Only") << int(DialogCode::ThisSessionOnly);
        QTest::newRow("Always") << int(DialogCode::Always);
        QTest::newRow("End Connection") << int(DialogCode::EndConnection);
        QTest::newRow("closed") << int(DialogCode::Cancel);
    }
    // Runs one answer through the whole course: the text of the warning, the state of the
    // connection, what the keystore holds afterwards, and whether a second connection asks again.
    // Closing the window has to act exactly as End Connection.
    void unknownCertificate()
    {
        QFETCH(int, answer);
        const QByteArray server = fixtureCertificate(s);
        // Only the certificate warning gets the row's answer. An unexpected prompt of another kind
        // is answered Ok and shows up in the counts.
        m_answer = [answer](const PromptRequest &r) {
            return r.kind == QLatin1String("UnknownCertificateDialog") ? answer : int(DialogCode::Ok);
        };
        std::exception_ptr error;
        auto attempt = open(record(s.ldapsPort), &error);
        QCOMPARE(warnings().size(), 1);
        const PromptRequest warning = warnings().first();
        QCOMPARE(warning.title, QStringLiteral("Certificate Warning"));
        QCOMPARE(warning.message, UnknownCertificateDialog::messageText());
        QVERIFY2(warning.details.startsWith(QStringLiteral("Subject: O=Peltar Test Fixture, CN=localhost\nValid From: ")),
                 qPrintable(warning.details));
        QVERIFY(warning.details.contains(QStringLiteral("\nValid To: ")));
        QVERIFY(!warning.details.contains(QStringLiteral("does not match")));

        // The alias is put together here from subject and serial number, as "subject (serial)",
        // and not taken from aliasFor(). A change in the way aliases are formed is noticed here,
        // where it would otherwise make stored certificates impossible to find by name.
        const QString alias = CertUtil::subjectDn(server) + QStringLiteral(" (") + CertUtil::serialNumber(server)
                              + QLatin1Char(')');
        if (answer == DialogCode::EndConnection || answer == DialogCode::Cancel) {
            QVERIFY_THROWS_EXCEPTION(ConnectAbandoned, std::rethrow_exception(error));
            QVERIFY(!attempt->connection());
            // The user ended it and knows why: no error, no advice about the port.
            QTest::qWait(50);
            QCOMPARE(m_asked.size(), 1);
            // The same exception is thrown again to read its text. ConnectAbandoned is caught here
            // as an LdapException, so callers that handle LDAP errors in general also receive it.
            try {
                std::rethrow_exception(error);
            } catch (const LdapException &e) {
                QCOMPARE(e.message(), TlsSocketFactory::refusedText());
            }
            QVERIFY(!trustedKeystore().containsAlias(alias));
            return;
        }
        QVERIFY(!error);
        QVERIFY(errors().isEmpty());
        QVERIFY(attempt->connection()->isBound());
        QCOMPARE(attempt->serverCertificate(), server);
        // A search over the new connection, so the test also covers traffic after the handshake
        // and the bind.
        QVERIFY(!LdapConnectionOpener::readRootDse(*attempt->connection()).isEmpty());
        attempt->close();

        // A snapshot taken after the first connection. It is the measure for the last check below:
        // a second connection must add nothing, neither a duplicate after "Always" nor an entry
        // after "This Session Only".
        const Keystore stored = trustedKeystore();
        QCOMPARE(stored.containsAlias(alias), answer == DialogCode::Always);
        if (answer == DialogCode::Always) {
            QCOMPARE(stored.certificate(alias), server);
            QVERIFY(stored.containsAlias(QStringLiteral("Test Certificate")));
        }

        // The next connection asks again only when the answer was for this session.
        m_asked.clear();
        // error is known to be null here, and open() would fill it if this attempt failed. The
        // certificate is now either in the keystore, giving no question, or unknown as before,
        // giving one.
        auto next = open(record(s.ldapsPort), &error);
        QVERIFY(next->connection() && next->connection()->isBound());
        QCOMPARE(warnings().size(), answer == DialogCode::Always ? 0 : 1);
        QCOMPARE(trustedKeystore().size(), stored.size());
    }

    void damagedTrustedKeystoreIsNamedBeforeTheWarning()
    {
        // Replaces the whole content, so the file exists but cannot be parsed. That differs from a
        // missing keystore, which is made anew, and from a wrong password, which leads to a
        // prompt.
        QFile f(CertManager::defaultTrustedKeystorePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("half a keystore");
        f.close();
        std::exception_ptr error;
        std::unique_ptr<ConnectionAttempt> attempt;
        {
            // Real dialogs are used because the order of the two windows and the text shown in the
            // first matter. "OK" on the first must let the open continue; the second then asks as
            // it would with nothing trusted.
            RealDialogs dialogs(this, {{"Invalid Keystore", "OK"}, {"Certificate Warning", "This Session Only"}});
            attempt = open(record(s.ldapsPort), &error);
            QCOMPARE(dialogs.titles(), (QStringList{"Invalid Keystore", "Certificate Warning"}));
            const QString told = dialogs.seen.first().text;
            QVERIFY2(told.contains(TlsPromptDialogs::keystoreUnreadableText(CertManager::defaultTrustedKeystorePath())),
                     qPrintable(told));
            QVERIFY2(told.contains(QStringLiteral("not a JKS keystore")), qPrintable(told));
        }
        // The user was told; the connection goes on as for an unknown server.
        QVERIFY(!error);
        QVERIFY(attempt->connection() && attempt->connection()->isBound());
    }

    void trustedCertificateForAnotherHost()
    {
        // The trusted keystore vouches for this very certificate, but it
        // names another host than the one connected to.
        const TestIdentity identity = TestIdentity::make(QStringLiteral("other.example"), QStringLiteral("DNS:other.example"));
        Keystore k = trustedKeystore();
        // The certificate itself is trusted, so the remaining reason to ask is the name. The test
        // keeps apart two questions the handshake has to answer: whether the certificate is known
        // and whether it belongs to this host.
        k.setCertificateEntry(QStringLiteral("other"), identity.certificate);
        k.store(CertManager::defaultTrustedKeystorePath(), CertManager::defaultTrustedKeystorePassword());
        TestTlsServer server(identity, [](SSL *) {});
        m_answer = [](const PromptRequest &) { return int(DialogCode::EndConnection); };
        std::exception_ptr error;
        open(record(server.port(), QStringLiteral("127.0.0.1")), &error);
        // Lets the server finish its side before the checks, and before the server object goes out
        // of scope.
        server.wait();
        QCOMPARE(warnings().size(), 1);
        // The reason is expected at the very end of the details, after the certificate's own
        // lines.
        QVERIFY2(warnings().first().details.endsWith(UnknownCertificateDialog::nameMismatchText(QStringLiteral("127.0.0.1"))),
                 qPrintable(warnings().first().details));
        QVERIFY(error);
    }

    static TestIdentity criticalExtensionIdentity()
    {
        // Names the right host and is valid from one hour ago (-3600 seconds) for 30 days
        // (2,592,000 seconds), so neither name nor dates give a reason to ask. What remains is the
        // extension marked critical, which a verifier that does not know it must reject under the
        // X.509 rules.
        return TestIdentity::make(QStringLiteral("127.0.0.1"), QStringLiteral("IP:127.0.0.1"), true, nullptr, 1, -3600,
                                  3600L * 24 * 30, {{"1.3.6.1.4.1.99999.3", true, QByteArray::fromHex("0500")}});
    }

    // "Always" for a certificate whose chain check finds something this
    // program does not handle holds: the next connection asks nothing.
    void alwaysHoldsForWhatItAccepted()
    {
        const TestIdentity shown = criticalExtensionIdentity();
        {
            // The identity stays the same for both servers while the port changes. If the
            // acceptance were kept for the address alone, the second connection would ask again.
            TestTlsServer server(shown, [](SSL *) {});
            RealDialogs dialogs(this, {{"Certificate Warning", "Always"}});
            std::exception_ptr error;
            open(record(server.port(), QStringLiteral("127.0.0.1")), &error);
            server.wait();
            QTest::qWait(50);
            QCOMPARE(dialogs.titles().count(QStringLiteral("Certificate Warning")), 1);
        }
        // Looks the certificate up by its content, whatever alias it was stored under. This tells
        // a missing entry apart from an entry that is there but not honoured in the second half.
        QVERIFY(!trustedKeystore().certificateAlias(shown.certificate).isEmpty());
        TestTlsServer again(shown, [](SSL *) {});
        // No button is listed, so a warning would be rejected, end the connection and stay in
        // titles(). The check of handshook() is needed as well: a connection that failed earlier
        // would show no warning either.
        RealDialogs dialogs(this, {});
        std::exception_ptr error;
        open(record(again.port(), QStringLiteral("127.0.0.1")), &error);
        again.wait();
        QVERIFY(again.handshook());
        QTest::qWait(50);
        QVERIFY2(!dialogs.titles().contains(QStringLiteral("Certificate Warning")), qPrintable(dialogs.titles().join(',')));
    }

    // A certificate too large for a handshake message is named as such, with
    // no advice to check the port.
    void certificateTooLargeIsSaidToBe()
    {
        const TestIdentity big = TestIdentity::make(
            QStringLiteral("127.0.0.1"), QStringLiteral("IP:127.0.0.1"), true, nullptr, 1, -3600, 3600L * 24 * 30,
            {{"1.3.6.1.4.1.99999.4", false, QByteArray::fromHex("0483019a28") + QByteArray(105000, 'x')}});
        // Guards the set-up: the padding of 105,000 bytes alone exceeds 100 * 1024 = 102,400, so
        // the certificate is sure to be over the limit that the message names.
        QVERIFY(big.certificate.size() > 100 * 1024);
        TestTlsServer server(big, [](SSL *) {});
        std::exception_ptr error;
        open(record(server.port(), QStringLiteral("127.0.0.1")), &error);
        server.wait();
        QVERIFY(error);
        QTest::qWait(50);
        QCOMPARE(errors().size(), 1);
        QVERIFY2(errors().first().message.contains(QStringLiteral("larger than the 100 kB")),
                 qPrintable(errors().first().message));
        // Message and details are joined because the advice could appear in either. The port is
        // right in this case, and pointing the user to it would mislead.
        QVERIFY2(!(errors().first().message + errors().first().details).contains(QStringLiteral("check the host and port")),
                 qPrintable(errors().first().details));
        // The certificate is turned down before there is anything to ask: the user cannot accept
        // one that the handshake could not take in.
        QVERIFY(warnings().isEmpty());
    }

    // The warning says why it asks.
    void certificateWarningSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("issuer unknown") << "issuer";
        QTest::newRow("signed by itself") << "self";
        QTest::newRow("expired") << "expired";
        QTest::newRow("not yet valid") << "future";
        QTest::newRow("changed since stored") << "changed";
        QTest::newRow("unhandled critical extension") << "critical";
    }
    // Each branch makes a certificate that is wrong in one chosen way and lists the reasons that
    // must appear. The host name is right in all of them, which makes the last check meaningful:
    // the name must not be blamed.
    void certificateWarningSaysWhy()
    {
        QFETCH(QString, kind);
        const QString ip = QStringLiteral("IP:127.0.0.1");
        // 86,400 seconds; the validity limits below are offsets from now in this unit.
        const long day = 24 * 3600;
        const TestIdentity ca = TestIdentity::make(QStringLiteral("Peltar Test CA"));
        TestIdentity shown;
        QStringList expected;
        Keystore k = trustedKeystore();
        if (kind == QLatin1String("issuer")) {
            // Signed by the test authority, which is not put into the trusted keystore. The chain
            // therefore ends at an issuer nobody vouches for, while the certificate is not signed
            // by itself.
            shown = TestIdentity::make(QStringLiteral("127.0.0.1"), ip, false, &ca, 7);
            expected << InteractiveTrustManager::issuerUnknownText();
        } else if (kind == QLatin1String("self")) {
            shown = TestIdentity::make(QStringLiteral("127.0.0.1"), ip);
            expected << InteractiveTrustManager::selfSignedText();
        } else if (kind == QLatin1String("critical")) {
            // Both at the first warning: the one the user accepts is every one.
            shown = criticalExtensionIdentity();
            expected << InteractiveTrustManager::selfSignedText()
                     << InteractiveTrustManager::notVerifiedText(QStringLiteral("unhandled critical extension"));
        } else if (kind == QLatin1String("expired") || kind == QLatin1String("future")) {
            // Stored, so only the dates are wrong.
            const bool expired = kind == QLatin1String("expired");
            // Expired runs from 30 days ago to 1 day ago, that is -2,592,000 to -86,400 seconds;
            // not yet valid runs from 86,400 to 2,592,000 seconds ahead. Both keep a whole day of
            // distance from now, so the time the test takes does not matter.
            shown = TestIdentity::make(QStringLiteral("127.0.0.1"), ip, true, nullptr, 1, expired ? -30 * day : day,
                                       expired ? -day : 30 * day);
            k.setCertificateEntry(CertUtil::aliasFor(shown.certificate), shown.certificate);
            expected << (expired ? InteractiveTrustManager::expiredText(CertUtil::notAfter(shown.certificate))
                                 : InteractiveTrustManager::notYetValidText(CertUtil::notBefore(shown.certificate)));
        } else {
            // Same subject, serial 5 in the keystore and serial 6 shown by the server. The aliases
            // differ in the serial number, so the change has to be recognised by other means than
            // an equal alias, and the text names the alias of the stored one.
            const TestIdentity before = TestIdentity::make(QStringLiteral("127.0.0.1"), ip, true, nullptr, 5);
            k.setCertificateEntry(CertUtil::aliasFor(before.certificate), before.certificate);
            shown = TestIdentity::make(QStringLiteral("127.0.0.1"), ip, true, nullptr, 6);
            expected << InteractiveTrustManager::changedText(CertUtil::aliasFor(before.certificate))
                     << InteractiveTrustManager::selfSignedText();
        }
        // Done for every kind; where no entry was added the keystore is written back with the
        // entries it had.
        k.store(CertManager::defaultTrustedKeystorePath(), CertManager::defaultTrustedKeystorePassword());
        TestTlsServer server(shown, [](SSL *) {});
        std::exception_ptr error;
        RealDialogs dialogs(this, {{"Certificate Warning", "End Connection"}});
        open(record(server.port(), QStringLiteral("127.0.0.1")), &error);
        server.wait();
        QVERIFY(error);
        QTest::qWait(50);
        // Exactly one dialog: ending the connection at the warning must not be followed by an
        // error box. The wait before it gives a queued report time to appear.
        QCOMPARE(dialogs.titles(), QStringList{"Certificate Warning"});
        const QString said = dialogs.seen.first().text;
        // Each reason is looked for separately, so their order and the words around them are free.
        // For "critical" and "changed" two reasons must stand in the same warning.
        for (const QString &reason : expected)
            QVERIFY2(said.contains(reason), qPrintable(said));
        // Only what is true is said: the host's name is right in each case.
        QVERIFY2(!said.contains(QStringLiteral("does not match")), qPrintable(said));
    }

    // A server that is no LDAPS server ends the handshake with words that
    // say so, not "unknown error".
    void handshakeWithNoTlsServer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        const QString closed = QStringLiteral("The server closed the connection during the TLS handshake.");
        QTest::newRow("hangs up at once") << "hangup" << closed;
        QTest::newRow("hangs up after the hello") << "read" << closed;
        QTest::newRow("answers in plain text") << "plain" << QStringLiteral("The server did not answer in TLS.");
    }
    void handshakeWithNoTlsServer()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        // The connection is dropped when this handler returns. "hangup" returns without reading,
        // "read" takes the client's first message and then leaves, "plain" sends a line of text
        // before leaving. Closing a socket with unread data can reset the connection instead of
        // ending it in order, and the user is to read the same words in both cases.
        RawTcpServer server([kind](int fd, RawTcpServer &) {
            char hello[512];
            if (kind != QLatin1String("hangup"))
                (void)::recv(fd, hello, sizeof hello, 0);
            if (kind == QLatin1String("plain"))
                (void)::send(fd, "* OK not TLS\r\n", 15, MSG_NOSIGNAL);
        });
        std::exception_ptr error;
        auto attempt = open(record(server.port()), &error);
        QVERIFY_THROWS_EXCEPTION(ConnectAbandoned, std::rethrow_exception(error));
        QTest::qWait(50);
        QCOMPARE(errors().size(), 1);
        // The whole message is compared: the general line, the cause of the row, and the question
        // about the port. That question fits here because the server really speaks no TLS.
        QCOMPARE(errors().first().message, TlsSocketFactory::handshakeErrorText() + QLatin1Char('\n') + said
                                               + QStringLiteral(" Is the port one for LDAP over TLS (LDAPS)?"));
    }

    void plainPortGivenAsLdaps()
    {
        std::exception_ptr error;
        // The fixture's plain LDAP listener receives a TLS hello it cannot understand. The attempt
        // must end as ConnectAbandoned, which tells callers that the user has been informed
        // already.
        auto attempt = open(record(s.port), &error);
        QVERIFY_THROWS_EXCEPTION(ConnectAbandoned, std::rethrow_exception(error));
        try {
            std::rethrow_exception(error);
        } catch (const LdapException &e) {
            // 91 is the connect error of the LDAP client API. Code that reads the result code and
            // not the exception type can thus still tell that no connection came about.
            QCOMPARE(e.resultCode(), 91);
            QCOMPARE(e.message(), QStringLiteral("Error Occured during SSL Handshake"));
        }
        QVERIFY(!attempt->connection());
        QTest::qWait(50);
        // Counts requests of every kind, so it also rules out a certificate warning or a second
        // message box beside the one error dialog.
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(errors().size(), 1);
        QCOMPARE(errors().first().title, QStringLiteral("Unable to Connect"));
        QVERIFY2(errors().first().message.endsWith(QStringLiteral(" Is the port one for LDAP over TLS (LDAPS)?")),
                 qPrintable(errors().first().message));

        // Nothing of it lingers: the next connection goes as any other.
        m_asked.clear();
        // A second open in the same process, now to the right port. It would fail or ask something
        // different if the failed handshake had left state behind in the shared TLS set-up.
        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };
        auto next = open(record(s.ldapsPort));
        QVERIFY(next->connection() && next->connection()->isBound());
        QCOMPARE(m_asked.size(), 1);
    }

    void failedTlsOpenFromTheDialogIsReportedOnce()
    {
        QTabWidget folder;
        // A program-wide pointer to a local widget. It is set back to null at the end of the test,
        // before the widget is destroyed.
        MorrickMainApp::connectionTabFolder = &folder;
        SettingsStore &store = *SettingsStore::getInstance();
        auto r = std::make_shared<ConnectionDO>(record(s.port).clone());
        r->setConnectionName(QStringLiteral("plain port as ldaps"));
        // The dialog finds the record by name in the store, so the record has to be in the list
        // and its name set as the current one before the dialog is made.
        store.preferences().connectionsVector.append(r);
        store.setCurrentConnectionName(r->getConnectionName());
        OpenConnectionDialog dialog(nullptr, store, &folder);
        dialog.show();
        dialog.connectSelected();
        QTest::qWait(100);
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked.first().title, QStringLiteral("Unable to Connect"));
        QCOMPARE(folder.count(), 0);
        // A failed attempt must not be kept in the dialog for a later step to pick up as if it
        // were open.
        QVERIFY(!dialog.takePendingTlsAttempt());
        store.preferences().connectionsVector.removeAll(r);
        MorrickMainApp::connectionTabFolder = nullptr;
    }

    void clientCertificateAuthentication()
    {
        // Two identities: an authority the server will accept, and a user's certificate signed by
        // it. The server is given the authority alone, and the client keystore gets the key with
        // both certificates.
        const TestIdentity ca = TestIdentity::make(QStringLiteral("Peltar Test Client CA"));
        const TestIdentity user = TestIdentity::make(QStringLiteral("alice"), {}, false, &ca, 42);
        QTemporaryDir dir;
        QFile caFile(dir.filePath(QStringLiteral("client-ca.pem")));
        QVERIFY(caFile.open(QIODevice::WriteOnly));
        caFile.write(ca.certificatePem());
        // The server process reads this file when it starts, so it has to be complete on disk
        // before the next steps.
        caFile.close();
        const QString serverDir = dir.filePath(QStringLiteral("slapd"));
        const auto fixture = QStringLiteral(PELTAR_SLAPD_FIXTURE);
        QCOMPARE(QProcess::execute(fixture, {QStringLiteral("start"), serverDir, QStringLiteral("--client-ca"), caFile.fileName()}), 0);
        // Stops the extra server on every way out, including a failed check, which returns early.
        // It is declared after the temporary folder and so destroyed before it: the server ends
        // while its directory still exists.
        struct Stop { QString fixture, dir; ~Stop() { QProcess::execute(fixture, {QStringLiteral("stop"), dir}); } } stop{fixture, serverDir};
        const TestServer demanding = TestServer::fromDirectory(serverDir);
        QVERIFY(demanding.isValid());

        // The user's key in the default client keystore, under its password.
        const QString clientPassword = SettingsStore::getInstance()->getClientKeyStorePassword();
        Keystore client(CertManager::preferredKeystoreType());
        // The key entry uses the same password as the keystore around it, and the chain runs from
        // the user's certificate to its issuer. The settings hold one client password, which has
        // to open both.
        client.setKeyEntry(QStringLiteral("alice"), user.privateKey, clientPassword, {user.certificate, ca.certificate});
        client.store(CertManager::defaultClientKeystorePath(), clientPassword);

        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };
        // The record is built for the shared fixture, so the bind name and password are replaced
        // by those of the server started here.
        ConnectionDO r = record(demanding.ldapsPort);
        r.setBindDN(demanding.rootDn);
        r.setPassword(demanding.rootPassword);
        std::exception_ptr error;
        auto attempt = open(r, &error);
        QVERIFY(!error);
        QVERIFY(attempt->connection()->isBound());
        QCOMPARE(attempt->serverCertificate(), fixtureCertificate(demanding));
        QVERIFY(!attempt->connection()->rootDse().dn().isNull());

        // A new password for the client keystore, set in the certificate
        // manager: the key goes on being offered under it.
        {
            // A block of its own, so the window and the timer are gone before the next connection
            // is opened.
            CertManagerWindow window(false, {});
            window.show();
            // Armed before the link is clicked, because the click opens a modal dialog and does
            // not return until it is closed. The new password is typed twice, as the dialog wants
            // it.
            std::unique_ptr<QTimer> answer(whenModalShows<ChangeKeystorePasswordDialog>(this, [&](ChangeKeystorePasswordDialog *d) {
                QTest::keyClicks(d->oldField(), clientPassword);
                QTest::keyClicks(d->newField(), QStringLiteral("a new one"));
                QTest::keyClicks(d->retypeField(), QStringLiteral("a new one"));
                QTest::mouseClick(d->okButton(), Qt::LeftButton);
            }));
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(LinkClick::click(window.clientPasswordLink()));
        }
        QCOMPARE(asked(QStringLiteral("MessageBox")).size(), 1);
        QCOMPARE(asked(QStringLiteral("MessageBox")).first().title, QStringLiteral("Password Changed"));
        // The key is now under the new password, and the next open takes the client password from
        // the settings. init() renews the keystores but not this stored password, so Restore sets
        // it back to match the default keystore of the following tests.
        SettingsStore::getInstance()->setClientKeyStorePassword(QStringLiteral("a new one"));
        struct Restore { ~Restore() { SettingsStore::getInstance()->setClientKeyStorePassword(CertManager::defaultClientKeystorePassword()); } } restore;
        auto again = open(r, &error);
        QVERIFY2(!error, qPrintable(UiHandoff::exceptionText(error)));
        QVERIFY(again->connection() && again->connection()->isBound());
    }

    void referralsOfATlsSessionGoOverTls()
    {
        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };
        auto session = open(record(s.ldapsPort));
        QVERIFY(session->connection() && session->connection()->isBound());
        ConnectionDO r = record(s.ldapsPort);
        r.setBindReferrals(true);
        // Built as for a session that binds its referrals, with the transport of a TLS session
        // passed in. The cast below makes sure that this choice yields the binding handler, which
        // the test then calls directly.
        const LdapSearchConstraints constraints =
            LdapConnectionOpener::searchConstraintsFor(r, session->referralTransport());
        auto *handler = dynamic_cast<ReferralBindHandler *>(constraints.referralHandler.get());
        QVERIFY(handler);
        QVERIFY(session->referralTransport().tls);

        // Followed on a worker, as searches are: the certificate warning
        // still opens on the user-interface thread.
        m_asked.clear();
        std::atomic<bool> done{false};
        bool bound = false;
        // Another name of the same server, so the handler opens a connection
        // of its own rather than reusing the referring one.
        const QString url = QStringLiteral("ldaps://localhost:%1/%2").arg(s.ldapsPort).arg(s.baseDn);
        // The handler's connection needs an answer from the user-interface thread while it runs
        // here. An exception must not leave the thread's function, since that would end the
        // process, so it is logged and bound stays false.
        std::thread worker([&] {
            try {
                bound = handler->bind({url}, *session->connection()).isBound();
            } catch (const std::exception &e) {
                qWarning() << e.what();
            }
            done = true;
        });
        // Keeps the event loop turning until the worker is done. Joining at once would lock up:
        // the worker waits for the certificate warning, and the warning waits for this thread.
        // After join() bound can be read without further care.
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        worker.join();
        QVERIFY(bound);
        QCOMPARE(warnings().size(), 1);
    }

    // An LDAPS session meets the fixture's referral to its plain ldap://
    // port: followed over plain TCP, and nothing after it is lost.
    void plainReferralOfATlsSession()
    {
        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };
        auto session = tlsSession();
        QVERIFY(session);
        LogView log(session->sessionLog());
        // One level below the base, which passes the fixture's referral on the way. ou=Devices
        // shows that the reading continued, and the second ou=People shows that the referral was
        // followed and not just skipped.
        const QStringList level = found(*session, s.baseDn, LdapConnection::ScopeOneLevel);
        QVERIFY2(level.contains(QStringLiteral("ou=Devices,") + s.baseDn), qPrintable(level.join(' ')));
        // Once as a child, once through ou=Remote.
        QCOMPARE(level.count(QStringLiteral("ou=People,") + s.baseDn), 2);
        QCOMPARE(found(*session, s.baseDn, LdapConnection::ScopeSubtree, QStringLiteral("(cn=device1*)")).size(), 100);
        QVERIFY(errors().isEmpty());
        QTest::qWait(20);
        QVERIFY2(!log.text.contains(QStringLiteral("Referral not followed")), qPrintable(log.text));
    }

    // A referral that cannot be followed is told once, in the log and on
    // the status line, and the entries after it are still read. A plain
    // ldap:// server named by an LDAPS session never gets its password.
    void referralNotFollowedIsToldOnce()
    {
        // Shared with the server's thread, which fills it before it sets heard. The test reads it
        // after it has seen heard, so the two threads do not touch the bytes at the same time.
        auto sent = std::make_shared<QByteArray>();
        std::atomic<bool> heard{false};
        auto plain = std::make_unique<RawTcpServer>([sent, &heard](int fd, RawTcpServer &) {
            // Limits the read to five seconds. A client that connects and sends nothing would
            // otherwise hold the handler for good, and heard would never be set.
            timeval tv{5, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0)
                sent->append(buffer, int(n));
            heard = true; // and hangs up: the referral fails
        });
        const QString under = QStringLiteral("ou=NotFollowed,") + referrals();
        const QString url = QStringLiteral("ldap://127.0.0.1:%1/ou=People,%2").arg(plain->port()).arg(s.baseDn);
        // Children before their parent, as removeEntries() needs it. The list is used twice, first
        // to clear what an interrupted run may have left and at the end to tidy up.
        const QStringList made{QStringLiteral("ou=Gone,") + under, QStringLiteral("ou=After,") + under, under};
        // putEntry() does not accept an entry that exists, so the ground is cleared first;
        // afterwards the parent is added before the two entries below it.
        removeEntries(made);
        putEntry(under, {LdapAttribute("objectClass", QStringList{"top", "organizationalUnit"}),
                         LdapAttribute("ou", QStringLiteral("NotFollowed"))});
        putEntry(QStringLiteral("ou=Gone,") + under,
                 {LdapAttribute("objectClass", QStringList{"top", "referral", "extensibleObject"}),
                  LdapAttribute("ou", QStringLiteral("Gone")), LdapAttribute("ref", url)});
        putEntry(QStringLiteral("ou=After,") + under, {LdapAttribute("objectClass", QStringList{"top", "organizationalUnit"}),
                                                       LdapAttribute("ou", QStringLiteral("After"))});

        QTabWidget folder;
        QLineEdit status;
        // The status line is reached through these program-wide pointers. They lead to local
        // widgets and are set to null after the session has been closed.
        MorrickMainApp::connectionTabFolder = &folder;
        MorrickMainApp::statusText = &status;
        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };
        auto r = std::make_shared<ConnectionDO>(record(s.ldapsPort).clone());
        r->setConnectionName(QStringLiteral("ldaps with a dead referral"));
        r->setBaseDn(under);
        r->setEnableReferals(true);
        r->setBindReferrals(true); // the handler that binds as the session is bound
        auto attempt = open(*r);
        QVERIFY(attempt->connection());
        // The session's tree reads its base level at once, as the user sees it.
        auto *tab = static_cast<ConnectionSessionTab *>(
            SessionTabs::open(nullptr, r, &folder, attempt->takeConnection(), attempt->tlsSession()));
        QVERIFY(tab);
        LogView log(tab->session()->sessionLog());
        QCOMPARE(MorrickMainApp::currentSession.data(), tab);
        // The tree reads in the background, so the status line changes some time later. Prefix and
        // referral URL are both part of the check, so a message about another referral would not
        // pass.
        QTRY_VERIFY(status.text().startsWith(QStringLiteral("Referral not followed: ") + url));
        // Shows that the client really reached the plain server. Without it the next two checks
        // would also pass if no connection had been made.
        QVERIFY(heard);
        // The received bytes may be a request, but they must hold neither the password nor the
        // bind name. A simple bind carries both as readable text, so a plain search for the bytes
        // is enough to find them.
        QVERIFY(!sent->contains(s.rootPassword.toUtf8()));
        QVERIFY(!sent->contains(s.rootDn.toUtf8()));
        // Ends the listener, so the following read fails at connecting and not after a hang-up.
        // That covers a second way in which a referral can fail.
        plain.reset(); // from now on the referral's server refuses at once

        // The reading went on past it, and it was told once.
        QCOMPARE(found(*tab->session(), under, LdapConnection::ScopeOneLevel),
                 QStringList{QStringLiteral("ou=After,") + under});
        QTest::qWait(50);
        // Two readings came past the dead referral, the tree's and the one by found(), and each
        // gives one line. Three or more would mean that a single reading reported it repeatedly.
        QCOMPARE(log.text.count(QStringLiteral("Referral not followed: ") + url), 2);
        QVERIFY(errors().isEmpty());
        MorrickMainApp::closeSession(tab);
        MorrickMainApp::statusText = nullptr;
        MorrickMainApp::connectionTabFolder = nullptr;
        removeEntries(made);
    }

    // "This Session Only" holds for the certificate and host:port as long as
    // the session: its referrals there and a reconnect do not ask again.
    void thisSessionOnlyHoldsForTheSession()
    {
        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };
        auto session = tlsSession();
        QVERIFY(session);
        QCOMPARE(warnings().size(), 1);
        const QString people = QStringLiteral("ou=People,") + s.baseDn;
        // Follows the ldaps referral twice; the answer given at the open covers host and port of
        // both, so the count of warnings stays at one.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(found(*session, QStringLiteral("ou=Secure,") + referrals(), LdapConnection::ScopeBase), QStringList{people});
        // A reconnect through the same TLS session, with no record and no opener in between. It
        // shows that the accepted certificate is remembered there and not in the connection that
        // was opened first.
        std::unique_ptr<LdapConnection> again = session->tlsSession()->connect(s.host, s.ldapsPort);
        QVERIFY(again->isConnected());
        QCOMPARE(warnings().size(), 1);

        // Another host:port is another question, asked once.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(found(*session, QStringLiteral("ou=SecureByName,") + referrals(), LdapConnection::ScopeBase),
                     QStringList{people});
        QCOMPARE(warnings().size(), 2);
        // The certificate is the same one, shown for another name. Equal details also tell that
        // neither name was reported as a mismatch.
        QCOMPARE(warnings().last().details, warnings().first().details);

        // A session of its own asks again.
        m_asked.clear();
        // The first session still exists here with its answers, yet the new one has to ask. An
        // answer for one session must not leak into another through anything shared.
        QVERIFY(tlsSession());
        QCOMPARE(warnings().size(), 1);
    }

    // A session keeps the TLS set-up it opened with while other sessions
    // open: its referrals, followed on a worker meanwhile, trust what its
    // own trusted keystore trusted, not what a later open's does.
    void sessionKeepsItsOwnTlsSetup()
    {
        const QByteArray server = fixtureCertificate(s);
        // The server's certificate goes into the trusted keystore before the first session opens,
        // so that session has no question to ask and no stored answer of its own. Its trust rests
        // on the keystore it read at that time.
        Keystore k = trustedKeystore();
        k.setCertificateEntry(CertUtil::aliasFor(server), server);
        k.store(CertManager::defaultTrustedKeystorePath(), CertManager::defaultTrustedKeystorePassword());
        auto trusting = tlsSession();
        QVERIFY(trusting);
        QVERIFY(warnings().isEmpty());
        // From now on the server is unknown to new sessions.
        QFile::remove(CertManager::defaultTrustedKeystorePath());
        // Writes a fresh keystore without the server's certificate. A session that read the
        // trusted keystore again at this point would no longer know the server and would ask.
        CertManager::ensureDefaultKeystores();
        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };

        // The four atomics are shared between the worker and this thread. done is set last, so the
        // counters are final once it is seen.
        std::atomic<bool> othersOpen{false};
        std::atomic<bool> done{false};
        std::atomic<int> reads{0};
        std::atomic<int> failed{0};
        std::thread worker([&] {
            const QString base = QStringLiteral("ou=SecureByName,") + referrals();
            const LdapSearchConstraints constraints = trusting->readConstraints(QStringLiteral("0"));
            // Until well after the other sessions opened.
            for (int afterwards = 0; afterwards < 3; afterwards += othersOpen ? 1 : 0) {
                try {
                    // Opens the referral's own TLS connection on each pass, under the server's
                    // other name, with the transport of the first session. The repeated handshakes
                    // are what would show a set-up changed by someone else.
                    ReferralFollowingSearch search(*trusting->ldapConnection(), base, LdapConnection::ScopeBase, {},
                                                   {QStringLiteral("1.1")}, false, constraints,
                                                   trusting->tlsSession()->referralTransport());
                    if (search.hasMore() && search.next().dn() == QStringLiteral("ou=People,") + s.baseDn)
                        ++reads;
                    else
                        ++failed;
                } catch (const std::exception &) {
                    ++failed;
                }
            }
            done = true;
        });
        std::vector<std::unique_ptr<DirectorySession>> others;
        // Opened on this thread while the worker follows referrals. Each needs the certificate
        // warning answered, so the two warnings counted at the end belong to these; a third would
        // come from the first session.
        for (int i = 0; i < 2; ++i)
            others.push_back(tlsSession());
        othersOpen = true;
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        worker.join();
        QVERIFY(others[0] && others[1]);
        // Exceptions and wrong or missing entries both count here, so a single referral that met
        // the other sessions' set-up is enough to fail.
        QCOMPARE(failed.load(), 0);
        QVERIFY(reads >= 3);
        // Only the two new sessions asked.
        QCOMPARE(warnings().size(), 2);
    }

    void sessionOverLdapsBrowsesAndShowsTheLock()
    {
        QTabWidget folder;
        QToolButton lock;
        MorrickMainApp::connectionTabFolder = &folder;
        // The lock button of the main window is replaced by a local one. Opening the tab has to
        // enable it and give it an icon, which a plain connection would not be expected to do.
        MorrickMainApp::sslIndicator = &lock;
        SettingsStore &store = *SettingsStore::getInstance();
        auto r = std::make_shared<ConnectionDO>(record(s.ldapsPort).clone());
        r->setConnectionName(QStringLiteral("ldaps session"));
        r->setBaseDn(s.baseDn);
        store.preferences().connectionsVector.append(r);
        store.setCurrentConnectionName(r->getConnectionName());
        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };

        OpenConnectionDialog dialog(nullptr, store, &folder);
        dialog.show();
        dialog.connectSelected();
        // The dialog connects without blocking this code, so the tab is waited for. Once it is
        // there the dialog must have closed itself.
        QTRY_COMPARE(folder.count(), 1);
        QVERIFY(!dialog.isVisible());
        auto *session = ConnectionSessionTab::fromTab(folder.widget(0));
        QVERIFY(session);
        QCOMPARE(session->serverCertificate(), fixtureCertificate(s));
        QVERIFY(lock.isEnabled());
        QVERIFY(!lock.icon().isNull());
        QString alice;
        // The read runs on a worker while this thread goes on serving its requests, the same way
        // the program reads; the result is taken after the call returns.
        UiHandoff::runAnswering(
            [&] { alice = session->ldapConnection()->read(QStringLiteral("uid=alice,ou=People,") + s.baseDn).dn(); });
        QCOMPARE(alice, QStringLiteral("uid=alice,ou=People,") + s.baseDn);
        QCOMPARE(warnings().size(), 1);

        // Closed while the tab folder and the lock still exist, since closing acts on them. After
        // that the record leaves the shared store and the pointers are cleared for the next test.
        MorrickMainApp::closeSession(session);
        store.preferences().connectionsVector.removeAll(r);
        MorrickMainApp::connectionTabFolder = nullptr;
        MorrickMainApp::sslIndicator = nullptr;
    }

    // A TLS session shares the saved record, whichever window opened it,
    // so an edit of the record in Properties reaches it.
    void tlsSessionSharesTheSavedRecord_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("Open Connection") << false;
        QTest::newRow("connections list") << true;
    }
    void tlsSessionSharesTheSavedRecord()
    {
        QFETCH(bool, fromList);
        QTabWidget folder;
        SettingsStore &store = *SettingsStore::getInstance();
        auto r = std::make_shared<ConnectionDO>(record(s.ldapsPort).clone());
        r->setConnectionName(QStringLiteral("shared ldaps record"));
        r->setBaseDn(s.baseDn);
        store.preferences().connectionsVector.append(r);
        store.setCurrentConnectionName(r->getConnectionName());
        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };
        // The two windows work differently: the connections list's one is modal and has finished
        // when exec() returns, while the other connects in the background and is waited for.
        if (fromList) {
            ServerConnectDialog dialog(nullptr, r, &folder);
            QCOMPARE(dialog.exec(), int(DialogCode::Ok));
        } else {
            OpenConnectionDialog dialog(nullptr, store, &folder);
            dialog.show();
            dialog.connectSelected();
            QTRY_COMPARE(folder.count(), 1);
        }
        QCOMPARE(folder.count(), 1);
        auto *session = ConnectionSessionTab::fromTab(folder.widget(0));
        QVERIFY(session);
        // Compares addresses and not contents. A copy with equal fields would look right here but
        // would miss later edits, which the next two steps show with the limit "7".
        QCOMPARE(session->connection().get(), r.get());
        r->setEntryCountLimit(QStringLiteral("7"));
        QCOMPARE(session->connection()->getEntryCountLimit(), QStringLiteral("7"));
        MorrickMainApp::closeSession(session);
        store.preferences().connectionsVector.removeAll(r);
    }

    void connectNowOpensTheSessionOverTls()
    {
        // The New Connection wizard's "connect now" for an LDAPS record: the
        // certificate warning, then the session with the server's lock.
        QTabWidget folder;
        auto r = std::make_shared<ConnectionDO>(record(s.ldapsPort).clone());
        r->setConnectionName(QStringLiteral("ldaps now"));
        r->setBaseDn(s.baseDn);
        m_answer = [](const PromptRequest &) { return int(DialogCode::ThisSessionOnly); };
        QProgressDialog monitor;
        // Returns when the session is open, so the checks can follow without waiting. The record
        // was not put in the store: the task works from the one it is given.
        CreateConnectionTask(r, nullptr, &folder).run(monitor);
        QCOMPARE(warnings().size(), 1);
        QCOMPARE(folder.count(), 1);
        auto *session = ConnectionSessionTab::fromTab(folder.widget(0));
        QVERIFY(session);
        QCOMPARE(folder.tabText(0), QStringLiteral("ldaps now"));
        QCOMPARE(session->serverCertificate(), fixtureCertificate(s));
        QVERIFY(session->ldapConnection()->isBound());
        QString alice;
        UiHandoff::runAnswering(
            [&] { alice = session->ldapConnection()->read(QStringLiteral("uid=alice,ou=People,") + s.baseDn).dn(); });
        QCOMPARE(alice, QStringLiteral("uid=alice,ou=People,") + s.baseDn);

        // Refusing the certificate opens nothing and ends the run.
        m_answer = [](const PromptRequest &) { return int(DialogCode::EndConnection); };
        auto refused = std::make_shared<ConnectionDO>(record(s.ldapsPort).clone());
        refused->setConnectionName(QStringLiteral("ldaps refused"));
        QProgressDialog second;
        // Refusal reaches the caller as InterruptedException, which stands for a run ended by the
        // user and not for an error. The folder still holds the first session's tab and nothing
        // more.
        QVERIFY_THROWS_EXCEPTION(InterruptedException, CreateConnectionTask(refused, nullptr, &folder).run(second));
        QCOMPARE(folder.count(), 1);
        MorrickMainApp::closeSession(session);
    }

    // "Connect now" of the New Connection wizard for an LDAPS record that
    // does not open: one dialog says why, or none when the user ended it.
    void failedConnectNowIsReportedOnce_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain port given as LDAPS") << false;
        QTest::newRow("End Connection") << true;
    }
    void failedConnectNowIsReportedOnce()
    {
        QFETCH(bool, refused);
        QTabWidget folder;
        NewConnectionWizard wizard(nullptr, *SettingsStore::getInstance(), &folder);
        wizard.show();
        ConnectionHostPage *host = wizard.hostPage();
        host->connectionNameText()->setText(refused ? QStringLiteral("ldaps refused now") : QStringLiteral("ldaps plain now"));
        host->sslCheck()->setChecked(true);
        host->hostNameCombo()->setEditText(s.host);
        // The row decides the outcome by the port: the plain one breaks the handshake and gives an
        // error dialog, the LDAPS one reaches the warning, which is then answered with End
        // Connection.
        host->portCombo()->setEditText(QString::number(refused ? s.ldapsPort : s.port));
        wizard.optionsPage()->connectNowCheck()->setChecked(true);
        RealDialogs dialogs(this, {{"Certificate Warning", "End Connection"}});
        // Set before performFinish() opens that window. The default prefix does not fit the
        // wizard, and the timer would otherwise reject the progress window and so cancel the
        // connect under test.
        dialogs.passedBy = NewConnectionWizard::titleText(); // its progress window
        QVERIFY(wizard.performFinish());
        QTest::qWait(200);
        // The full list is compared, so a second report after the first fails too. The error
        // dialog has no button listed; it is recorded and rejected.
        QCOMPARE(dialogs.titles(), refused ? QStringList{"Certificate Warning"} : QStringList{"Unable to Connect"});
        QCOMPARE(folder.count(), 0);
        // Finishing the wizard saves the record even when the connect fails, so it is taken out of
        // the shared store by name.
        SettingsStore::getInstance()->deleteConnection(host->connectionNameText()->text());
    }

    // A server that accepts and never answers keeps the connections list's
    // connect window waiting only until its Cancel: the TLS handshake or the
    // bind ends at once, nothing opens and nothing is reported.
    void cancelEndsAConnectTheServerKeepsWaiting_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("TLS handshake") << true;
        QTest::newRow("bind") << false;
    }
    void cancelEndsAConnectTheServerKeepsWaiting()
    {
        QFETCH(bool, tls);
        RawTcpServer silent(RawTcpServer::silent);
        auto r = std::make_shared<ConnectionDO>(record(silent.port()).clone());
        r->setConnectionName(QStringLiteral("silent server"));
        r->setSsl(tls);
        QTabWidget folder;
        ServerConnectDialog dialog(nullptr, r, &folder);
        // Fires inside the modal loop of exec(), half a second after the start, when the client is
        // already waiting for the silent server. A press too early would test nothing but the
        // connect.
        QTimer::singleShot(500, &dialog, [&] { dialog.button(DialogCode::Cancel)->click(); });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(dialog.exec(), int(DialogCode::Cancel));
        // The click comes at 500 ms, so about 2.5 seconds are left for the window to close on a
        // slow machine. A wait that ran on to a time limit would exceed this.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(dialog.isCancelled());
        // The server has to see the socket closed. A window that closed while a worker went on
        // waiting behind it would pass the checks above but not this one.
        QTRY_VERIFY(silent.clientHungUp());
        QTest::qWait(100);
        QCOMPARE(folder.count(), 0);
        QVERIFY(m_asked.isEmpty());
    }

    // The same for the New Connection wizard's "Connect now", in its
    // progress dialog.
    void connectNowCancelEndsTheWait()
    {
        RawTcpServer silent(RawTcpServer::silent);
        auto r = std::make_shared<ConnectionDO>(record(silent.port()).clone());
        r->setConnectionName(QStringLiteral("silent server now"));
        QTabWidget folder;
        QProgressDialog monitor;
        monitor.show();
        // The progress dialog's push button is its Cancel. The click is timed to fall into run(),
        // which blocks this thread but must keep its events going for the button to work at all.
        QTimer::singleShot(800, &monitor, [&] { monitor.findChild<QPushButton *>()->click(); });
        QElapsedTimer clock;
        clock.start();
        try {
            CreateConnectionTask(r, nullptr, &folder).run(monitor);
            QFAIL("a cancelled connect opened a session");
        } catch (const InterruptedException &e) {
            // The text tells a cancel by the user from other interruptions, such as a refused
            // certificate, which end with the same exception type.
            QCOMPARE(QString::fromStdString(e.what()), CreateConnectionTask::cancelledText());
        }
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY(silent.clientHungUp());
        QCOMPARE(folder.count(), 0);
        QVERIFY(m_asked.isEmpty());
    }

    // The wizard's progress window has that Cancel from the start; pressing
    // it closes the wizard with the record saved and reports nothing.
    void wizardConnectNowHasALiveCancel()
    {
        // The SSL box is left alone here, so this is the wait for a plain bind; the records above
        // cover the TLS handshake.
        RawTcpServer silent(RawTcpServer::silent);
        QTabWidget folder;
        NewConnectionWizard wizard(nullptr, *SettingsStore::getInstance(), &folder);
        wizard.show();
        ConnectionHostPage *host = wizard.hostPage();
        host->connectionNameText()->setText(QStringLiteral("silent wizard"));
        host->hostNameCombo()->setEditText(s.host);
        host->portCombo()->setEditText(QString::number(silent.port()));
        wizard.optionsPage()->connectNowCheck()->setChecked(true);
        QTest::qWait(50);
        RealDialogs dialogs(this, {{NewConnectionWizard::titleText(), "Cancel"}});
        // Here the progress window is the one to be pressed, so it must not be skipped. The prefix
        // is replaced by words that no window title starts with, and the map above names the title
        // and its button.
        dialogs.passedBy = QStringLiteral("no window is passed by");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(wizard.performFinish());
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QTest::qWait(200);
        // One title means that the progress window was seen and no error dialog came after its
        // Cancel.
        QCOMPARE(dialogs.titles(), QStringList{NewConnectionWizard::titleText()});
        QTRY_VERIFY(silent.clientHungUp());
        QCOMPARE(folder.count(), 0);
        // Cancelling ends the connect and not the wizard's work: the record must be in the store.
        // It is then deleted so that later tests find the list as it was.
        QVERIFY(SettingsStore::getInstance()->connectionExists(QStringLiteral("silent wizard")));
        SettingsStore::getInstance()->deleteConnection(QStringLiteral("silent wizard"));
    }

    // With no Cancel, the record's time limit ends the wait with words that
    // say what happened, in the connect window's one error dialog.
    void silentServerEndsWithAClearError_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("said");
        QTest::newRow("TLS handshake") << true << "Unable to Connect" << "The TLS handshake timed out";
        QTest::newRow("bind") << false << "Connection Error"
                              << "Client-side time limit exceeded: the server did not answer within 1 second";
    }
    void silentServerEndsWithAClearError()
    {
        QFETCH(bool, tls);
        QFETCH(QString, title);
        QFETCH(QString, said);
        RawTcpServer silent(RawTcpServer::silent);
        auto r = std::make_shared<ConnectionDO>(record(silent.port()).clone());
        r->setConnectionName(QStringLiteral("silent server"));
        r->setSsl(tls);
        // In seconds, as the expected words "within 1 second" show. The same silent server is used
        // as in the cancel tests, but now nobody presses anything.
        r->setTimeout(QStringLiteral("1"));
        QTabWidget folder;
        // Made without buttons to press: the error dialog is recorded and rejected. The connect
        // window itself has the default prefix in its title and is left to end by its own time
        // limit.
        RealDialogs dialogs(this, {});
        ServerConnectDialog dialog(nullptr, r, &folder);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(dialog.exec(), int(DialogCode::Cancel));
        // Waits for the title because the report can come after exec() has returned. The
        // comparison with a single title also rules out a second dialog.
        QTRY_COMPARE(dialogs.titles(), QStringList{title});
        // Looser than in the cancel tests, since the limit of one second has to run out first; it
        // still catches a limit that is not applied.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(dialogs.seen.first().text.contains(said), qPrintable(dialogs.seen.first().text));
        QCOMPARE(folder.count(), 0);
    }

    // A subject holding a right-to-left override would read as another
    // name: the warning shows the control escaped, in its lines and in the
    // text it hands on.
    void certificateWarningEscapesBidiControls()
    {
        // U+202E turns the direction of the text after it, so the letters stored as "tsohlacol"
        // would be drawn as "localhost". The test expects the six characters of the escape in
        // place of the control.
        const TestIdentity identity = TestIdentity::make(QString::fromUtf8("\u202Etsohlacol"));
        TlsPeerCheck check;
        check.host = QStringLiteral("localhost");
        check.chain = {identity.certificate};
        // No keystore is passed, so the reasons come from the certificate and the host name alone.
        const QStringList reasons = InteractiveTrustManager::warningReasons(check, nullptr);
        UnknownCertificateDialog dialog(nullptr, check, reasons);
        QStringList texts;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            texts.append(l->text());
        QVERIFY2(texts.contains(QStringLiteral("CN=\\u202Etsohlacol")), qPrintable(texts.join(QLatin1Char('|'))));
        // The texts of all labels are joined, so the control is found wherever it might slip
        // through, for instance in a reason or in the issuer's line and not just in the subject.
        QVERIFY(!texts.join(QString()).contains(QChar(0x202E)));
        // The text handed on, the one the prompt tests see as details, is built separately from
        // the labels and has to be escaped as well.
        QVERIFY(UnknownCertificateDialog::detailsText(check, reasons).startsWith(QStringLiteral("Subject: CN=\\u202Etsohlacol\n")));
    }

    void certificateWarningDialog()
    {
        const TestIdentity identity = TestIdentity::make(QStringLiteral("<b>bold</b>"), QStringLiteral("DNS:other.example"));
        TlsPeerCheck check;
        check.host = QStringLiteral("ldap.example.com");
        check.chain = {identity.certificate};
        UnknownCertificateDialog dialog(nullptr, check, InteractiveTrustManager::warningReasons(check, nullptr));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Certificate Warning"));
        QStringList buttons;
        QPushButton *defaultButton = nullptr;
        for (QPushButton *b : dialog.findChild<QDialogButtonBox *>()->findChildren<QPushButton *>()) {
            // Joins the text and result code of each button, so one comparison checks words, codes
            // and order together.
            buttons.append(b->text().trimmed() + QLatin1Char('=') + b->property("code").toString());
            if (b->isDefault())
                defaultButton = b;
        }
        QCOMPARE(buttons, (QStringList{"Always=1038", "This Session Only=1037", "End Connection=1039"}));
        // Enter presses the default button. It has to be the answer that stores nothing, so that a
        // hasty key does not trust the certificate for good.
        QVERIFY(defaultButton && defaultButton->text().trimmed() == QLatin1String("This Session Only"));
        QStringList texts;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            texts.append(l->text());
        QVERIFY(texts.contains(QStringLiteral("Unknown Certificate")));
        QVERIFY(texts.contains(UnknownCertificateDialog::nameMismatchText(QStringLiteral("ldap.example.com"))));
        // A subject holding markup is shown as it is.
        const QString subject = CertUtil::subjectDn(identity.certificate);
        // The name's text form puts a backslash before characters with a meaning of their own,
        // such as < and >. The label is therefore searched for with these backslashes.
        QCOMPARE(subject, QStringLiteral("CN=\\<b\\>bold\\</b\\>"));
        QLabel *subjectLabel = nullptr;
        for (QLabel *l : dialog.findChildren<QLabel *>()) {
            if (l->text() == subject)
                subjectLabel = l;
        }
        QVERIFY(subjectLabel);
        // A QLabel left at its automatic format would take text that looks like markup for rich
        // text and draw it so. Plain format shows the characters that are in the certificate.
        QCOMPARE(subjectLabel->textFormat(), Qt::PlainText);
        // Queued before the dialog opens, because openDialog() blocks; the click is carried out in
        // its event loop. The same dialog is then opened again and rejected, so a result left from
        // the first run must not show through.
        QTimer::singleShot(0, &dialog, [&] {
            for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
                if (b->text().trimmed() == QLatin1String("Always"))
                    b->click();
            }
        });
        QCOMPARE(dialog.openDialog(), int(DialogCode::Always));
        QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
        QCOMPARE(dialog.openDialog(), int(DialogCode::Cancel));
    }

    void keystorePasswordDialog()
    {
        // The callback is where a password to be kept goes. The dialog does not write to the
        // settings itself, so the test can see in the store whether and with what text it was
        // called.
        KeystorePasswordDialog dialog(nullptr, false, [](const QString &saved) {
            SettingsStore::getInstance()->setServerKeyStorePassword(saved);
        });
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Keystore Password"));
        // An empty field gives OK nothing to accept, so the button starts disabled and typing
        // enables it. Elsewhere in these tests an empty text can therefore stand for cancelling.
        QVERIFY(!dialog.okButton()->isEnabled());
        QCOMPARE(dialog.passwordField()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(dialog.passwordField(), QStringLiteral("s3cret"));
        QVERIFY(dialog.okButton()->isEnabled());
        dialog.savePasswordBox()->setChecked(true);
        QTimer::singleShot(0, &dialog, [&] { dialog.okButton()->click(); });
        QCOMPARE(dialog.openDialog(), int(DialogCode::Ok));
        QCOMPARE(dialog.password(), QStringLiteral("s3cret"));
        // Whatever keystore it asked for, a saved password is the trusted keystore's.
        QCOMPARE(SettingsStore::getInstance()->getServerKeyStorePassword(), QStringLiteral("s3cret"));
        // The stored password would otherwise stay in the shared settings, and a later open would
        // not get into the default trusted keystore without a prompt.
        SettingsStore::getInstance()->setServerKeyStorePassword(CertManager::defaultTrustedKeystorePassword());
    }
};

// Makes the QApplication that the dialogs need and runs the slots in order. The moc output is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestTlsConnections)
#include "tst_TlsConnections.moc"
