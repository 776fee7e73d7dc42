/*
 * Checks which addresses ProductLinks agrees to open and that a saved settings file replaces its
 * built-in ones. initTestCase() puts a recording function in place of the browser, so nothing is
 * launched and m_opened shows what would have been. The tests clear that list before they open
 * anything.
 */
#include "certs/CertManager.h"
#include "platform/PropertiesFile.h"
#include "connections/ProductLinks.h"

#include <QTemporaryDir>
#include <QTest>

class TestProductLinks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void onlyAbsoluteWebAddressesOpen_data();
    void onlyAbsoluteWebAddressesOpen();
    void addressesAreSettings();

private:
    QTemporaryDir m_home;
    QList<QUrl> m_opened;
};

void TestProductLinks::initTestCase()
{
    CertManager::setHomeFolder(m_home.path());
    CertManager::ensureSettingsFolder();
    // The function always reports success, so a false result from openAddress() or open() means
    // that the address was refused beforehand.
    ProductLinks::setBrowser([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestProductLinks::onlyAbsoluteWebAddressesOpen_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://www.peltar.example/help/" << true;
    QTest::newRow("http upper case") << "HTTP://host.example/a?b=c" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("program") << "/usr/bin/xterm" << false;
    QTest::newRow("relative") << "help/index.html" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("no host") << "https:///path" << false;
    QTest::newRow("mailto") << "mailto:a@b.example" << false;
    QTest::newRow("empty") << "" << false;
}

void TestProductLinks::onlyAbsoluteWebAddressesOpen()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    m_opened.clear();
    QCOMPARE(ProductLinks::openAddress(address), opened);
    // The browser must not even be called for a refused address; the false result alone would not
    // show that.
    QCOMPARE(m_opened.size(), opened ? 1 : 0);
}

void TestProductLinks::addressesAreSettings()
{
    // Asked before the file is saved, so the default still holds; the same call afterwards must
    // give the new address, with no reload in between.
    QCOMPARE(ProductLinks::address(ProductLinks::Link::OnlineHelp),
             ProductLinks::defaultAddress(ProductLinks::Link::OnlineHelp));
    PropertiesFile file;
    file.setValue("onlineHelp", "https://docs.example/peltar");
    file.setValue("productHome", "file:///bin/sh");
    QVERIFY(file.save(ProductLinks::settingsFile()));
    QCOMPARE(ProductLinks::address(ProductLinks::Link::OnlineHelp), QStringLiteral("https://docs.example/peltar"));
    m_opened.clear();
    QVERIFY(ProductLinks::open(ProductLinks::Link::OnlineHelp));
    QVERIFY(!ProductLinks::open(ProductLinks::Link::ProductHome));
    QCOMPARE(m_opened, QList<QUrl>{QUrl("https://docs.example/peltar")});
}

QTEST_MAIN(TestProductLinks)
#include "tst_ProductLinks.moc"
