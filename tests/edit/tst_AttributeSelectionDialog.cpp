#include "edit/AttributeListFile.h"
#include "edit/AttributeSelectionDialog.h"

#include "TestSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const QStringList kNames{QStringLiteral("objectclass"), QStringLiteral("cn"), QStringLiteral("commonName"),
                         QStringLiteral("Co-Name"), QStringLiteral("mail"), QStringLiteral("sn")};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAttributeSelectionDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void savedListIsExact_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("none") << QStringList() << QByteArray("AttributeFilter\n");
        QTest::newRow("two") << QStringList{"mail", "cn"} << QByteArray("AttributeFilter\ncn,mail");
    }
    void savedListIsExact()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QByteArray, content);
        AttributeSelectionDialog dialog(nullptr, kNames, nullptr, ticked);
        // Sorted by name, descending: the list keeps the names' order.
        for (int i = 0; i < 2; ++i)
            Q_EMIT dialog.table()->horizontalHeader()->sectionClicked(1);
        const QString path = m_dir.filePath(AttributeListFile::defaultFileName());
        QVERIFY(dialog.saveList(path));
        QCOMPARE(contentOf(path), content);
        QCOMPARE(dialog.joinedNames(), QString::fromUtf8(content.mid(16)));
    }

    void openedListTicksItsNames_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("ticked");
        QTest::newRow("list") << QByteArray("AttributeFilter\ncn,sn,mail") << QStringList{"cn", "mail", "sn"};
        QTest::newRow("blank kept") << QByteArray("AttributeFilter\ncn, sn") << QStringList{"cn"};
        QTest::newRow("last line wins") << QByteArray("cn\nAttributeFilter\nmail") << QStringList{"mail"};
        QTest::newRow("header only") << QByteArray("AttributeFilter") << QStringList();
        QTest::newRow("carriage returns") << QByteArray("AttributeFilter\r\nsn,cn\r\n") << QStringList{"cn", "sn"};
        QTest::newRow("case counts") << QByteArray("AttributeFilter\nCN,Mail") << QStringList();
    }
    void openedListTicksItsNames()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, ticked);
        const QString path = m_dir.filePath(QStringLiteral("open.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        AttributeSelectionDialog dialog(nullptr, kNames);
        QVERIFY(dialog.openList(path));
        QCOMPARE(dialog.tickedNames(), ticked);
        // Only the ticked rows are shown until Show All.
        QCOMPARE(dialog.shownRowCount(), ticked.size());
        QVERIFY(dialog.showAllButton()->isEnabled());
        dialog.showAll();
        QCOMPARE(dialog.shownRowCount(), kNames.size());
        QVERIFY(!dialog.showAllButton()->isEnabled());
    }

    void filterAndSelectAllWorkOnTheShownRows()
    {
        AttributeSelectionDialog dialog(nullptr, kNames);
        QVERIFY(!dialog.showAllButton()->isEnabled());
        dialog.filterField()->setText(QStringLiteral("Co"));
        QCOMPARE(dialog.shownRowCount(), 2);
        QVERIFY(dialog.showAllButton()->isEnabled());
        dialog.selectAllBox()->setChecked(true);
        QCOMPARE(dialog.tickedNames(), (QStringList{QStringLiteral("commonName"), QStringLiteral("Co-Name")}));
        dialog.showAll();
        QVERIFY(dialog.filterField()->text().isEmpty());
        QCOMPARE(dialog.shownRowCount(), kNames.size());
        dialog.selectAllBox()->setChecked(false);
        QVERIFY(dialog.tickedNames().isEmpty());
    }

    // After Open only the ticked rows are shown; unticking them all with
    // Select All unticks every one, so OK returns none of them.
    void selectAllInTheTickedViewReachesEveryRow()
    {
        const QString path = m_dir.filePath(QStringLiteral("four.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("AttributeFilter\ncn,commonName,mail,sn");
        file.close();
        AttributeSelectionDialog dialog(nullptr, kNames);
        dialog.show();
        QVERIFY(dialog.openList(path));
        QCOMPARE(dialog.shownRowCount(), 4);
        QTest::mouseClick(dialog.selectAllBox(), Qt::LeftButton);
        QCOMPARE(dialog.tickedNames().size(), 4);
        QTest::mouseClick(dialog.selectAllBox(), Qt::LeftButton);
        QVERIFY(!dialog.selectAllBox()->isChecked());
        QCOMPARE(dialog.tickedNames(), QStringList());
        QCOMPARE(dialog.shownRowCount(), 0);
        QCOMPARE(dialog.joinedNames(), QString());
    }

    void cancelledSaveKeepsTheRememberedFolder()
    {
        std::unique_ptr<SettingsStore> settings = makeTestSettings(m_dir.filePath(QStringLiteral("settings")));
        const QString remembered = m_dir.filePath(QStringLiteral("kept/AttributeList.txt"));
        settings->preferences().saveDialog = remembered;
        AttributeSelectionDialog dialog(nullptr, kNames, settings.get(), {QStringLiteral("cn")});
        bool asked = false;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
            asked = true;
            QApplication::activeModalWidget()->close();
        });
        dialog.chooseFileAndSave();
        QVERIFY(asked);
        QCOMPARE(settings->preferences().saveDialog, remembered);
    }
};

QTEST_MAIN(TestAttributeSelectionDialog)
#include "tst_AttributeSelectionDialog.moc"
