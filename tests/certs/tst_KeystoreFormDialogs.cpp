#include "certs/CertManager.h"
#include "certs/CreateKeystoreDialog.h"
#include "certs/KeystoreFormDialog.h"
#include "platform/Keystore.h"
#include "ui/DialogCode.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The change-password and create-keystore dialogs: their validation order
// and what Create makes on disk.
class TestKeystoreFormDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QStringList asked;
    QMap<QString, int> answers;

    void createWith(CreateKeystoreDialog &dialog, const QString &name, const QString &location)
    {
        dialog.nameField()->setText(name);
        dialog.passwordField()->setText(QStringLiteral("pw"));
        dialog.retypeField()->setText(QStringLiteral("pw"));
        dialog.locationField()->setText(location);
        QTimer::singleShot(0, dialog.okButton(), &QPushButton::click);
        dialog.openDialog();
    }

private Q_SLOTS:
    void initTestCase()
    {
        CertManager::setHomeFolder(dir.path());
        CertManager::setKeystoreTypes({QStringLiteral("JKS"), QStringLiteral("GKR")});
    }

    void init()
    {
        asked.clear();
        answers.clear();
        Prompts::setAnswerer([this](const PromptRequest &r) {
            asked.append(r.title + QStringLiteral(": ") + r.message);
            return answers.value(r.title, int(::DialogCode::Ok));
        });
    }
    void cleanup() { Prompts::setAnswerer({}); }

    void changePasswordValidation_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("retyped");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("ok");
        QTest::newRow("nothing") << "" << "" << "" << "Please enter the old password" << false << false;
        QTest::newRow("old only") << "a" << "" << "" << "Please enter the new password" << false << false;
        QTest::newRow("no retype") << "a" << "b" << "" << "Please retype password" << false << false;
        QTest::newRow("mismatch") << "a" << "b" << "c" << "New Password and retypePassword must match" << true << false;
        QTest::newRow("new empty first") << "a" << "" << "c" << "Please enter the new password" << false << false;
        QTest::newRow("complete") << "a" << "b" << "b" << "Click OK to change password" << false << true;
    }

    void changePasswordValidation()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, retyped);
        QFETCH(QString, message);
        QFETCH(bool, red);
        QFETCH(bool, ok);
        ChangeKeystorePasswordDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Change Keystore Password"));
        QTest::keyClicks(dialog.oldField(), old);
        QTest::keyClicks(dialog.newField(), fresh);
        QTest::keyClicks(dialog.retypeField(), retyped);
        QCOMPARE(dialog.messageLine()->text(), message);
        QCOMPARE(dialog.messageIsRed(), red);
        QCOMPARE(dialog.okButton()->isEnabled(), ok);
        if (ok) {
            QTimer::singleShot(0, dialog.okButton(), &QPushButton::click);
            QCOMPARE(dialog.openDialog(), int(::DialogCode::Ok));
            QCOMPARE(dialog.oldPassword(), old);
            QCOMPARE(dialog.newPassword(), fresh);
        }
    }

    void createValidation()
    {
        CreateKeystoreDialog dialog(nullptr);
        QCOMPARE(dialog.typeBox()->count(), 2);
        QCOMPARE(dialog.typeBox()->currentText(), QStringLiteral("JKS"));
        const QList<std::tuple<QLineEdit *, QString, QString>> steps = {
            {nullptr, "", "Please enter the keystore name"},
            {dialog.nameField(), "x", "Please enter the keystore password"},
            {dialog.passwordField(), "x", "Please retype password"},
            {dialog.retypeField(), "y", "keystorePassword and retypePassword must match"},
        };
        for (const auto &[field, typed, message] : steps) {
            if (field)
                QTest::keyClicks(field, typed);
            QCOMPARE(dialog.messageLine()->text(), message);
            QVERIFY(!dialog.okButton()->isEnabled());
        }
        QVERIFY(dialog.messageIsRed());
        dialog.retypeField()->setText(dialog.passwordField()->text());
        QCOMPARE(dialog.messageLine()->text(), QStringLiteral("Please enter the keystore location"));
        dialog.locationField()->setText(dir.path());
        QCOMPARE(dialog.messageLine()->text(), QStringLiteral("Click OK to create the keystore"));
        QVERIFY(dialog.okButton()->isEnabled());
        QVERIFY(!dialog.messageIsRed());
    }

    void createdKeystoreOpensWithItsPassword()
    {
        const QString folder = dir.filePath(QStringLiteral("new/deeper"));
        {
            CreateKeystoreDialog dialog(nullptr);
            answers[QStringLiteral("Confirm Create Directory")] = ::DialogCode::Yes;
            createWith(dialog, QStringLiteral("made.jks"), folder);
        }
        QCOMPARE(asked, (QStringList{"Confirm Create Directory: Location does not exist, do you want to create it",
                                     "Keystore Created: Keystore Created"}));
        Keystore made(Keystore::jksType);
        made.load(folder + QStringLiteral("/made.jks"), QStringLiteral("pw"));
        QCOMPARE(made.size(), 0);

        // An existing one: No keeps it, the tick replaces it without asking.
        QFile::resize(folder + QStringLiteral("/made.jks"), 0);
        asked.clear();
        answers[QStringLiteral("overwrite?")] = ::DialogCode::No;
        {
            CreateKeystoreDialog dialog(nullptr);
            createWith(dialog, QStringLiteral("made.jks"), folder);
        }
        QCOMPARE(asked, QStringList{"overwrite?: Keystore exists, do you want to overwrite?"});
        QCOMPARE(QFileInfo(folder + QStringLiteral("/made.jks")).size(), 0);
        asked.clear();
        {
            CreateKeystoreDialog dialog(nullptr);
            dialog.overwriteBox()->setChecked(true);
            createWith(dialog, QStringLiteral("made.jks"), folder);
        }
        QCOMPARE(asked, QStringList{"Keystore Created: Keystore Created"});
        made.load(folder + QStringLiteral("/made.jks"), QStringLiteral("pw"));
    }

    void refusedFolderIsRemembered()
    {
        const QString folder = dir.filePath(QStringLiteral("not-made"));
        answers[QStringLiteral("Confirm Create Directory")] = ::DialogCode::No;
        {
            CreateKeystoreDialog dialog(nullptr);
            createWith(dialog, QStringLiteral("k"), folder);
        }
        QVERIFY(!QDir(folder).exists());
        QVERIFY(CertManager::rememberedKeystoreLocations().contains(folder));
        CreateKeystoreDialog next(nullptr);
        auto *proposals = qobject_cast<QStringListModel *>(next.locationField()->completer()->model());
        QVERIFY(proposals && proposals->stringList().contains(folder));
    }

    void storeFailureShowsItsErrorDialog()
    {
        const QString folder = dir.filePath(QStringLiteral("readonly"));
        QDir().mkpath(folder);
        // A folder where the file name is taken by a folder: no store can
        // replace it, whoever runs the test.
        QDir().mkpath(folder + QStringLiteral("/k.jks/inside"));
        CreateKeystoreDialog dialog(nullptr);
        dialog.overwriteBox()->setChecked(true);
        createWith(dialog, QStringLiteral("k.jks"), folder);
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(QStringLiteral("Error occured while creating keystore: Error occured while "
                                                        "creating keystore ")));
        QVERIFY(!CertManager::rememberedKeystoreLocations().contains(folder));
    }
};

QTEST_MAIN(TestKeystoreFormDialogs)
#include "tst_KeystoreFormDialogs.moc"
