/*
 * Drives the certificate manager window and its password dialog, then checks the outcome in the
 * settings file, in the keystores on disk and in the prompts raised. CertManager is pointed at a
 * temporary home folder once. Before each test the settings file is deleted and an answerer is
 * installed that records each prompt and replies OK, so no prompt waits for a user. Only the
 * settings file is deleted between tests, so keystores written by one test are still there for the
 * next. A test that needs certain settings writes them before it builds the window.
 */
#include "certs/CertManager.h"
#include "certs/CertManagerWindow.h"
#include "certs/KeystoreFormDialog.h"
#include "platform/Keystore.h"
#include "platform/OpenSslDer.h"
#include "ui/DialogCode.h"
#include "ui/Prompts.h"

#include "LinkClick.h"
#include "LinkClick.h"
#include "ModalDialogs.h"
#include "TestCertificates.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The certificate manager window over a home folder of its own.
class TestCertManagerWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // The prompts raised since init() or the last clear(), each as "title: message". An exact
    // comparison with a one-item list therefore also proves that no second prompt came up.
    QStringList asked;

    // Gives the raw bytes, so line ends and encoding can be compared exactly. A file that cannot
    // be opened gives an empty array, which split('\n') turns into one empty line, not four.
    static QByteArray settingsFile()
    {
        QFile f(CertManager::certificateSettingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The file is opened without text mode, so a "\r\n" in the text reaches the reader as it
    // stands. Earlier contents are replaced.
    static void writeSettings(const QByteArray &text)
    {
        QFile f(CertManager::certificateSettingsFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private Q_SLOTS:
    void initTestCase() { CertManager::setHomeFolder(home.path()); }

    void init()
    {
        asked.clear();
        QFile::remove(CertManager::certificateSettingsFile());
        // The answerer captures this and writes to asked, so cleanup() replaces it with an empty
        // one after each test.
        Prompts::setAnswerer([this](const PromptRequest &r) {
            asked.append(r.title + QStringLiteral(": ") + r.message);
            return int(::DialogCode::Ok);
        });
    }
    void cleanup() { Prompts::setAnswerer({}); }

    // init() has removed the settings file, so what the window shows here are its defaults.
    void defaultsAndOkWritesFourLines()
    {
        CertManagerWindow window(false, {});
        QCOMPARE(window.windowTitle(), QStringLiteral("Keystore and Certificates Management Utility"));
        QVERIFY(window.trustedPathField()->text().endsWith(QStringLiteral("/cacert")));
        QVERIFY(window.clientPathField()->text().endsWith(QStringLiteral("/clientcacert")));
        // The default keystores exist once the window is built.
        QVERIFY(QFile::exists(CertManager::defaultTrustedKeystorePath()));
        window.saveAndClose();
        const QList<QByteArray> lines = settingsFile().split('\n');
        // Exactly four parts means there is no newline after the last line, since that would give
        // a fifth, empty part. The order is trusted path, client path, trusted type, client type.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), CertManager::defaultTrustedKeystorePath().toLatin1());
        QCOMPARE(lines.at(1), CertManager::defaultClientKeystorePath().toLatin1());
        QCOMPARE(lines.at(2), window.trustedTypeBox()->currentText().toLatin1());
        QCOMPARE(lines.at(3), window.clientTypeBox()->currentText().toLatin1());
    }

    void unknownTypeIsKept()
    {
        // The first line ends in CR LF and the others in LF alone. Neither the path shown nor the
        // file saved afterwards may keep the CR.
        writeSettings("/a/trusted\r\n/a/client\nOTHER\nJKS");
        CertManagerWindow window(false, {});
        QCOMPARE(window.trustedPathField()->text(), QStringLiteral("/a/trusted"));
        // A type the program may not know is still shown and written back, so pressing OK without
        // changing anything does not alter the user's settings.
        QCOMPARE(window.trustedTypeBox()->currentText(), QStringLiteral("OTHER"));
        window.saveAndClose();
        QCOMPARE(settingsFile(), QByteArray("/a/trusted\n/a/client\nOTHER\nJKS"));
    }

    // A path in any script, typed and saved with OK, is what the next
    // window (and every reader of the settings) finds.
    void pathInAnyScriptIsSavedWhole()
    {
        // Cyrillic letters have no place in Latin-1, where a conversion would put '?' for each of
        // them. The search for '?' in the saved file below relies on that.
        const QString path = home.filePath(QString::fromUtf8("Ключи/cacert"));
        {
            // The first window is gone before the second is built, so what the second one shows
            // can only have come through the settings file.
            CertManagerWindow window(false, {});
            window.show();
            window.trustedPathField()->setText(path);
            QPushButton *ok = nullptr;
            // The OK button is found by its text among the window's child buttons, so renaming the
            // button makes the check below fail before anything is clicked.
            for (QPushButton *b : window.findChildren<QPushButton *>())
                if (b->text() == QLatin1String("OK"))
                    ok = b;
            QVERIFY(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
            // A click on OK must close the window as well as save.
            QVERIFY(!window.isVisible());
        }
        QVERIFY(!settingsFile().contains('?'));
        CertManagerWindow again(false, {});
        QCOMPARE(again.trustedPathField()->text(), path);
        // The path is wrapped in an optional because QCOMPARE wants the same type on both sides.
        QCOMPARE(CertManager::loadKeystoreSettings().trustedKeystorePath, std::optional<QString>(path));
    }

    // The default keystores are JKS: a settings file that cannot be read
    // shows that type, not another the keystores would not open with.
    void unreadableSettingsShowTheDefaultKeystoresType()
    {
        // A folder in the place of the settings file makes opening it fail whatever rights the
        // user has. mkpath can create it because init() has already removed the file of that name.
        QVERIFY(QDir().mkpath(CertManager::certificateSettingsFile()));
        {
            CertManagerWindow window(false, {});
            QCOMPARE(window.trustedPathField()->text(), CertManager::defaultTrustedKeystorePath());
            QCOMPARE(window.trustedTypeBox()->currentText(), QStringLiteral("JKS"));
            QCOMPARE(window.clientTypeBox()->currentText(), QStringLiteral("JKS"));
            // Opening the default keystore with the type and path the window shows proves that the
            // two belong together, beyond the text being "JKS".
            Keystore(window.trustedTypeBox()->currentText())
                .load(window.trustedPathField()->text(), CertManager::defaultTrustedKeystorePassword());
        }
        // rmdir removes only an empty folder, so this also shows that nothing was written inside
        // it. The folder has to go, as the QFile::remove in init() is meant for a file and later
        // tests need the path free.
        QVERIFY(QDir().rmdir(CertManager::certificateSettingsFile()));
    }

    void kseDisablesOnlyItsOwnPasswordLink()
    {
        CertManagerWindow window(false, {});
        window.clientTypeBox()->setCurrentText(QStringLiteral("KSE"));
        // Setting the text from code does not emit textActivated, which Qt sends only for a user's
        // choice, so the signal is emitted by hand.
        Q_EMIT window.clientTypeBox()->textActivated(QStringLiteral("KSE"));
        QVERIFY(!window.clientPasswordLink()->isEnabled());
        QVERIFY(window.trustedPasswordLink()->isEnabled());
        // Only the signal carries JKS here, while the box itself still shows KSE. The client link
        // is expected to stay disabled after it.
        Q_EMIT window.clientTypeBox()->textActivated(QStringLiteral("JKS"));
        QVERIFY(!window.clientPasswordLink()->isEnabled());
    }

    // With no path there is nothing to open, and both ways in, the link and the direct call, must
    // end without raising a prompt.
    void emptyPathOpensNothing()
    {
        CertManagerWindow window(false, {});
        window.show();
        window.trustedPathField()->clear();
        QVERIFY(LinkClick::click(&window, QStringLiteral("Manage Trusted Server Certificates")));
        window.manageServerCertificates(true);
        QVERIFY(asked.isEmpty());
    }

    // Set Keystore password on a keystore holding a key under the store
    // password: afterwards keytool opens the store and recovers the key
    // with the new password alone, and so does the program.
    void passwordChangeReprotectsKeys_data()
    {
        QTest::addColumn<QString>("type");
        // The name keytool knows the format by, which may differ from the program's own: a GKR
        // store is given to keytool as PKCS12.
        QTest::addColumn<QString>("keytoolType");
        QTest::newRow("JKS") << QStringLiteral("JKS") << QStringLiteral("JKS");
        QTest::newRow("GKR") << QStringLiteral("GKR") << QStringLiteral("PKCS12");
    }
    // Builds a store with one key and one certificate under the old password, changes the password
    // through the real dialog, then reads the file back twice: with Keystore and with keytool. The
    // whole test is skipped where keytool is not installed.
    void passwordChangeReprotectsKeys()
    {
        QFETCH(QString, type);
        QFETCH(QString, keytoolType);
        const QString keytool = QStandardPaths::findExecutable(QStringLiteral("keytool"));
        if (keytool.isEmpty())
            QSKIP("no keytool on this machine");
        EVP_PKEY *key = nullptr;
        TestCertificates::Spec spec;
        spec.subjectCn = "Own Key";
        // make() hands the generated private key out through the pointer, and it is freed here
        // once it has been encoded. setKeyEntry takes the key as PKCS#8 bytes, so it is converted
        // first. The PKCS#8 structure is a separate object with its own free call.
        const QByteArray own = TestCertificates::make(spec, &key);
        PKCS8_PRIV_KEY_INFO *p8 = EVP_PKEY2PKCS8(key);
        const QByteArray pkcs8 = OpenSslDer::encode(p8, i2d_PKCS8_PRIV_KEY_INFO);
        PKCS8_PRIV_KEY_INFO_free(p8);
        EVP_PKEY_free(key);
        // A second certificate without a key in the store, to show that plain certificate entries
        // survive the password change too.
        const QByteArray server = TestCertificates::make({});
        const QString path = home.filePath(QStringLiteral("keys.") + type);
        {
            Keystore ks(type);
            ks.setCertificateEntry(QStringLiteral("server"), server);
            // The key gets the same password as the store. That is what lets the dialog, which
            // asks for only one old password, open both.
            ks.setKeyEntry(QStringLiteral("mine"), pkcs8, QStringLiteral("old pass"), {own});
            ks.store(path, QStringLiteral("old pass"));
        }

        CertManagerWindow window(false, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.trustedPathField()->setText(path);
        window.trustedTypeBox()->setCurrentText(type);
        // The watcher must be set up before the link is clicked: the dialog is modal, and the
        // click returns only after it has closed. The unique_ptr owns the timer and keeps it until
        // the end of the test.
        std::unique_ptr<QTimer> answer(whenModalShows<ChangeKeystorePasswordDialog>(this, [](ChangeKeystorePasswordDialog *dialog) {
            QTest::keyClicks(dialog->oldField(), QStringLiteral("old pass"));
            QTest::keyClicks(dialog->newField(), QStringLiteral("new pass"));
            QTest::keyClicks(dialog->retypeField(), QStringLiteral("new pass"));
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        }));
        QVERIFY(LinkClick::click(window.trustedPasswordLink()));
        QCOMPARE(asked, QStringList{"Password Changed: Keystore password is changed"});

        // A new object reads the file from disk, so nothing kept in memory by the window can make
        // the check pass. The key must come back byte for byte under the new password.
        Keystore back(type);
        back.load(path, QStringLiteral("new pass"));
        QCOMPARE(back.privateKey(QStringLiteral("mine"), QStringLiteral("new pass")), pkcs8);
        QCOMPARE(back.certificate(QStringLiteral("server")), server);

        // Runs keytool and returns its output, with "failed: " in front when the exit code is not
        // 0. Error output is merged in so that a failed check can show it. Closing the write
        // channel means that a password question meets end of input instead of waiting for someone
        // to type. The wait is limited to 60000 ms.
        auto run = [&](const QStringList &args) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(keytool, args);
            p.closeWriteChannel();
            p.waitForFinished(60000);
            const QByteArray out = p.readAll();
            return p.exitCode() == 0 ? out : QByteArray("failed: ") + out;
        };
        const QByteArray listing = run({QStringLiteral("-list"), QStringLiteral("-v"), QStringLiteral("-keystore"), path,
                                        QStringLiteral("-storetype"), keytoolType, QStringLiteral("-storepass"),
                                        QStringLiteral("new pass")});
        QVERIFY2(listing.contains("Alias name: mine") && listing.contains("PrivateKeyEntry"), listing.constData());
        // Exporting the key needs it to open: with no key password given,
        // keytool takes the store's.
        const QByteArray exported = run({QStringLiteral("-importkeystore"), QStringLiteral("-srckeystore"), path,
                                         QStringLiteral("-srcstoretype"), keytoolType, QStringLiteral("-srcstorepass"),
                                         QStringLiteral("new pass"), QStringLiteral("-srcalias"), QStringLiteral("mine"),
                                         QStringLiteral("-destkeystore"), home.filePath(QStringLiteral("out-") + type),
                                         QStringLiteral("-deststoretype"), QStringLiteral("PKCS12"),
                                         QStringLiteral("-deststorepass"), QStringLiteral("dest pass"),
                                         QStringLiteral("-noprompt")});
        QVERIFY2(!exported.startsWith("failed"), exported.constData());
        QFile::remove(home.filePath(QStringLiteral("out-") + type));
    }

    // The same dialog on an empty JKS store, first with a wrong old password and then with the
    // right one, followed by the cases where openKeystore refuses.
    void keystorePasswordChanges()
    {
        const QString path = home.filePath(QStringLiteral("store.jks"));
        Keystore ks(Keystore::jksType);
        ks.store(path, QStringLiteral("old"));
        CertManagerWindow window(false, {});
        window.show();
        window.trustedPathField()->setText(path);
        window.trustedTypeBox()->setCurrentText(QStringLiteral("JKS"));
        // Makes the action that fills in the dialog. It runs later from the event loop, when
        // fill() has long returned, so the inner lambda holds its own copy of old.
        auto fill = [](const QString &old) {
            return [old] {
                auto *dialog = qobject_cast<ChangeKeystorePasswordDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->oldField()->setText(old);
                dialog->newField()->setText(QStringLiteral("new"));
                dialog->retypeField()->setText(QStringLiteral("new"));
                dialog->okButton()->click();
            };
        };
        // The timer is started before the click because the click blocks in the modal dialog. The
        // action fires in that dialog's event loop after about 50 ms and finds it as the active
        // modal widget.
        QTimer::singleShot(50, this, fill(QStringLiteral("wrong")));
        QVERIFY(LinkClick::click(window.trustedPasswordLink()));
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(QStringLiteral("Error loading the Store: ")));
        asked.clear();
        // That "old" still works here shows that the failed attempt left the store as it was.
        QTimer::singleShot(50, this, fill(QStringLiteral("old")));
        QVERIFY(LinkClick::click(window.trustedPasswordLink()));
        QCOMPARE(asked, QStringList{"Password Changed: Keystore password is changed"});
        Keystore again(Keystore::jksType);
        again.load(path, QStringLiteral("new"));

        asked.clear();
        // Without a password, openKeystore returns false and stays silent, although the file
        // exists. With a password and no such file, it returns false and tells the user.
        QVERIFY(!window.openKeystore(std::nullopt, path, QStringLiteral("JKS")));
        QVERIFY(asked.isEmpty());
        QVERIFY(!window.openKeystore(QStringLiteral("x"), home.filePath(QStringLiteral("none")), QStringLiteral("JKS")));
        QCOMPARE(asked, QStringList{"Invalid Keystore: Keystore does not exist"});
    }
};

QTEST_MAIN(TestCertManagerWindow)
#include "tst_CertManagerWindow.moc"
