#include "certs/CertManager.h"
#include "certs/CertManagerWindow.h"
#include "certs/KeystoreFormDialog.h"
#include "platform/Keystore.h"
#include "ui/DialogCode.h"
#include "ui/Prompts.h"

#include "LinkClick.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The certificate manager window over a home folder of its own.
class TestCertManagerWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QStringList asked;

    static QByteArray settingsFile()
    {
        QFile f(CertManager::certificateSettingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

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
        Prompts::setAnswerer([this](const PromptRequest &r) {
            asked.append(r.title + QStringLiteral(": ") + r.message);
            return int(::DialogCode::Ok);
        });
    }
    void cleanup() { Prompts::setAnswerer({}); }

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
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), CertManager::defaultTrustedKeystorePath().toLatin1());
        QCOMPARE(lines.at(1), CertManager::defaultClientKeystorePath().toLatin1());
        QCOMPARE(lines.at(2), window.trustedTypeBox()->currentText().toLatin1());
        QCOMPARE(lines.at(3), window.clientTypeBox()->currentText().toLatin1());
    }

    void unknownTypeIsKept()
    {
        writeSettings("/a/trusted\r\n/a/client\nOTHER\nJKS");
        CertManagerWindow window(false, {});
        QCOMPARE(window.trustedPathField()->text(), QStringLiteral("/a/trusted"));
        QCOMPARE(window.trustedTypeBox()->currentText(), QStringLiteral("OTHER"));
        window.saveAndClose();
        QCOMPARE(settingsFile(), QByteArray("/a/trusted\n/a/client\nOTHER\nJKS"));
    }

    void kseDisablesOnlyItsOwnPasswordLink()
    {
        CertManagerWindow window(false, {});
        window.clientTypeBox()->setCurrentText(QStringLiteral("KSE"));
        Q_EMIT window.clientTypeBox()->textActivated(QStringLiteral("KSE"));
        QVERIFY(!window.clientPasswordLink()->isEnabled());
        QVERIFY(window.trustedPasswordLink()->isEnabled());
        Q_EMIT window.clientTypeBox()->textActivated(QStringLiteral("JKS"));
        QVERIFY(!window.clientPasswordLink()->isEnabled());
    }

    void emptyPathOpensNothing()
    {
        CertManagerWindow window(false, {});
        window.show();
        window.trustedPathField()->clear();
        QVERIFY(LinkClick::click(&window, QStringLiteral("Manage Trusted Server Certificates")));
        window.manageServerCertificates(true);
        QVERIFY(asked.isEmpty());
    }

    void keystorePasswordChanges()
    {
        const QString path = home.filePath(QStringLiteral("store.jks"));
        Keystore ks(Keystore::jksType);
        ks.store(path, QStringLiteral("old"));
        CertManagerWindow window(false, {});
        window.show();
        window.trustedPathField()->setText(path);
        window.trustedTypeBox()->setCurrentText(QStringLiteral("JKS"));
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
        QTimer::singleShot(50, this, fill(QStringLiteral("wrong")));
        QVERIFY(LinkClick::click(window.trustedPasswordLink()));
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(QStringLiteral("Error loading the Store: ")));
        asked.clear();
        QTimer::singleShot(50, this, fill(QStringLiteral("old")));
        QVERIFY(LinkClick::click(window.trustedPasswordLink()));
        QCOMPARE(asked, QStringList{"Password Changed: Keystore password is changed"});
        Keystore again(Keystore::jksType);
        again.load(path, QStringLiteral("new"));

        asked.clear();
        QVERIFY(!window.openKeystore(std::nullopt, path, QStringLiteral("JKS")));
        QVERIFY(asked.isEmpty());
        QVERIFY(!window.openKeystore(QStringLiteral("x"), home.filePath(QStringLiteral("none")), QStringLiteral("JKS")));
        QCOMPARE(asked, QStringList{"Invalid Keystore: Keystore does not exist"});
    }
};

QTEST_MAIN(TestCertManagerWindow)
#include "tst_CertManagerWindow.moc"
