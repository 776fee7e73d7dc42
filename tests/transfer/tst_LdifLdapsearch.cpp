/*
 * Runs the ldapsearch program against the shared test server, reads its output file with
 * LdifReader, and compares the result with the same subtree fetched through LdapConnection. The
 * entries read from the file then go through LdifWriter into a memory buffer and are read back.
 * Both lists are sorted by DN before they are compared by index, and the sorted file list is also
 * the reference for the written copy.
 */
#include "TestServer.h"

#include "ldap/LdapConnection.h"
#include "transfer/LdifReader.h"
#include "transfer/LdifWriter.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// A file written by OpenLDAP's ldapsearch from the fixture reads into the
// entries the server holds, and our writer's copy of them reads back the same.
class TestLdifLdapsearch : public QObject
{
    Q_OBJECT

    static void sortByDn(QList<LdapEntry> &entries)
    {
        std::sort(entries.begin(), entries.end(), [](const LdapEntry &a, const LdapEntry &b) { return a.dn() < b.dn(); });
    }

    static QList<LdapEntry> readEntries(QIODevice *device)
    {
        QList<LdapEntry> entries;
        LdifReader reader(device);
        // A change file gives an empty list here, so the size comparison in the caller fails
        // instead of change records being taken for entries.
        if (reader.isRequest())
            return entries;
        while (std::optional<LdapMessage> m = reader.readMessage())
            entries.append(m->entry());
        return entries;
    }

private Q_SLOTS:
    void ldapsearchFileReadsIntoTheServersEntries()
    {
        const TestServer &server = TestServer::shared();
        QVERIFY(server.isValid());
        const QString base = QStringLiteral("ou=People,") + server.baseDn;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("people.ldif"));

        QProcess ldapsearch;
        ldapsearch.setStandardOutputFile(path);
        ldapsearch.start(QStringLiteral("ldapsearch"),
                         {"-LLL", "-x", "-H", QStringLiteral("ldap://%1:%2").arg(server.host).arg(server.port), "-b", base});
        // The wait also returns false when the program could not be started, in which case
        // errorString() gives the reason.
        QVERIFY2(ldapsearch.waitForFinished(30000), qPrintable(ldapsearch.errorString()));
        QCOMPARE(ldapsearch.exitCode(), 0);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<LdapEntry> fromFile = readEntries(&file);

        LdapConnection connection;
        connection.connect(server.host, server.port, 5000);
        // Empty name and password bind anonymously, as ldapsearch does with -x and no bind DN, so
        // both searches run with the same rights.
        connection.bind(3, {}, {});
        QList<LdapEntry> fromServer;
        LdapSearchResults results = connection.search(base, LdapConnection::ScopeSubtree, {}, {}, false);
        while (results.hasMore())
            fromServer.append(results.next());

        // Without this lower bound, two empty lists would compare equal and the test would pass on
        // an unfilled server.
        QVERIFY(fromServer.size() > 10);
        sortByDn(fromFile);
        sortByDn(fromServer);
        QCOMPARE(fromFile.size(), fromServer.size());
        for (qsizetype i = 0; i < fromServer.size(); ++i)
            QCOMPARE(fromFile[i], fromServer[i]);
        const auto umlaut = std::find_if(fromFile.cbegin(), fromFile.cend(), [](const LdapEntry &e) {
            return e.dn().startsWith(QStringLiteral("cn=J\u00fcrgen M\u00fcller,"));
        });
        QVERIFY(umlaut != fromFile.cend());

        // Written again by our writer, the same entries come back.
        QBuffer copy;
        copy.open(QIODevice::WriteOnly);
        LdifWriter writer(&copy);
        for (const LdapEntry &e : fromFile)
            writer.writeMessage(LdapMessage::searchResultEntry(e));
        writer.finish();
        copy.close();
        // Reopening puts the buffer's position back at the start, which reading the copy needs.
        copy.open(QIODevice::ReadOnly);
        QCOMPARE(readEntries(&copy), fromFile);
    }
};

QTEST_GUILESS_MAIN(TestLdifLdapsearch)
#include "tst_LdifLdapsearch.moc"
