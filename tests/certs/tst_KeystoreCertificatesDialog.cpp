#include "certs/CertificateAliasDialog.h"
#include "certs/KeystoreCertificatesDialog.h"
#include "certs/KeystorePasswordDialog.h"
#include "certs/PliskSecurity.h"
#include "platform/OpenSslDer.h"
#include "platform/Keystore.h"
#include "ui/DialogCode.h"
#include "ui/Prompts.h"

#include "TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QApplication>
#include <QCheckBox>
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

#include <functional>

using namespace TestCertificates;

// The keystore certificates dialog on real keystore files, its nested
// prompts answered through the real dialogs.
class TestKeystoreCertificatesDialog : public QObject
{
    Q_OBJECT

    QStringList asked;
    int yesNo = ::DialogCode::Yes;
    QTemporaryDir dir;
    QList<std::function<void(QWidget *)>> modalAnswers;
    QTimer poll;

    QString keystoreFile(const QString &name = QStringLiteral("store.jks"))
    {
        Keystore ks(Keystore::jksType);
        ks.setCertificateEntry(QStringLiteral("server"), make({}));
        const QString path = dir.filePath(name);
        ks.store(path, QStringLiteral("secret"));
        return path;
    }

    static QByteArray pkcs8(EVP_PKEY *key)
    {
        PKCS8_PRIV_KEY_INFO *p8 = EVP_PKEY2PKCS8(key);
        const QByteArray der = OpenSslDer::encode<PKCS8_PRIV_KEY_INFO>(p8, i2d_PKCS8_PRIV_KEY_INFO);
        PKCS8_PRIV_KEY_INFO_free(p8);
        return der;
    }

    void writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // Answers the next modal dialogs that open, in order.
    void answerModals(QList<std::function<void(QWidget *)>> answers)
    {
        modalAnswers = std::move(answers);
        poll.start();
    }

private Q_SLOTS:
    void initTestCase()
    {
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modalAnswers.isEmpty() || !modal->isVisible())
                return;
            if (modal->property("answered").toBool())
                return;
            modal->setProperty("answered", true);
            modalAnswers.takeFirst()(modal);
        });
    }

    void init()
    {
        asked.clear();
        yesNo = ::DialogCode::Yes;
        modalAnswers.clear();
        Prompts::setAnswerer([this](const PromptRequest &r) {
            asked.append(r.title + QStringLiteral(": ") + r.message);
            return r.title == QLatin1String("Confirm Delete") ? yesNo : int(::DialogCode::Ok);
        });
    }

    void cleanup()
    {
        poll.stop();
        Prompts::setAnswerer({});
    }

    void missingKeystore()
    {
        KeystoreCertificatesDialog dialog(nullptr, dir.filePath(QStringLiteral("none")), QStringLiteral("JKS"), true, {});
        QVERIFY(dialog.failsToOpenKeystore(QStringLiteral("x")));
        QCOMPARE(asked, QStringList{"Invalid Keystore: Keystore does not exist"});
    }

    void unsupportedTypeSaysNothing()
    {
        KeystoreCertificatesDialog dialog(nullptr, keystoreFile(), QStringLiteral("KSE"), true, {});
        QVERIFY(dialog.failsToOpenKeystore(QStringLiteral("secret")));
        QVERIFY(asked.isEmpty());
    }

    // No password opens a file that cannot be read or is no keystore: the
    // user is told which, and asked for none.
    void unreadableKeystoreIsTold_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("said");
        QTest::newRow("cannot be read") << "folder" << "Invalid Keystore: The keystore file cannot be read: ";
        QTest::newRow("cut short") << "short" << "Invalid Keystore: The file %1 is not a JKS keystore, or it is damaged: ";
        QTest::newRow("no keystore") << "text" << "Invalid Keystore: The file %1 is not a JKS keystore, or it is damaged: ";
    }
    void unreadableKeystoreIsTold()
    {
        QFETCH(QString, state);
        QFETCH(QString, said);
        const QString path = dir.filePath(QStringLiteral("broken-") + state);
        if (state == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (state == QLatin1String("short")) {
            QFile whole(keystoreFile());
            QVERIFY(whole.open(QIODevice::ReadOnly));
            writeFile(path, whole.read(whole.size() / 2));
        } else {
            writeFile(path, "not a keystore\n");
        }
        bool prompted = false;
        answerModals({[&](QWidget *w) {
            prompted = true;
            static_cast<QDialog *>(w)->reject();
        }});
        KeystoreCertificatesDialog dialog(nullptr, path, QStringLiteral("JKS"), true, {});
        QVERIFY(dialog.failsToOpenKeystore(QStringLiteral("secret")));
        QVERIFY(!prompted);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().startsWith(said.arg(path)) && asked.first().contains(path), qPrintable(asked.first()));
    }

    void passwordPrompts()
    {
        const QString path = keystoreFile();
        QStringList notices;
        QString saved;
        auto type = [&notices](const QString &text, bool save = false) {
            return [&notices, text, save](QWidget *w) {
                auto *prompt = qobject_cast<KeystorePasswordDialog *>(w);
                QVERIFY(prompt);
                notices.append(prompt->findChild<QLabel *>(QStringLiteral("notice"))->text());
                QVERIFY(!prompt->okButton()->isEnabled());
                if (text.isEmpty()) {
                    prompt->reject();
                    return;
                }
                prompt->passwordField()->setText(text);
                prompt->savePasswordBox()->setChecked(save);
                prompt->okButton()->click();
            };
        };
        {
            KeystoreCertificatesDialog dialog(nullptr, path, QStringLiteral("JKS"), true, {});
            answerModals({type(QString())});
            QVERIFY(dialog.failsToOpenKeystore(QStringLiteral("wrong")));
            QCOMPARE(notices, QStringList{"Please enter keystore password"});
        }
        notices.clear();
        KeystoreCertificatesDialog dialog(nullptr, path, QStringLiteral("JKS"), false,
                                          [&saved](const QString &p) { saved = p; });
        answerModals({type(QStringLiteral("again wrong")), type(QStringLiteral("secret"), true)});
        QVERIFY(!dialog.failsToOpenKeystore(QStringLiteral("wrong")));
        QCOMPARE(notices, (QStringList{"Please enter keystore password", "Incorrect Password, please try again"}));
        // The keystore the prompt was for keeps the password.
        QCOMPARE(saved, QStringLiteral("secret"));
    }

    void addDeleteAndKeys()
    {
        const QString path = keystoreFile();
        KeystoreCertificatesDialog dialog(nullptr, path, QStringLiteral("JKS"), true, {});
        QVERIFY(!dialog.failsToOpenKeystore(QStringLiteral("secret")));
        EVP_PKEY *key = nullptr;
        const QByteArray der = make({}, &key);
        const QString certFile = dir.filePath(QStringLiteral("server.crt.der"));
        writeFile(certFile, der);
        QStringList aliasMessages;
        auto alias = [&aliasMessages](const QString &typed) {
            return [&aliasMessages, typed](QWidget *w) {
                auto *prompt = qobject_cast<CertificateAliasDialog *>(w);
                QVERIFY(prompt);
                aliasMessages.append(prompt->messageLine()->text() + QLatin1Char('|') + prompt->aliasField()->text());
                if (!typed.isEmpty())
                    prompt->aliasField()->setText(typed);
                prompt->okButton()->click();
            };
        };
        QTimer::singleShot(0, this, [&] {
            // Inside the running dialog.
            answerModals({alias(QString()), alias(QStringLiteral("client"))});
            dialog.addCertificateFrom(certFile);
            QCOMPARE(aliasMessages, (QStringList{"Please enter a unique name for this certificate:|server",
                                                 "Name already exist, please enter a different Name:|server"}));
            QCOMPARE(dialog.shownAliases(), (QStringList{"server", "client"}));

            // Delete: No leaves the file as it was, Yes removes the entry.
            QFile before(path);
            QVERIFY(before.open(QIODevice::ReadOnly));
            const QByteArray stored = before.readAll();
            before.close();
            dialog.selectAlias(QStringLiteral("server"));
            yesNo = ::DialogCode::No;
            dialog.deleteCertificate();
            QVERIFY(before.open(QIODevice::ReadOnly));
            QCOMPARE(before.readAll(), stored);
            before.close();
            yesNo = ::DialogCode::Yes;
            dialog.deleteCertificate();
            QCOMPARE(dialog.shownAliases(), QStringList{"client"});
            QVERIFY(asked.contains(QStringLiteral("Confirm Delete: Are you sure you want to delete server?")));

            // A key that does not belong to the certificate is refused.
            dialog.selectAlias(QStringLiteral("client"));
            EVP_PKEY *other = makeKey(KeyKind::Rsa1024);
            const QString otherKey = dir.filePath(QStringLiteral("other.der"));
            writeFile(otherKey, pkcs8(other));
            EVP_PKEY_free(other);
            asked.clear();
            dialog.setPrivateKeyFrom(otherKey);
            QCOMPARE(asked.size(), 1);
            QVERIFY(asked.first().startsWith(QStringLiteral("Certificate Error: The private key does not match")));

            // A PEM block of another kind.
            const QString certPem = dir.filePath(QStringLiteral("cert.pem"));
            writeFile(certPem, *PliskSecurity::convertToPEMCertificate(der));
            asked.clear();
            dialog.setPrivateKeyFrom(certPem);
            QCOMPARE(asked, QStringList{"Unable to load key: Unable to load key: does not begin with "
                                        "-----BEGIN PRIVATE KEY-----"});

            // The certificate's own key, as PEM; then exported both ways.
            const QString keyPem = dir.filePath(QStringLiteral("key.pem"));
            writeFile(keyPem, *PliskSecurity::convertToPEMPrivateKey(pkcs8(key)));
            asked.clear();
            dialog.setPrivateKeyFrom(keyPem);
            QVERIFY2(asked.isEmpty(), qPrintable(asked.join('\n')));
            const QString exportedPem = dir.filePath(QStringLiteral("key.PEM"));
            dialog.exportPrivateKeyTo(exportedPem);
            QFile pem(exportedPem);
            QVERIFY(pem.open(QIODevice::ReadOnly));
            QCOMPARE(*PliskSecurity::convertFromPEM(pem.readAll(), PliskSecurity::PEM_KEY_HEADER), pkcs8(key));
            QCOMPARE(pem.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
            const QString exportedDer = dir.filePath(QStringLiteral("key.bin"));
            writeFile(exportedDer, "was here");
            QFile::setPermissions(exportedDer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
            dialog.exportPrivateKeyTo(exportedDer);
            QFile bin(exportedDer);
            QVERIFY(bin.open(QIODevice::ReadOnly));
            QCOMPARE(bin.readAll(), pkcs8(key));
            QCOMPARE(bin.permissions() & QFileDevice::ReadOther, QFileDevice::Permissions());
            dialog.accept();
        });
        QVERIFY(dialog.holdsPassword());
        dialog.openDialog();
        EVP_PKEY_free(key);
        // Closed, the dialog no longer holds the keystore's password.
        QVERIFY(!dialog.holdsPassword());

        Keystore reread(Keystore::jksType);
        reread.load(path, QStringLiteral("secret"));
        QCOMPARE(reread.aliases(), QStringList{"client"});
        QVERIFY(reread.isKeyEntry(QStringLiteral("client")));
        const QString keytool = QStandardPaths::findExecutable(QStringLiteral("keytool"));
        if (keytool.isEmpty())
            return;
        QProcess list;
        list.start(keytool, {"-list", "-keystore", path, "-storepass", "secret", "-storetype", "JKS"});
        QVERIFY(list.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(list.readAllStandardOutput());
        QVERIFY2(list.exitCode() == 0 && out.contains(QStringLiteral("client")) && out.contains(QStringLiteral("PrivateKeyEntry")),
                 qPrintable(out));
    }

    void actionsNeedASelection()
    {
        KeystoreCertificatesDialog dialog(nullptr, keystoreFile(), QStringLiteral("JKS"), true, {});
        QVERIFY(!dialog.failsToOpenKeystore(QStringLiteral("secret")));
        QTimer::singleShot(0, this, [&] {
            dialog.viewCertificate();
            dialog.deleteCertificate();
            dialog.exportPrivateKey();
            QCOMPARE(asked, (QStringList{"Select a Certificate: Please select a certificate to view",
                                         "Select a Certificate: Please select a certificate to Delete",
                                         "Select a Certificate: Please select a certificate to export key"}));
            asked.clear();
            dialog.selectAlias(QStringLiteral("server"));
            dialog.exportPrivateKey();
            QCOMPARE(asked, QStringList{"No Key: No Key to Export"});
            dialog.accept();
        });
        dialog.openDialog();
    }
};

QTEST_MAIN(TestKeystoreCertificatesDialog)
#include "tst_KeystoreCertificatesDialog.moc"
