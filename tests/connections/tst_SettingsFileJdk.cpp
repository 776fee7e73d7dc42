/*
 * Sends encoded settings and history through a real Java program and checks that they come back
 * with the same content. initTestCase() generates a Java source for each record class from its
 * stream description, adds a small Rewrite program and compiles them all. Each test then encodes
 * with SettingsStore, passes the bytes to throughJdk() and decodes the answer. A skip or failure
 * in initTestCase() keeps the tests from running, so they can rely on m_java and the compiled
 * classes.
 */
#include "connections/SettingsStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The settings and history files against the JDK's own object streams: the
// JDK reads what we write into classes of the same names, fields and
// version numbers, writes it again, and we read that back unchanged.
// Skipped where no JDK is installed.
class TestSettingsFileJdk : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_java;

    // Boolean and int are the primitives known here; any other field is taken as a class or an
    // array of classes. For [Ljava/lang/String; the loop strips the bracket and notes [], then L
    // and ; are cut and slashes become dots, giving java.lang.String[].
    static QString javaType(const JavaField &f)
    {
        switch (f.typeCode) {
        case 'Z': return "boolean";
        case 'I': return "int";
        default: break;
        }
        QString t = f.typeName;
        QString suffix;
        while (t.startsWith('[')) {
            suffix += "[]";
            t = t.mid(1);
        }
        return t.mid(1, t.size() - 2).replace('/', '.') + suffix;
    }

    // A Java class with exactly the stream form of the record.
    bool writeStub(const JavaClassDescPtr &desc)
    {
        // A name such as a.b.C splits into package a.b and class C.
        const QString pkg = desc->name.section('.', 0, -2);
        const QString cls = desc->name.section('.', -1);
        // The JDK refuses a stream whose serialVersionUID differs from that of the loaded class,
        // so the number is copied from the description.
        QString src = QString("package %1;\npublic class %2 implements java.io.Serializable {\n"
                              "    private static final long serialVersionUID = %3L;\n")
                          .arg(pkg, cls).arg(desc->serialVersionUid);
        // A field left out here would be dropped silently when the JDK reads the object, and then
        // be missing from the rewritten stream.
        for (const JavaField &f : desc->fields)
            src += QString("    public %1 %2;\n").arg(javaType(f), f.name);
        src += "}\n";
        const QString dir = m_dir.filePath("src/" + QString(pkg).replace('.', '/'));
        QDir().mkpath(dir);
        QFile file(dir + "/" + cls + ".java");
        return file.open(QIODevice::WriteOnly) && file.write(src.toUtf8()) > 0;
    }

    // An empty array stands for failure, be it of the files, the Java process or its exit code;
    // callers check for it before decoding.
    QByteArray throughJdk(const QByteArray &ours)
    {
        const QString in = m_dir.filePath("in.dat"), out = m_dir.filePath("out.dat");
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly) || f.write(ours) != ours.size())
            return {};
        // The bytes must be written out before the Java process opens the file.
        f.close();
        QProcess p;
        p.start(m_java, {"-Djava.awt.headless=true", "-cp", m_dir.filePath("classes"), "Rewrite", in, out});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            qWarning().noquote() << p.readAllStandardError();
            return {};
        }
        QFile back(out);
        return back.open(QIODevice::ReadOnly) ? back.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_java = QStandardPaths::findExecutable("java");
        const QString javac = QStandardPaths::findExecutable("javac");
        if (m_java.isEmpty() || javac.isEmpty())
            QSKIP("no JDK on this machine");
        // A class of ours that occurs in a stream needs a stub, as readObject() fails on a class
        // it cannot find.
        for (const JavaClassDescPtr &d : {Preferences::javaClass(), ConnectionDO::javaClass(),
                                          ConnectionPreferences::javaClass(), EditorDescription::javaClass(),
                                          SqlHistoryDO::javaClass(), HistoryListDO::javaClass()})
            QVERIFY(writeStub(d));
        QFile rewrite(m_dir.filePath("src/Rewrite.java"));
        QVERIFY(rewrite.open(QIODevice::WriteOnly));
        // An exception leaves main() and makes the exit code nonzero, which throughJdk() takes as
        // failure.
        rewrite.write("import java.io.*;\n"
                      "public class Rewrite { public static void main(String[] a) throws Exception {\n"
                      "  Object o; try (ObjectInputStream in = new ObjectInputStream(new FileInputStream(a[0]))) {"
                      " o = in.readObject(); }\n"
                      "  try (ObjectOutputStream out = new ObjectOutputStream(new FileOutputStream(a[1]))) {"
                      " out.writeObject(o); }\n} }\n");
        rewrite.close();
        QStringList sources;
        QDirIterator it(m_dir.filePath("src"), {"*.java"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            sources << it.next();
        QProcess javacRun;
        javacRun.start(javac, QStringList{"-d", m_dir.filePath("classes")} + sources);
        QVERIFY(javacRun.waitForFinished(120000));
        QVERIFY2(javacRun.exitCode() == 0, javacRun.readAllStandardError().constData());
    }

    void settingsFileSurvivesTheJdk()
    {
        Preferences p;
        auto c = std::make_shared<ConnectionDO>("Prod", "ldap.example.com", "dc=example,dc=com", "636", "LDAP v3",
                                                "cn=admin", "", "1000", "0", "(objectclass=*)", true, true, true,
                                                false, false, false, false, true, false, true);
        c->setSearchAttributes({"cn", QString::fromUtf8("mäil")});
        c->setBatchSize(25);
        // The second connection is left as constructed, so default field values make the trip too.
        p.connectionsVector = {c, std::make_shared<ConnectionDO>()};
        p.connectionSpecificMap["Prod"].addToFilter("(cn=a*)");
        p.connectionSpecificMap["Prod"].textFilter = "t";
        p.attributeEditors.insert("cn", EditorDescription("cn", "cn", "DN Editor", true));
        p.hostNames = {"h1", "h2"};
        p.attributeColorArray[2] = QColor(1, 2, 3);
        p.saveDialog = "/tmp";
        const QByteArray ours = SettingsStore::encodePreferences(p);
        const QByteArray jdk = throughJdk(ours);
        QVERIFY(!jdk.isEmpty());
        // Our own encoding of the decoded answer is compared, not the JDK's bytes, whose layout
        // may differ. Hex keeps a mismatch readable.
        QCOMPARE(SettingsStore::encodePreferences(SettingsStore::decodePreferences(jdk)).toHex(), ours.toHex());
    }

    void historyFileSurvivesTheJdk()
    {
        HistoryListDO h;
        // The second item is empty, to cover a record with nothing filled in.
        h.sqlHistoryList = {{"t", "Prod", "select * from x", "2 item(s) displayed", "ok"}, {}};
        const QByteArray ours = SettingsStore::encodeHistory(h);
        const QByteArray jdk = throughJdk(ours);
        QVERIFY(!jdk.isEmpty());
        QCOMPARE(SettingsStore::decodeHistory(jdk).sqlHistoryList, h.sqlHistoryList);
    }
};

QTEST_GUILESS_MAIN(TestSettingsFileJdk)
#include "tst_SettingsFileJdk.moc"
