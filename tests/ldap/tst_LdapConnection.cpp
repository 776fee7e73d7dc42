/*
 * Exercises LdapConnection against live servers: a shared slapd fixture for most cases, separate
 * slapd processes that are paused or ended during a request, and a raw socket that never answers.
 * Each test opens its own connection, usually bound as the root DN. initTestCase() creates a
 * container entry that the writing tests work under, and cleanupTestCase() removes it with its
 * contents. The sample entries outside it, such as the 300 devices, are counted by several tests
 * and must stay unchanged. Expected failures are compared as numeric result codes, which codeOf()
 * takes from the exception.
 */
#include "RawTcpServer.h"
#include "TestServer.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <lber.h>

#include <csignal>
#include <functional>
#include <thread>

using Operation = std::function<void(LdapConnection &)>;
// Lets the data rows of nulBytesAreRefused() hold a callable, since addColumn() and QFETCH pass
// values through Qt's meta-type system.
Q_DECLARE_METATYPE(Operation)

namespace {

// A pass-through transport layer that counts the bytes it carries, standing
// in for the TLS transport that is pushed the same way.
ber_len_t carried = 0;

// The layer keeps no state of its own beyond the counter, so setup, remove and close only report
// success with 0.
int countingSetup(Sockbuf_IO_Desc *, void *) { return 0; }
int countingRemove(Sockbuf_IO_Desc *) { return 0; }
// Control requests are handed down unanswered, so that the socket layer beneath still gets them.
int countingControl(Sockbuf_IO_Desc *sbiod, int opt, void *arg) { return LBER_SBIOD_CTRL_NEXT(sbiod, opt, arg); }
ber_slen_t countingRead(Sockbuf_IO_Desc *sbiod, void *buf, ber_len_t len)
{
    const ber_slen_t n = LBER_SBIOD_READ_NEXT(sbiod, buf, len);
    // The result is -1 on failure and 0 at the end of the stream. ber_len_t is unsigned, so adding
    // -1 would wrap the counter; only positive results count.
    carried += n > 0 ? ber_len_t(n) : 0;
    return n;
}
ber_slen_t countingWrite(Sockbuf_IO_Desc *sbiod, void *buf, ber_len_t len)
{
    // The layer below may take fewer than len bytes, so the count uses its result rather than the
    // length asked for.
    const ber_slen_t n = LBER_SBIOD_WRITE_NEXT(sbiod, buf, len);
    carried += n > 0 ? ber_len_t(n) : 0;
    return n;
}
int countingClose(Sockbuf_IO_Desc *) { return 0; }
// The initializers are positional and must follow the member order of Sockbuf_IO. The read and
// write functions have the same signature, so swapping them would still compile.
Sockbuf_IO countingIo{countingSetup, countingRemove, countingControl, countingRead, countingWrite, countingClose};

} // namespace

// The connection against the fixture's slapd: binds, searches and their
// limits, abandon, writes, referrals, a server that goes away.
class TestLdapConnection : public QObject
{
    Q_OBJECT

    const TestServer &server() { return TestServer::shared(); }
    // The tests' writes stay below this entry, apart from the sample data whose entries other
    // tests count.
    QString testBase() { return QStringLiteral("ou=test-LdapConnection,") + server().baseDn; }

    // The root DN is exempt from slapd's access rules and search limits, so the results depend on
    // the request and not on rights.
    void connectAsAdmin(LdapConnection &c)
    {
        c.connect(server().host, server().port, 5000);
        c.bind(3, server().rootDn, server().rootPassword.toUtf8());
    }

    // Every entry of the search, referral URLs collected on the way.
    static QList<LdapEntry> readAll(LdapSearchResults results, QStringList *referrals = nullptr)
    {
        QList<LdapEntry> entries;
        // A referral does not end the search: after catching one the loop asks hasMore() again and
        // goes on with the entries behind it.
        while (results.hasMore()) {
            try {
                entries.append(results.next());
            } catch (const LdapReferralException &e) {
                // Without a list to collect into, a referral is unexpected, and the rethrow makes
                // it fail the caller.
                if (!referrals)
                    throw;
                *referrals += e.referrals();
            }
        }
        return entries;
    }

    // Returns 0, the LDAP success code, when f returns normally, so one comparison covers both
    // outcomes. Exceptions that are not LdapException pass through and fail the test.
    static int codeOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const LdapException &e) {
            return e.resultCode();
        }
        return 0;
    }

    // Works from the leaves up, because an LDAP delete refuses an entry that still has children.
    // The attribute list "1.1" asks the server for names only, without attributes.
    void removeSubtree(LdapConnection &c, const QString &dn)
    {
        try {
            // readAll() has drained the search into a list before the first child is removed, so
            // deletions do not change a result still being read.
            for (const LdapEntry &child : readAll(c.search(dn, LdapConnection::ScopeOneLevel, {}, {"1.1"}, false)))
                removeSubtree(c, child.dn());
            c.remove(dn);
        } catch (const LdapException &e) {
            // An entry that is already gone counts as removed. initTestCase() relies on this when
            // there is nothing to clear.
            if (e.resultCode() != LdapResultCode::NoSuchObject)
                throw;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the tests that write to a server that has gone: by default SIGPIPE
        // would end the whole test process instead of giving an error to compare.
        LdapConnection::ignoreSigpipe();
        QVERIFY2(server().isValid(), "the slapd fixture did not run");
        LdapConnection c;
        connectAsAdmin(c);
        // Clears what an interrupted run may have left; otherwise add() would fail with
        // EntryAlreadyExists.
        removeSubtree(c, testBase());
        LdapEntry base(testBase());
        base.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringList{"organizationalUnit"}));
        base.attributes().insert(LdapAttribute(QStringLiteral("ou"), QStringLiteral("test-LdapConnection")));
        c.add(base);
    }

    void cleanupTestCase()
    {
        LdapConnection c;
        connectAsAdmin(c);
        // Takes along entries that a failed test did not get round to removing.
        removeSubtree(c, testBase());
    }

    void bind_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QString>("password");
        // The expected LDAP result code: 0 is success, 2 a protocol error and 49 invalid
        // credentials.
        QTest::addColumn<int>("code");
        const QString alice = QStringLiteral("uid=alice,ou=People,dc=example,dc=com");
        QTest::newRow("root") << 3 << server().rootDn << server().rootPassword << 0;
        QTest::newRow("user") << 3 << alice << TestServer::samplePassword() << 0;
        QTest::newRow("anonymous") << 3 << "" << "" << 0;
        QTest::newRow("bad password") << 3 << alice << "wrong" << 49;
        // slapd would answer 53 (unauthenticated bind refused) had it been sent.
        QTest::newRow("dn without password") << 3 << alice << "" << 49;
        // slapd takes version 2 binds only when configured to: the version is sent as asked.
        QTest::newRow("version 2 refused") << 2 << alice << TestServer::samplePassword() << 2;
    }
    void bind()
    {
        QFETCH(int, version);
        QFETCH(QString, dn);
        QFETCH(QString, password);
        QFETCH(int, code);
        LdapConnection c;
        c.connect(server().host, server().port, 5000);
        QCOMPARE(codeOf([&] { c.bind(version, dn, password.toUtf8()); }), code);
        // An anonymous bind succeeds without making the connection bound: for that row the code is
        // 0 but the DN is empty, so isBound() must be false.
        QCOMPARE(c.isBound(), code == 0 && !dn.isEmpty());
        // The connection stays usable after a refused bind, and binds again.
        QVERIFY(c.isConnected());
        c.bind(3, server().rootDn, server().rootPassword.toUtf8());
        // bindDn() must name the latest identity and not the one just refused or replaced.
        QCOMPARE(c.bindDn(), server().rootDn);
    }

    void connectFailures()
    {
        LdapConnection c;
        // A port nobody listens on (slapd's own port after it stopped would race).
        QCOMPARE(codeOf([&] { c.connect(server().host, 1, 2000); }), int(LdapResultCode::ConnectError));
        QVERIFY(!c.isConnected());
        // Binding without ever having connected reports ConnectError. A connection that was up and
        // then lost reports ServerDown instead, as deadServerIsAnError() checks.
        QCOMPARE(codeOf([&] { c.bind(3, {}, {}); }), int(LdapResultCode::ConnectError));
    }

    // The socket is connected first and then handed over with the layer to push on it, so
    // connectOverTransport() gets a descriptor that is already connected.
    void overTransportSetUpElsewhere()
    {
        LdapConnection c;
        const int fd = LdapConnection::connectSocket(server().host, server().port, 5000);
        c.connectOverTransport(fd, server().host, server().port, &countingIo, nullptr);
        // Reset after the connection is set up, so that only the traffic of the bind and the read
        // is counted.
        carried = 0;
        c.bind(3, server().rootDn, server().rootPassword.toUtf8());
        QCOMPARE(c.read(QStringLiteral("ou=Devices,dc=example,dc=com")).dn(), QStringLiteral("ou=Devices,dc=example,dc=com"));
        // The read alone would also succeed if the layer had been left out; only the counter shows
        // that the bytes went through it.
        QVERIFY(carried > 0);
    }

    // Three kinds of bad request, each with its own code: a filter lacking its closing
    // parenthesis, a well-formed name that does not exist, and text that is no DN.
    void requestErrors()
    {
        LdapConnection c;
        connectAsAdmin(c);
        // No result is fetched here, so the filter error has to come from search() itself and not
        // from a later next().
        QCOMPARE(codeOf([&] { c.search(server().baseDn, LdapConnection::ScopeBase, QStringLiteral("(cn=a"), {}, false); }),
                 int(LdapResultCode::FilterError));
        QCOMPARE(codeOf([&] { c.read(QStringLiteral("cn=nobody,") + server().baseDn); }),
                 int(LdapResultCode::NoSuchObject));
        QCOMPARE(codeOf([&] { c.read(QStringLiteral("not a dn")); }), int(LdapResultCode::InvalidDnSyntax));
    }

    // libldap reads names, filters and DNs as C strings: one holding a NUL
    // is refused before anything is sent, instead of acting on what comes
    // before the NUL (here always the victim entry, or the root DN's bind).
    void nulBytesAreRefused_data()
    {
        // Each row gives an operation, the code it must fail with and the words the message uses
        // for the offending part. Code 89 is libldap's parameter error and 87 its filter error.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("what");
        const QString victim = QStringLiteral("cn=victim,") + testBase();
        // Cut at the NUL, this is exactly the victim's DN, so a truncated delete, modify or rename
        // would hit an existing entry and show up in the checks afterwards.
        const QString longDn = victim + QChar(0) + QStringLiteral(",ou=Sandbox,") + server().baseDn;
        const LdapAttribute sn(QStringLiteral("sn"), QStringLiteral("changed"));
        // The lambdas capture by value because they run after this data function has returned,
        // when its local strings no longer exist.
        QTest::newRow("delete") << Operation([=, this](LdapConnection &c) { c.remove(longDn); }) << 89 << "DN";
        // The LDIF import's way: the request as a message, its result as it came.
        QTest::newRow("delete message") << Operation([=, this](LdapConnection &c) { c.send(LdapMessage::deleteRequest(longDn)); })
                                        << 89 << "DN";
        QTest::newRow("modify") << Operation([=, this](LdapConnection &c) {
            c.modify(longDn, {LdapModification(LdapModification::Replace, sn)});
        }) << 89 << "DN";
        QTest::newRow("modify attribute name") << Operation([=, this](LdapConnection &c) {
            c.modify(victim, {LdapModification(LdapModification::Replace,
                                               LdapAttribute(QStringLiteral("sn") + QChar(0) + QStringLiteral("x"),
                                                             QStringLiteral("changed")))});
        }) << 89 << "attribute name";
        // Adds under a different name from the victim, so the test can tell from the absence of
        // cn=other that nothing was created.
        QTest::newRow("add attribute name") << Operation([=, this](LdapConnection &c) {
            LdapEntry entry(QStringLiteral("cn=other,") + testBase());
            entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("person")));
            entry.attributes().insert(LdapAttribute(QStringLiteral("sn") + QChar(0) + QStringLiteral("x"), QStringLiteral("o")));
            c.add(entry);
        }) << 89 << "attribute name";
        QTest::newRow("rename") << Operation([=, this](LdapConnection &c) { c.rename(longDn, QStringLiteral("cn=moved"), true); })
                                << 89 << "DN";
        QTest::newRow("new RDN") << Operation([=, this](LdapConnection &c) {
            c.rename(victim, QStringLiteral("cn=moved") + QChar(0) + QStringLiteral("x"), true);
        }) << 89 << "new RDN";
        QTest::newRow("new superior") << Operation([=, this](LdapConnection &c) {
            c.rename(victim, QStringLiteral("cn=moved"), true, testBase() + QChar(0) + QStringLiteral(",ou=x"));
        }) << 89 << "new superior DN";
        // The control is not critical, so a server that did not know the shortened OID would
        // ignore it and delete the victim.
        QTest::newRow("control OID") << Operation([=, this](LdapConnection &c) {
            c.remove(victim, {LdapControl{QStringLiteral("1.2.3") + QChar(0) + QStringLiteral("4"), false, {}}});
        }) << 89 << "control OID";
        QTest::newRow("search base") << Operation([=, this](LdapConnection &c) { c.read(longDn); }) << 89 << "search base DN";
        QTest::newRow("filter") << Operation([=, this](LdapConnection &c) {
            c.search(testBase(), LdapConnection::ScopeSubtree, QStringLiteral("(cn=victim)") + QChar(0) + QStringLiteral("(cn=x)"),
                     {}, false);
        }) << 87 << "filter";
        QTest::newRow("attribute list") << Operation([=, this](LdapConnection &c) {
            c.read(victim, {QStringLiteral("sn") + QChar(0) + QStringLiteral("x")});
        }) << 89 << "attribute name";
        QTest::newRow("sort key") << Operation([=, this](LdapConnection &c) {
            LdapSearchConstraints sorted;
            // Here the NUL is the last character: even when nothing follows it, the name must be
            // refused.
            sorted.sortKeys = {LdapSortKey{QStringLiteral("cn") + QChar(0), false, {}}};
            c.search(testBase(), LdapConnection::ScopeSubtree, {}, {}, false, sorted);
        }) << 89 << "sort key attribute";
        // Up to the NUL this is the root DN, with its correct password, so a truncated bind would
        // succeed.
        QTest::newRow("bind DN") << Operation([=, this](LdapConnection &c) {
            c.bind(3, server().rootDn + QChar(0) + QStringLiteral(",ou=x"), server().rootPassword.toUtf8());
        }) << 89 << "bind DN";
        // Up to the NUL this is the fixture's own host, so a truncated name would connect.
        QTest::newRow("host name") << Operation([=, this](LdapConnection &c) {
            c.connect(server().host + QChar(0) + QStringLiteral(".example"), server().port, 5000);
        }) << 89 << "host name";
    }
    void nulBytesAreRefused()
    {
        QFETCH(Operation, operation);
        QFETCH(int, code);
        QFETCH(QString, what);
        LdapConnection c;
        connectAsAdmin(c);
        const QString victim = QStringLiteral("cn=victim,") + testBase();
        // Every row needs a fresh victim. A row that failed returned before the removal at the
        // end, so its entry may still be there.
        removeSubtree(c, victim);
        LdapEntry entry(victim);
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("person")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("sn"), QStringLiteral("kept")));
        c.add(entry);

        try {
            operation(c);
            // QFAIL returns from the test function and throws nothing, so the catch below does not
            // see it.
            QFAIL("the operation went through");
        } catch (const LdapException &e) {
            QCOMPARE(e.resultCode(), code);
            // The opening words show which argument was refused. The code alone could not, as most
            // rows share 89.
            QVERIFY2(e.message().startsWith(QStringLiteral("The %1 holds a NUL byte: \"").arg(what)), qPrintable(e.message()));
            // The NUL has to appear in escaped form, as a backslash and two zeros, so that the
            // message can be read beyond it.
            QVERIFY2(e.message().contains(QLatin1String("\\00")), qPrintable(e.message()));
        }
        // The checks use a second connection because c need not be connected any more, for
        // instance after the row that calls connect() again.
        LdapConnection check;
        connectAsAdmin(check);
        const LdapEntry back = check.read(victim);
        // An unchanged sn rules out the modify rows and the victim's presence the delete rows; the
        // two lookups below rule out the rename and add rows.
        QCOMPARE(back.attribute(QStringLiteral("sn"))->stringValues(), QStringList{"kept"});
        QCOMPARE(codeOf([&] { check.read(QStringLiteral("cn=moved,") + testBase()); }), int(LdapResultCode::NoSuchObject));
        QCOMPARE(codeOf([&] { check.read(QStringLiteral("cn=other,") + testBase()); }), int(LdapResultCode::NoSuchObject));
        // The connection stays bound as it was.
        if (c.isConnected())
            QCOMPARE(c.bindDn(), server().rootDn);
        check.remove(victim);
    }

    void sizeLimitYieldsEntriesThenCode4()
    {
        LdapConnection c;
        connectAsAdmin(c);
        LdapSearchConstraints limits;
        // The container holds 300 devices, so a limit of 100 is sure to be exceeded.
        limits.maxResults = 100;
        LdapSearchResults results = c.search(QStringLiteral("ou=Devices,dc=example,dc=com"),
                                             LdapConnection::ScopeOneLevel, {}, {"cn"}, false, limits);
        int entries = 0;
        int code = 0;
        while (results.hasMore()) {
            try {
                results.next();
                ++entries;
            } catch (const LdapException &e) {
                // The loop is not left here: hasMore() itself must turn false once the limit has
                // been reported, or the test would not end.
                code = e.resultCode();
            }
        }
        QCOMPARE(entries, 100);
        QCOMPARE(code, int(LdapResultCode::SizeLimitExceeded));
        // Reading past the end is an error of its own and does not repeat the size limit failure.
        QCOMPARE(codeOf([&] { results.next(); }), int(LdapResultCode::NoResultsReturned));
    }

    void abandonAfterFirstEntry()
    {
        LdapConnection c;
        connectAsAdmin(c);
        LdapSearchQueue queue = c.searchAsync(QStringLiteral("ou=Devices,dc=example,dc=com"),
                                              LdapConnection::ScopeOneLevel, {}, {}, false, {});
        // Waiting for one entry makes sure the server is in the middle of answering when the
        // search is abandoned.
        const std::optional<LdapResponse> first = queue.getResponse(5000);
        QVERIFY(first);
        QCOMPARE(first->type, LdapResponse::Entry);
        c.abandon(queue);
        QVERIFY(queue.isComplete());
        // Entries that had already arrived must not come out of an abandoned queue either: the
        // answer is empty.
        QVERIFY(!queue.getResponse(100));
        // Results of the abandoned search may still be on their way. The next request on the same
        // connection must get its own answer and not one of those.
        const LdapEntry entry = c.read(QStringLiteral("cn=device007,ou=Devices,dc=example,dc=com"));
        QCOMPARE(entry.attribute(QStringLiteral("cn"))->stringValue(), QStringLiteral("device007"));
        // A new search with the same base and scope must deliver all 300 entries, none lost to the
        // abandoned one.
        QCOMPARE(readAll(c.search(QStringLiteral("ou=Devices,dc=example,dc=com"), LdapConnection::ScopeOneLevel,
                                  {}, {"1.1"}, false))
                     .size(),
                 300);
    }

    // A worker reads a long search while the user-interface thread reads
    // single entries on the same connection: nobody takes the other's results.
    void sharedBetweenThreads()
    {
        LdapConnection c;
        connectAsAdmin(c);
        // A plain int is enough, because this thread reads it only after join().
        int workerEntries = 0;
        std::thread worker([&] {
            LdapSearchResults r = c.search(QStringLiteral("ou=Devices,dc=example,dc=com"),
                                           LdapConnection::ScopeOneLevel, {}, {}, false);
            while (r.hasMore()) {
                r.next();
                ++workerEntries;
            }
        });
        for (int i = 0; i < 30; ++i) {
            // Steps of seven padded to three digits: i = 1 gives device007 and i = 29 gives
            // device203, all within the 300 existing names.
            const QString dn = QStringLiteral("cn=device%1,ou=Devices,dc=example,dc=com").arg(i * 7, 3, 10, QChar('0'));
            QCOMPARE(c.read(dn).dn(), dn);
        }
        worker.join();
        // The full count shows that the single reads took none of the worker's entries.
        QCOMPARE(workerEntries, 300);
    }

    void writeRoundTrip()
    {
        LdapConnection c;
        connectAsAdmin(c);
        const QString dn = QStringLiteral("cn=round trip,") + testBase();
        // The length is given because the data holds zero bytes, at which a plain C string would
        // end. The leading 0xff is not valid UTF-8, so a detour through text would damage the
        // value.
        const QByteArray photo("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01", 12);
        LdapEntry entry(dn);
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringList{"inetOrgPerson"}));
        entry.attributes().insert(LdapAttribute(QStringLiteral("cn"), QStringLiteral("round trip")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("sn"), QStringLiteral("Müller")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("mail"), QStringList{"a@example.com", "b@example.com"}));
        entry.attributes().insert(LdapAttribute(QStringLiteral("jpegPhoto"), photo));
        c.add(entry);
        // Adding the same entry again must fail with the server's own code and leave the first one
        // in place.
        QCOMPARE(codeOf([&] { c.add(entry); }), int(LdapResultCode::EntryAlreadyExists));

        LdapEntry back = c.read(dn);
        QCOMPARE(back.attribute(QStringLiteral("sn"))->stringValue(), QStringLiteral("Müller"));
        // Stored as jpegPhoto and looked up as jpegphoto: attribute names are matched without
        // regard to case.
        QCOMPARE(back.attribute(QStringLiteral("jpegphoto"))->values(), QList<QByteArray>{photo});

        // Delete one value then add another, in one request, in that order.
        c.modify(dn, {LdapModification(LdapModification::Delete, LdapAttribute(QStringLiteral("mail"), QStringLiteral("a@example.com"))),
                      LdapModification(LdapModification::Add, LdapAttribute(QStringLiteral("mail"), QStringLiteral("c@example.com"))),
                      LdapModification(LdapModification::Replace, LdapAttribute(QStringLiteral("jpegPhoto"), photo + '\0'))});
        back = c.read(dn, {"mail", "jpegPhoto"});
        QCOMPARE(back.attribute(QStringLiteral("mail"))->stringValues(), QStringList({"b@example.com", "c@example.com"}));
        // The value is now 13 bytes ending in a zero, which only survives if lengths rather than
        // terminators are used in both directions.
        QCOMPARE(back.attribute(QStringLiteral("jpegPhoto"))->values().first(), photo + '\0');
        // Deleting a value the attribute does not hold is refused, even though the attribute
        // itself exists.
        QCOMPARE(codeOf([&] {
                     c.modify(dn, {LdapModification(LdapModification::Delete,
                                                    LdapAttribute(QStringLiteral("mail"), QStringLiteral("zz@example.com")))});
                 }),
                 int(LdapResultCode::NoSuchAttribute));

        // Rename in place, then move under a new parent.
        const QString renamed = QStringLiteral("cn=renamed,") + testBase();
        // The last argument drops the old naming value, so cn holds just "renamed" afterwards.
        c.rename(dn, QStringLiteral("cn=renamed"), true);
        QCOMPARE(codeOf([&] { c.read(dn); }), int(LdapResultCode::NoSuchObject));
        QCOMPARE(c.read(renamed).attribute(QStringLiteral("cn"))->stringValues(), QStringList{"renamed"});
        LdapEntry parent(QStringLiteral("ou=parent,") + testBase());
        parent.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("organizationalUnit")));
        c.add(parent);
        const QString moved = QStringLiteral("cn=moved,") + parent.dn();
        // This time the old naming value is kept, so cn ends up with both "renamed" and "moved".
        c.rename(renamed, QStringLiteral("cn=moved"), false, parent.dn());
        QCOMPARE(c.read(moved).attribute(QStringLiteral("cn"))->stringValues(), QStringList({"renamed", "moved"}));

        // The parent still has the moved entry below it, so it can go only after that one.
        QCOMPARE(codeOf([&] { c.remove(parent.dn()); }), int(LdapResultCode::NotAllowedOnNonLeaf));
        c.remove(moved);
        c.remove(parent.dn());
        QCOMPARE(codeOf([&] { c.read(moved); }), int(LdapResultCode::NoSuchObject));
    }

    // Update requests carry their controls; send() answers with the result
    // as it came instead of throwing.
    void requestControlsAndSend()
    {
        LdapConnection c;
        connectAsAdmin(c);
        const QString dn = QStringLiteral("cn=controlled,") + testBase();
        LdapEntry entry(dn);
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("person")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("sn"), QStringLiteral("c")));
        // A critical control the server does not know must make it refuse the whole request, which
        // shows that the control was really sent.
        const LdapControl unknown{QStringLiteral("1.2.3.4.5.6.7"), true, {}};
        QCOMPARE(codeOf([&] { c.add(entry, {unknown}); }), int(LdapResultCode::UnavailableCriticalExtension));
        // The refusal has to leave nothing behind; the second add() with the same entry depends on
        // that.
        QCOMPARE(codeOf([&] { c.read(dn); }), int(LdapResultCode::NoSuchObject));
        // The same unknown OID, now not critical: the server ignores it and the add goes through,
        // value included.
        const LdapControl ignorable{QStringLiteral("1.2.3.4.5.6.7"), false, QByteArray("value")};
        c.add(entry, {ignorable});

        // slapd supports this control, so it is accepted even though it is marked critical.
        const LdapControl manageDsaIt{QStringLiteral("2.16.840.1.113730.3.4.2"), true, {}};
        std::optional<LdapResponse> r = c.send(LdapMessage::modifyRequest(
            dn, {LdapModification(LdapModification::Replace, LdapAttribute(QStringLiteral("sn"), QStringLiteral("d")))},
            {manageDsaIt}));
        QVERIFY(r);
        QCOMPARE(r->resultCode, 0);
        // The rename is refused, so the entry keeps its DN and the delete at the end still finds
        // it.
        r = c.send(LdapMessage::modifyDnRequest(dn, QStringLiteral("cn=x"), false, {}, {unknown}));
        QVERIFY(r);
        QCOMPARE(r->resultCode, int(LdapResultCode::UnavailableCriticalExtension));
        r = c.send(LdapMessage::deleteRequest(QStringLiteral("cn=nobody,") + testBase()));
        QVERIFY(r);
        QCOMPARE(r->resultCode, int(LdapResultCode::NoSuchObject));
        // The target lies below the referral object ou=Remote, so the server answers with a
        // referral before the empty change list matters. send() hands it back as a result with its
        // URL, where read() would throw.
        r = c.send(LdapMessage::modifyRequest(QStringLiteral("cn=x,ou=Remote,") + server().baseDn, {}));
        QVERIFY(r);
        QCOMPARE(r->resultCode, int(LdapResultCode::Referral));
        QCOMPARE(r->referrals.size(), 1);
        r = c.send(LdapMessage::deleteRequest(dn, {manageDsaIt}));
        QVERIFY(r);
        QCOMPARE(r->resultCode, 0);
    }

    void referralsSurfaceWithUrls()
    {
        LdapConnection c;
        connectAsAdmin(c);
        // The port comes from the running fixture, so the expected URL has to be built from it.
        const QString expected = QStringLiteral("ldap://127.0.0.1:%1/ou=People,dc=example,dc=com").arg(server().port);
        // The referral object as base: a code-10 result.
        try {
            c.read(QStringLiteral("ou=Remote,dc=example,dc=com"));
            QFAIL("no referral");
        } catch (const LdapReferralException &e) {
            QCOMPARE(e.resultCode(), int(LdapResultCode::Referral));
            QCOMPARE(e.referrals().size(), 1);
            QVERIFY2(e.referrals().first().startsWith(expected), qPrintable(e.referrals().first())); // slapd adds "??base"
        }
        // Below the base: a continuation reference amid the entries, and
        // reading goes on after it.
        QStringList referrals;
        // Passing a list makes readAll() collect the reference and carry on; without one it would
        // rethrow.
        const QList<LdapEntry> entries = readAll(
            c.search(server().baseDn, LdapConnection::ScopeOneLevel, {}, {"1.1"}, false), &referrals);
        QCOMPARE(referrals.size(), 1);
        QVERIFY2(referrals.first().startsWith(QStringLiteral("ldap://127.0.0.1:%1/ou=People").arg(server().port)),
                 qPrintable(referrals.first()));
        QVERIFY(entries.size() >= 4); // People, Groups, Boss, Devices, test subtrees
    }

    void serverSideSort_data()
    {
        // The key's text form is the attribute, an optional matching rule after a colon and a
        // leading minus for descending order.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("code");
        QTest::newRow("ascending") << "cn:caseIgnoreOrderingMatch" << "cn=device000,ou=Devices,dc=example,dc=com" << 0;
        QTest::newRow("descending") << "-cn:caseIgnoreOrderingMatch" << "cn=device299,ou=Devices,dc=example,dc=com" << 0;
        // cn itself has no ordering rule: the critical control fails the search.
        QTest::newRow("no ordering rule") << "cn" << "" << int(LdapResultCode::InappropriateMatching);
    }
    void serverSideSort()
    {
        QFETCH(QString, key);
        QFETCH(int, code);
        LdapConnection c;
        connectAsAdmin(c);
        LdapSearchConstraints sorted;
        sorted.sortKeys = {LdapSortKey::fromString(key)};
        // Stays empty when the search fails, because readAll() throws before the assignment.
        QList<LdapEntry> entries;
        QCOMPARE(codeOf([&] {
                     entries = readAll(c.search(QStringLiteral("ou=Devices,dc=example,dc=com"),
                                                LdapConnection::ScopeOneLevel, {}, {"cn"}, false, sorted));
                 }),
                 code);
        // The failing row has no first entry to compare, so both checks are for the rows that
        // expect success.
        if (code == 0) {
            QCOMPARE(entries.size(), 300);
            QTEST(entries.first().dn(), "first");
        }
    }

    // A server that accepted the request and then answers nothing (stopped
    // with SIGSTOP): the client time limit ends the wait, and abandon() from
    // another thread wakes a reader that waits without limit.
    void unresponsiveServer()
    {
        // Declared before the server, so that it is destroyed after it and the directory exists as
        // long as slapd runs. A process of its own is needed because pausing the shared one would
        // stall the other tests.
        QTemporaryDir dir;
        SecondServer second(dir.path() + QStringLiteral("/slapd"));
        QVERIFY(second.server().isValid());
        QVERIFY(second.pid() > 0);
        LdapConnection c;
        c.connect(second.server().host, second.server().port, 5000);
        // Connecting and binding must be done before the pause, since a stopped server could not
        // answer the bind.
        c.bind(3, second.server().rootDn, second.server().rootPassword.toUtf8());
        const SecondServer::Pause pause(second.pid());
        // The stop is delivered asynchronously: wait until the kernel reports
        // the server stopped, or a busy machine lets it answer one more time.
        QTRY_VERIFY_WITH_TIMEOUT(second.isStopped(), 5000);

        LdapSearchConstraints limited;
        limited.timeLimitMs = 300;
        // Sending still works while the server is stopped: the kernel takes the bytes, and only
        // the answer is missing.
        LdapSearchResults timed = c.search(second.server().baseDn, LdapConnection::ScopeSubtree, {}, {}, false, limited);
        QElapsedTimer clock;
        clock.start();
        // With no answer yet, hasMore() must say true, so that next() is called and can report the
        // timeout.
        QVERIFY(timed.hasMore());
        QCOMPARE(codeOf([&] { timed.next(); }), int(LdapResultCode::LdapTimeout));
        // The lower bound shows that the limit was waited out and that the error did not come from
        // an early failure.
        QVERIFY(clock.elapsed() >= 300);

        LdapSearchQueue queue = c.searchAsync(second.server().baseDn, LdapConnection::ScopeSubtree, {}, {}, false, {});
        bool gotNothing = false;
        std::thread worker([&] { gotNothing = !queue.getResponse(); });
        // Gives the worker time to enter its wait, so that abandon() has a sleeping reader to
        // wake.
        QTest::qWait(200);
        clock.restart();
        c.abandon(queue);
        worker.join();
        // Written by the worker and read only after join(), so it needs no lock.
        QVERIFY(gotNothing);
        // The queue has no time limit, so a quick end can only come from abandon().
        QVERIFY(clock.elapsed() < 1000);
    }

    // A server that accepts and never answers: the user-interface thread
    // waits for it no longer than 30 s when the request has no limit of its
    // own; a worker waits until the connection's aborter ends it.
    void silentServer()
    {
        RawTcpServer silent(RawTcpServer::silent);
        LdapConnection c;
        c.connect(server().host, silent.port(), 5000);
        QElapsedTimer clock;
        clock.start();
        try {
            // No constraints are passed, so the limit that ends this wait is the connection's own
            // for the user-interface thread.
            c.read(server().baseDn);
            QFAIL("a silent server gave an entry");
        } catch (const LdapException &e) {
            QCOMPARE(e.resultCode(), int(LdapResultCode::LdapTimeout));
            QCOMPARE(e.serverMessage(),
                     QStringLiteral("Client-side time limit exceeded: the server did not answer within 30 seconds"));
        }
        // Allows 100 ms below the limit for timer inaccuracy and about ten seconds above it for a
        // busy machine.
        QVERIFY2(clock.elapsed() >= LdapConnection::InteractiveResponseLimitMs - 100 && clock.elapsed() < 40000,
                 qPrintable(QString::number(clock.elapsed())));

        // Atomic because this thread looks at it while the worker is still running.
        std::atomic<int> code{0};
        std::thread worker([&] { code = codeOf([&] { c.bind(3, server().rootDn, "secret"); }); });
        QTest::qWait(500);
        // codeOf() delivers a value only when bind() ends, so a 0 after half a second means the
        // worker is still waiting.
        QCOMPARE(code.load(), 0);
        clock.restart();
        // aborter() returns a function, which is called at once from this thread while bind()
        // blocks in the other.
        c.aborter()();
        worker.join();
        // To the waiting worker an abort looks like a lost server and not like a timeout.
        QCOMPARE(code.load(), int(LdapResultCode::ServerDown));
        QVERIFY(clock.elapsed() < 1000);
        // The other end must notice as well: the socket is really shut and the waiting call has
        // not merely returned.
        QTRY_VERIFY(silent.clientHungUp());
        // Once the connection is gone, its aborter touches nothing.
        const std::function<void()> abort = c.aborter();
        c.disconnect();
        abort();
    }

    void deadServerIsAnError()
    {
        QTemporaryDir dir;
        LdapConnection c;
        // Declared outside the block so that it outlives the server and can be read after the
        // stop.
        LdapSearchResults pending;
        {
            SecondServer second(dir.path() + QStringLiteral("/slapd"));
            QVERIFY(second.server().isValid());
            c.connect(second.server().host, second.server().port, 5000);
            c.bind(3, second.server().rootDn, second.server().rootPassword.toUtf8());
            // Sent while the server still runs; its results are read only once the server is gone.
            pending = c.search(QStringLiteral("ou=Devices,dc=example,dc=com"), LdapConnection::ScopeSubtree, {}, {}, false);
        } // the server stops here
        int code = 0;
        try {
            // Draining and the two reads share one try, so the test passes whichever of them is
            // first to notice the loss.
            while (pending.hasMore())
                pending.next();
            c.read(QStringLiteral("dc=example,dc=com"));
            c.read(QStringLiteral("dc=example,dc=com"));
        } catch (const LdapException &e) {
            code = e.resultCode();
        }
        // The pending search may have been read whole before the server went.
        QCOMPARE(code, int(LdapResultCode::ServerDown));
        // Noticing the loss must also change the connection's state, not only fail the one
        // request.
        QVERIFY(!c.isConnected());
        // Later requests keep failing with ServerDown and do not reconnect by themselves.
        QCOMPARE(codeOf([&] { c.remove(QStringLiteral("dc=example,dc=com")); }), int(LdapResultCode::ServerDown));
        // Disconnecting a connection that is already lost must return without an exception.
        c.disconnect();
    }
};

// Runs with a QCoreApplication, so qWait() has an event loop but no display is needed. The moc
// file follows because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLdapConnection)
#include "tst_LdapConnection.moc"
