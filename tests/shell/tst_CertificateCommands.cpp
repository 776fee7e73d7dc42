/*
 * Triggers the Security menu's certificate actions as the main window registers them and answers
 * the windows they open. Such a trigger does not return until its window is closed, so a test arms
 * onModal first and its timer then works inside the window's own event loop. The tests share one
 * temporary home folder, settings store and main window, set up once and closed together at the
 * end.
 */
#include "certs/CertManager.h"
#include "certs/CertManagerWindow.h"
#include "certs/KeystoreCertificatesDialog.h"
#include "certs/KeystorePasswordDialog.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "shell/CertificateCommands.h"
#include "shell/MorrickMainApp.h"
#include "ui/Prompts.h"

#include "MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The Security menu of the main window, through the program's own wiring.
class TestCertificateCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<SettingsStore> m_store;
    MorrickMainApp *m_window = nullptr;

    // Runs answer on the first modal window of type T that opens.
    template<typename T>
    void onModal(std::function<void(T *)> answer)
    {
        // Polls every 20 ms because the window doesn't exist yet when the test calls this; the
        // trigger that creates it comes afterwards.
        auto *poll = new QTimer(this);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [poll, answer] {
            T *found = qobject_cast<T *>(QApplication::activeModalWidget());
            // Falls back to the active window, for one that is not found as the modal widget.
            if (!found)
                found = qobject_cast<T *>(QApplication::activeWindow());
            if (!found || !found->isVisible())
                return;
            // Stopped before answer runs: an answer may start an event loop of its own, in which
            // the timer would fire again on the same window. Deletion is deferred because the
            // timer is still emitting its signal.
            poll->stop();
            poll->deleteLater();
            answer(found);
        });
        poll->start();
    }

private Q_SLOTS:
    void initTestCase()
    {
        CertManager::setHomeFolder(m_home.path());
        m_store = openMainWindowStore();
        // Answers each prompt at once, so that none waits for a user.
        Prompts::setAnswerer([](const PromptRequest &) { return 0; });
        CertificateCommands::install();
        m_window = new MorrickMainApp;
        m_window->show();
    }

    void cleanupTestCase()
    {
        Prompts::setAnswerer({});
        closeMainWindow(m_window, m_store);
    }

    void commandsAreOn()
    {
        for (const char *id : {"ManageServerCertificatesAction", "ManageClientCertificatesAction", "ManageKeystoresAction"})
            QVERIFY2(MorrickMainApp::action(QString::fromLatin1(id))->isEnabled(), id);
    }

    void managerFromTheMainWindow()
    {
        // With the file gone, the manager has to fall back on the default path, and the file read
        // below must come from saveAndClose.
        QFile::remove(CertManager::certificateSettingsFile());
        QString shownPath;
        QUrl opened;
        // The comma expression stores the address and returns true, so the Help entry is checked
        // without starting a browser.
        ProductLinks::setBrowser([&opened](const QUrl &url) { return opened = url, true; });
        onModal<CertManagerWindow>([&shownPath](CertManagerWindow *window) {
            shownPath = window->trustedPathField()->text();
            for (QAction *action : window->menuBar()->findChildren<QAction *>()) {
                if (action->text() == QLatin1String("Help"))
                    action->trigger();
            }
            window->saveAndClose();
        });
        MorrickMainApp::action(QStringLiteral("ManageKeystoresAction"))->trigger();
        QCOMPARE(shownPath, CertManager::defaultTrustedKeystorePath());
        QFile settings(CertManager::certificateSettingsFile());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // Splitting gives one piece more than there are newlines, so 4 pieces mean three line
        // breaks.
        QCOMPARE(settings.readAll().split('\n').size(), 4);
        // The browser callback refers to the local variable opened, so it is taken out before the
        // test returns.
        ProductLinks::setBrowser({});
        QCOMPARE(opened.path(), QStringLiteral("/help/index.jsp"));
        QCOMPARE(opened.query(), QStringLiteral("topic=/QuenbyHelp/html/certificatemanagementutility.html"));
        QVERIFY(m_window->isVisible());
    }

    // The client keystore's prompt saves the client keystore's password,
    // and leaves the trusted keystore's as it was.
    void clientPromptSavesTheClientPassword()
    {
        CertManager::saveKeystoreSettings(CertManager::defaultTrustedKeystorePath(),
                                          CertManager::defaultClientKeystorePath(), QStringLiteral("JKS"),
                                          QStringLiteral("JKS"));
        CertManager::ensureDefaultKeystores();
        // Stores the default client keystore again under a password of its own. The default
        // password no longer opens it, which brings up the password prompt.
        Keystore client(Keystore::jksType);
        client.load(CertManager::defaultClientKeystorePath(), CertManager::defaultClientKeystorePassword());
        client.store(CertManager::defaultClientKeystorePath(), QStringLiteral("client-own"));
        const QString trustedBefore = m_store->getServerKeyStorePassword();
        bool listed = false;
        onModal<KeystorePasswordDialog>([this, &listed](KeystorePasswordDialog *prompt) {
            prompt->passwordField()->setText(QStringLiteral("client-own"));
            prompt->savePasswordBox()->setChecked(true);
            prompt->okButton()->click();
            // Armed from within the first answer, since the certificate list opens after the
            // prompt has been accepted.
            onModal<KeystoreCertificatesDialog>([&listed](KeystoreCertificatesDialog *dialog) {
                // Kept in a flag and checked after the trigger: a failed QCOMPARE in here would
                // return from the lambda, not from the test.
                listed = dialog->shownAliases() == QStringList{QStringLiteral("test certificate")};
                dialog->accept();
            });
        });
        MorrickMainApp::action(QStringLiteral("ManageClientCertificatesAction"))->trigger();
        QVERIFY(listed);
        QCOMPARE(m_store->getClientKeyStorePassword(), QStringLiteral("client-own"));
        QCOMPARE(m_store->getServerKeyStorePassword(), trustedBefore);
    }
};

QTEST_MAIN(TestCertificateCommands)
#include "tst_CertificateCommands.moc"
