#include "connections/ConnectionDO.h"
#include "connections/EncryptDecrypt.h"
#include "connections/HistoryListDO.h"
#include "connections/Preferences.h"
#include "connections/StaticText.h"
#include "platform/JavaObjectReader.h"
#include "platform/JavaObjectWriter.h"

#include <QTest>

// The connection record, the stored-password form and the settings records.
class TestConnectionRecords : public QObject
{
    Q_OBJECT

    // Gives every field of the object a value unlike its default, so a
    // round trip through a record shows whether each field is carried.
    static void changeEveryField(JavaObject &o, int salt)
    {
        for (int i = 0; i < o.desc->fields.size(); ++i) {
            const JavaField &f = o.desc->fields[i];
            if (f.typeCode == 'Z')
                o.values[i] = !o.values[i].toBool();
            else if (f.typeCode == 'I')
                o.values[i] = o.values[i].toInt() + 7 + salt;
            else if (f.typeName == QLatin1String("Ljava/lang/String;"))
                o.refs[i] = JavaObject::makeString(f.name + QString::number(salt));
            else if (f.typeName == QLatin1String("Ljava/util/ArrayList;") && o.refs[i] && o.refs[i]->annotation.isEmpty())
                o.refs[i] = JavaValues::stringList({f.name, QStringLiteral("second")});
            else if (f.typeName == QLatin1String("[Ljava/lang/String;"))
                o.refs[i] = JavaValues::stringArray({f.name, QStringLiteral("x")});
        }
    }
    static QByteArray stream(const JavaRef &o) { return JavaObjectWriter::write(o); }

private Q_SLOTS:
    void derivedValues_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("referral");
        QTest::addColumn<int>("dereference");
        QTest::addColumn<int>("scope");
        QTest::newRow("nothing chosen") << QStringList{} << "NO" << 0 << 2;
        QTest::newRow("bind and auth") << QStringList{"bind", "auth"} << "BIND" << 0 << 2;
        QTest::newRow("auth and rebind") << QStringList{"auth", "rebind"} << "AUTH" << 0 << 2;
        QTest::newRow("rebind") << QStringList{"rebind"} << "REBIND" << 0 << 2;
        QTest::newRow("anonymous only") << QStringList{"anonymous"} << "NO" << 0 << 2;
        QTest::newRow("finding beats always") << QStringList{"finding", "always"} << "NO" << 2 << 2;
        QTest::newRow("always beats searching") << QStringList{"always", "searching"} << "NO" << 3 << 2;
        QTest::newRow("searching") << QStringList{"searching"} << "NO" << 1 << 2;
        QTest::newRow("never") << QStringList{"never"} << "NO" << 0 << 2;
        QTest::newRow("base beats one level") << QStringList{"base", "onelevel"} << "NO" << 0 << 0;
        QTest::newRow("one level") << QStringList{"onelevel", "subtree"} << "NO" << 0 << 1;
        QTest::newRow("subtree") << QStringList{"subtree"} << "NO" << 0 << 2;
    }
    void derivedValues()
    {
        QFETCH(QStringList, flags);
        ConnectionDO c;
        c.setBindReferrals(flags.contains("bind"));
        c.setAuthReferrals(flags.contains("auth"));
        c.setRebingReferrals(flags.contains("rebind"));
        c.setAnonymousReferrals(flags.contains("anonymous"));
        c.setFinding(flags.contains("finding"));
        c.setAlways(flags.contains("always"));
        c.setSearching(flags.contains("searching"));
        c.setNever(flags.contains("never"));
        c.setBaseSearch(flags.contains("base"));
        c.setOnelevelSearch(flags.contains("onelevel"));
        c.setSubTreeSearch(flags.contains("subtree"));
        QTEST(c.getReferral(), "referral");
        QTEST(c.getDereference(), "dereference");
        QTEST(c.getSearchScope(), "scope");
    }

    void equalityIsByExactName()
    {
        ConnectionDO a, b, c;
        a.setConnectionName("Prod");
        a.setHostName("one");
        b.setConnectionName("Prod");
        b.setHostName("two");
        c.setConnectionName("prod");
        QVERIFY(a.equals(b));
        QVERIFY(!a.equals(c));
        QVERIFY(a.clone().equals(a));
        QCOMPARE(a.clone().getHostName(), QString("one"));
    }

    void passwordGettersAndSetters()
    {
        ConnectionDO c;
        c.setSavePassword(true);
        c.setPassword("first");
        QCOMPARE(c.getPassword(), QString("first"));
        QVERIFY(!c.storedPasswordForm().isEmpty());
        QVERIFY(!c.storedPasswordForm().contains("first"));

        // An empty password keeps the previous stored form.
        c.setPassword("");
        QCOMPARE(c.getPassword(), QString("first"));

        // Not saving: the clear password, whatever stored form is left.
        c.setSavePassword(false);
        c.setPassword("clear");
        QCOMPARE(c.getPassword(), QString("clear"));

        // A stored form that does not decode gives the clear password.
        ConnectionDO broken;
        broken.setSavePassword(true);
        broken.setStoredPasswordForm("not base64 !");
        QVERIFY(broken.getPassword().isNull());
        broken.setPassword("typed");
        QCOMPARE(broken.getPassword(), QString("typed"));
    }

    void storedPasswordForm_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << "";
        QTest::newRow("ascii") << "s3cret!";
        QTest::newRow("non-ascii") << QString::fromUtf8("pässwörd \xe2\x82\xac \xf0\x9f\x94\x91");
    }
    void storedPasswordForm()
    {
        QFETCH(QString, password);
        const QString stored = EncryptDecrypt::encryptPassword(password);
        QCOMPARE(EncryptDecrypt::decryptPassword(stored), password);
        QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(stored.toLatin1())),
                 EncryptDecrypt::prefix() + password + EncryptDecrypt::suffix());
        // Another system's prefix and suffix of the same lengths decode alike.
        const QString foreign = QString::fromLatin1(("AbCdEf9" + password + "Z999").toUtf8().toBase64());
        QCOMPARE(EncryptDecrypt::decryptPassword(foreign), password);
    }

    void storedPasswordFormRefusesBadInput_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not base64") << "***";
        QTest::newRow("too short") << QString::fromLatin1(QByteArray("0123456789").toBase64());
    }
    void storedPasswordFormRefusesBadInput()
    {
        QFETCH(QString, stored);
        QVERIFY_THROWS_EXCEPTION(StoredPasswordException, EncryptDecrypt::decryptPassword(stored));
    }

    void recentListRule()
    {
        ConnectionPreferences p;
        for (const char *v : {"A", "B", "C", "D", "E", "F"})
            p.addToSearchBase(v);
        QCOMPARE(p.getSearchBase(), QStringList({"F", "E", "D", "C", "B"}));
        p.addToSearchBase("C");
        QCOMPARE(p.getSearchBase(), QStringList({"C", "F", "E", "D", "B"}));

        p.addToFilter("(objectClass=*)");
        p.addToFilter("(OBJECTCLASS=*)");
        p.addToFilter("(cn=a)");
        p.addToFilter("(cn=a)");
        QCOMPARE(p.getFitler(), QStringList({"(cn=a)", "(OBJECTCLASS=*)", "(objectClass=*)"}));

        p.addToCsvFileName("out.csv");
        p.addToCsvFileName("OUT.csv");
        QCOMPARE(p.getCsvFileName().size(), 2);

        p.addToExcelFileName("x.xls");
        p.addToLdifFileName("x.ldif");
        p.addToImportLdifFileName("in.ldif");
        p.addToRawFilter("row");
        p.addToReturningAttributes("cn,sn");
        p.textFilter = "t";
        p.clearCsvFormData();
        QVERIFY(p.getFitler().isEmpty() && p.getRawFitler().isEmpty() && p.getCsvFileName().isEmpty()
                && p.getSearchBase().isEmpty() && p.getReturningAttributes().isEmpty());
        QCOMPARE(p.getExcelFileName(), QStringList{"x.xls"});
        QCOMPARE(p.getLdifFileName(), QStringList{"x.ldif"});
        QCOMPARE(p.getLdifImportFileName(), QStringList{"in.ldif"});
        QCOMPARE(p.textFilter, QString("t"));
    }

    void editorRowsSortIgnoringCaseThenExactly()
    {
        QList<EditorDescription> rows{{"binary", "", "", false}, {"Binary", "", "", false}, {"Audio", "", "", false}};
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows[0].description, QString("Audio"));
        QCOMPARE(rows[1].description, QString("Binary"));
        QCOMPARE(rows[2].description, QString("binary"));
    }

    void preferencesDefaults()
    {
        const Preferences p;
        QVERIFY(p.showWelcomeScreen && !p.showConnectionDialog && !p.showNewConnectionWizard && !p.showNothing);
        QVERIFY(p.confirmCopy && p.confirmDelete && p.confirmMove && p.confirmDeleteAttribute && p.showConfirmExit);
        QVERIFY(p.showConnectionToolBar && p.showNavigationToolBar && p.showSQLToolBar && p.showBindToolBar
                && p.showExportToolBar && p.showSearchToolBar && p.showMaxResultsToolBar);
        QCOMPARE(p.attributeColorArray, QList<QColor>({QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 0, 0),
                                                       QColor(128, 128, 128), QColor(0, 0, 255), QColor(0, 0, 0)}));
        QVERIFY(p.objectClassAttributeBold && p.requiredAttributeBold && !p.optionalAttributeBold
                && p.operationalAttributeBold && !p.errorSizeLimitBold && p.newAttributeBold);
        QVERIFY(!p.objectClassAttributeItalic && !p.requiredAttributeItalic && !p.optionalAttributeItalic
                && p.operationalAttributeItalic && !p.errorSizeLimitItalic && p.newAttributeItalic);
        QVERIFY(p.saveDialog.isNull());
        QVERIFY(p.currentConnectionName.isEmpty() && !p.currentConnectionName.isNull());
        QCOMPARE(p.lastPreferenceScreen, QString("createValueEditors"));
        QCOMPARE(p.print_header_left, QString("[ConnectionName]"));
        QCOMPARE(p.print_footer_right, QString("[PageNum]"));
        QCOMPARE(QList<int>({p.print_margin_top, p.print_margin_left, p.print_margin_right, p.print_margin_bottom,
                             p.print_header, p.print_footer, p.print_scaling}),
                 QList<int>({125, 100, 125, 125, 50, 50, 70}));
        QCOMPARE(p.pageSize, QString("A4"));
        QCOMPARE(p.testServer1Port, QString("389"));
        QCOMPARE(p.testServer2Port, QString("636"));
        QCOMPARE(p.serverKeyStorePassword.size(), 8);
        QCOMPARE(p.clientKeyStorePassword.size(), 10);
        QVERIFY(p.connectionsVector.isEmpty() && p.connectionSpecificMap.isEmpty() && !p.variable1);
        QCOMPARE(StaticText::attributeReturnArray.size(), 5);
        QCOMPARE(StaticText::print_formatNames, QStringList({"A5", "A4", "A3", "Legal", "Tabloid"}));
        QCOMPARE(QString(StaticText::schemaTableViewer), QString("schemaTableVeiwer"));
    }

    // Every field of every record, reserved ones included, is written and read.
    void everyRecordFieldRoundTrips_data()
    {
        QTest::addColumn<QString>("record");
        for (const char *r : {"ConnectionDO", "ConnectionPreferences", "EditorDescription", "SqlHistoryDO", "Preferences"})
            QTest::newRow(r) << r;
    }
    void everyRecordFieldRoundTrips()
    {
        QFETCH(QString, record);
        JavaRef original;
        std::function<JavaRef(const JavaRef &)> viaRecord;
        if (record == "ConnectionDO") {
            original = ConnectionDO().toJava();
            viaRecord = [](const JavaRef &o) { return ConnectionDO::fromJava(o)->toJava(); };
        } else if (record == "ConnectionPreferences") {
            original = ConnectionPreferences().toJava();
            viaRecord = [](const JavaRef &o) { return ConnectionPreferences::fromJava(o).toJava(); };
        } else if (record == "EditorDescription") {
            original = EditorDescription().toJava();
            viaRecord = [](const JavaRef &o) { return EditorDescription::fromJava(o).toJava(); };
        } else if (record == "SqlHistoryDO") {
            original = SqlHistoryDO().toJava();
            viaRecord = [](const JavaRef &o) { return SqlHistoryDO::fromJava(o).toJava(); };
        } else {
            Preferences p;
            p.connectionsVector.append(std::make_shared<ConnectionDO>());
            p.connectionSpecificMap.insert("c", ConnectionPreferences());
            p.attributeEditors.insert("a", EditorDescription("d", "s", "e", true));
            original = p.toJava();
            viaRecord = [](const JavaRef &o) { return Preferences::fromJava(o).toJava(); };
        }
        auto changed = std::make_shared<JavaObject>(*original);
        changeEveryField(*changed, 1);
        if (record == "ConnectionDO") // the file never carries a stored password
            changed->setRef("savedPassword", JavaObject::makeString(""));
        QCOMPARE(stream(viaRecord(changed)).toHex(), stream(changed).toHex());
        QVERIFY(stream(changed) != stream(original));
    }

    void historyKeepsItsRowsInOrder()
    {
        HistoryListDO h;
        h.sqlHistoryList = {{"t1", "c1", "select 1", "1 item(s) displayed", "ok"}, {"t2", "c2", "delete", "", "Error"}};
        const QList<JavaClassDescPtr> classes{HistoryListDO::javaClass(), SqlHistoryDO::javaClass(),
                                              JavaClassDesc::arrayList()};
        const HistoryListDO back = HistoryListDO::fromJava(JavaObjectReader(classes).read(stream(h.toJava())));
        QCOMPARE(back.sqlHistoryList, h.sqlHistoryList);
    }

    void connectionWithoutSavingLeavesNoStoredForm()
    {
        ConnectionDO c;
        c.setConnectionName("x");
        c.setSavePassword(true);
        c.setPassword("pw");
        c.setSavePassword(false);
        const JavaRef o = c.toJava();
        QCOMPARE(JavaValues::toString(o->refField("savedPassword"), "savedPassword"), QString(""));
        QVERIFY(!stream(o).contains(c.storedPasswordForm().toLatin1()));
    }
};

QTEST_GUILESS_MAIN(TestConnectionRecords)
#include "tst_ConnectionRecords.moc"
