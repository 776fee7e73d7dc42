/*
 * Runs the referral search and bind handlers against live slapd servers and checks what a referral
 * turns into: entries in the results, a notice, or an exception. The shared fixture supplies
 * referrals that lead somewhere, while the second server, filled by initTestCase() and later
 * tests, holds the ones that loop or fail. Following happens while hasMore() and next() read the
 * results, so a receiver for notices is set before the first hasMore(). Both servers use the same
 * base DN and root login, which lets one handler bind to either.
 */
#include "connections/ReferralAuthHandler.h"
#include "connections/ReferralBindHandler.h"
#include "connections/ReferralFollowingSearch.h"
#include "ldap/LdapConnection.h"

#include "TestServer.h"

#include <QTemporaryDir>
#include <QTest>

#include <thread>

// Following referrals ourselves: the fixture's ou=Remote refers back to
// ou=People on the same server; a second server holds a referral loop.
class TestReferrals : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Declared before m_second and so destroyed after it: the server goes before the folder it was
    // given.
    QTemporaryDir m_dir;
    std::unique_ptr<SecondServer> m_second;

    // Without asRoot the connection stays unbound, which is enough for the searches; tests that
    // add entries need the root bind.
    std::unique_ptr<LdapConnection> connect(const TestServer &server, bool asRoot)
    {
        auto c = std::make_unique<LdapConnection>();
        c->connect(server.host, server.port);
        if (asRoot)
            c->bind(3, server.rootDn, server.rootPassword.toUtf8());
        return c;
    }

    static LdapEntry entry(const QString &dn, std::initializer_list<LdapAttribute> attributes)
    {
        LdapAttributeSet set;
        for (const LdapAttribute &a : attributes)
            set.insert(a);
        return LdapEntry(dn, set);
    }

    // Reads the search to its end, so it gives the full list once for each search object.
    QStringList dns(ReferralFollowingSearch &search)
    {
        QStringList out;
        while (search.hasMore())
            out << search.next().dn();
        return out;
    }

    QString secondUrl(const QString &dn) const
    {
        return QStringLiteral("ldap://127.0.0.1:%1/%2").arg(m_second->server().port).arg(dn);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A write to a connection that the server has closed would otherwise raise SIGPIPE and end
        // the whole test process.
        LdapConnection::ignoreSigpipe();
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        m_second = std::make_unique<SecondServer>(m_dir.path() + QStringLiteral("/second"), true);
        QVERIFY(m_second->server().isValid());
        auto c = connect(m_second->server(), true);
        // The base entry comes first, since LDAP refuses an entry whose parent does not exist.
        c->add(entry(s.baseDn, {LdapAttribute("objectClass", QStringList{"top", "dcObject", "organization"}),
                                LdapAttribute("dc", QStringLiteral("example")),
                                LdapAttribute("o", QStringLiteral("Second"))}));
        // An entry that refers to itself: following it never ends by itself.
        c->add(entry("ou=Loop," + s.baseDn,
                     {LdapAttribute("objectClass", QStringList{"top", "referral", "extensibleObject"}),
                      LdapAttribute("ou", QStringLiteral("Loop")),
                      LdapAttribute("ref", secondUrl("ou=Loop," + s.baseDn))}));
    }

    void referencesFollowedInLine()
    {
        auto c = connect(s, false);
        LdapSearchConstraints constraints;
        constraints.followReferrals = true;
        // The attribute name 1.1 asks the server for no attributes, as only the DNs matter here.
        ReferralFollowingSearch search(*c, s.baseDn, LdapConnection::ScopeOneLevel, {}, {"1.1"}, false,
                                       constraints);
        const QStringList got = dns(search);
        // ou=People once as a child, once more through ou=Remote's referral.
        QCOMPARE(got.count("ou=People," + s.baseDn), 2);
        QVERIFY(got.contains("ou=Devices," + s.baseDn));
        // The server sends a reference in place of the ou=Remote entry, so its own DN must not
        // show up.
        QVERIFY(!got.contains("ou=Remote," + s.baseDn));
    }

    // The search base lies below the referral entry, so the server answers with a referral instead
    // of entries. The part below it is carried over: uid=alice,ou=Remote becomes
    // uid=alice,ou=People, and the result shows the new DN.
    void referralResultMovesTheSearch()
    {
        auto c = connect(s, false);
        LdapSearchConstraints constraints;
        constraints.followReferrals = true;
        constraints.referralHandler = std::make_shared<ReferralAuthHandler>(QString(), QString());
        ReferralFollowingSearch search(*c, "uid=alice,ou=Remote," + s.baseDn, LdapConnection::ScopeBase, {},
                                       {"uid"}, false, constraints);
        QCOMPARE(dns(search), QStringList{"uid=alice,ou=People," + s.baseDn});
    }

    void cancelEndsTheSearchFromAnotherThread()
    {
        auto c = connect(s, true);
        LdapSearchConstraints constraints;
        constraints.followReferrals = true;
        ReferralFollowingSearch search(*c, s.baseDn, LdapConnection::ScopeSubtree, {}, {"1.1"}, false,
                                       constraints);
        QVERIFY(search.hasMore());
        search.next();
        std::thread canceller([&search] { search.cancel(); });
        // join() makes sure that cancel() has finished before hasMore() is asked; the subtree
        // still had entries to give, so the false comes from the cancel.
        canceller.join();
        QVERIFY(!search.hasMore());
        // The connection serves the next search as before.
        ReferralFollowingSearch next(*c, "ou=Remote," + s.baseDn, LdapConnection::ScopeBase, {}, {"1.1"}, false,
                                     constraints);
        QCOMPARE(dns(next), QStringList{"ou=People," + s.baseDn});
    }

    void notFollowedRaisesReferral()
    {
        auto c = connect(s, false);
        ReferralFollowingSearch search(*c, "ou=Remote," + s.baseDn, LdapConnection::ScopeBase, {}, {"1.1"}, false,
                                       LdapSearchConstraints());
        // hasMore() is true although no entry follows: the referral counts as an item, and next()
        // raises it.
        QVERIFY(search.hasMore());
        try {
            search.next();
            QFAIL("no referral raised");
        } catch (const LdapReferralException &e) {
            QVERIFY(e.referrals().value(0).contains("ou=People"));
        }
    }

    void hopLimit()
    {
        auto c = connect(m_second->server(), false);
        LdapSearchConstraints constraints;
        constraints.followReferrals = true;
        // Each hop from ou=Loop lands on ou=Loop again, so only the limit, 3 here, ends the chain.
        ReferralFollowingSearch search(*c, "ou=Loop," + s.baseDn, LdapConnection::ScopeBase, {}, {"1.1"}, false,
                                       constraints, ReferralTransport::plain(), 3);
        // The loop is stopped and told once; the search ends with nothing.
        QList<int> told;
        search.setNotFollowedReceiver([&](const QString &, const LdapException &e) { told << e.resultCode(); });
        QVERIFY(!search.hasMore());
        QCOMPARE(told, QList<int>{int(LdapResultCode::ReferralLimitExceeded)});
    }

    // A referral that cannot be followed, before the rest of a level: told
    // with its URL and why, and the rest is read.
    void unreachableReferralIsSkipped()
    {
        auto c = connect(m_second->server(), true);
        // Nothing is expected to listen on port 1, so connecting fails at once with a refusal
        // rather than a timeout.
        const QString dead = QStringLiteral("ldap://127.0.0.1:1/") + s.baseDn;
        // A level of its own keeps ou=Loop, which sits directly under the base DN, out of this
        // search.
        const QString base = "ou=Skip," + s.baseDn;
        c->add(entry(base, {LdapAttribute("objectClass", QStringList{"top", "organizationalUnit"}),
                            LdapAttribute("ou", QStringLiteral("Skip"))}));
        c->add(entry("ou=Dead," + base, {LdapAttribute("objectClass", QStringList{"top", "referral", "extensibleObject"}),
                                         LdapAttribute("ou", QStringLiteral("Dead")), LdapAttribute("ref", dead)}));
        c->add(entry("ou=Alive," + base, {LdapAttribute("objectClass", QStringList{"top", "organizationalUnit"}),
                                          LdapAttribute("ou", QStringLiteral("Alive"))}));
        LdapSearchConstraints constraints;
        constraints.followReferrals = true;
        ReferralFollowingSearch search(*c, base, LdapConnection::ScopeOneLevel, {}, {"1.1"}, false, constraints);
        QStringList told;
        search.setNotFollowedReceiver([&](const QString &url, const LdapException &e) {
            told << ReferralFollowingSearch::notFollowedText(url, e);
        });
        QCOMPARE(dns(search), QStringList{"ou=Alive," + base});
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(QStringLiteral("Referral not followed: ") + dead), qPrintable(told.first()));
        QVERIFY2(told.first().contains(QStringLiteral("Connection refused")), qPrintable(told.first()));
    }

    void bindHandlerCachesByServer()
    {
        auto referring = connect(s, true);
        ReferralBindHandler handler(s.rootDn, s.rootPassword);
        const QString self = QStringLiteral("ldap://127.0.0.1:%1/ou=People,%2").arg(s.port).arg(s.baseDn);
        // Addresses are compared, not contents: a referral to the referring server must give back
        // that very connection, not a new one.
        QCOMPARE(&handler.bind({self}, *referring), referring.get());

        // The second server has the same root DN and password as the fixture.
        LdapConnection &first = handler.bind({"ldap://[bad", secondUrl(s.baseDn)}, *referring);
        // The malformed first URL was passed over and the second one used.
        QVERIFY(&first != referring.get());
        QVERIFY(first.isBound());
        // The DN differs but host and port do not, so the connection bound above is reused instead
        // of binding again.
        LdapConnection &again = handler.bind({secondUrl("ou=Loop," + s.baseDn)}, *referring);
        QCOMPARE(&again, &first);
    }

    void refusedBindCannotFollow()
    {
        auto referring = connect(s, true);
        ReferralBindHandler handler(s.rootDn, QStringLiteral("wrong"));
        try {
            handler.bind({secondUrl(s.baseDn)}, *referring);
            QFAIL("a refused bind was taken for a connection");
        } catch (const LdapReferralException &e) {
            QCOMPARE(e.message(), QStringLiteral("Bind: Could not follow referrals"));
            // The cause keeps the server's own result code, so a wrong password can be told from
            // an unreachable server.
            QVERIFY(e.cause());
            QCOMPARE(e.cause()->resultCode(), int(LdapResultCode::InvalidCredentials));
            QVERIFY(e.failedReferral().contains(QString::number(m_second->server().port)));
        }
        // Nothing usable in the list is a referral error too, not a success.
        QVERIFY_THROWS_EXCEPTION(LdapReferralException, handler.bind({"nonsense"}, *referring));
    }

    void absentPasswordRefused()
    {
        // std::nullopt means no password at all and is refused on construction. An empty QString
        // is a different case: referralResultMovesTheSearch() builds a handler with an empty name
        // and password.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ReferralAuthHandler("cn=x", std::nullopt));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ReferralBindHandler("cn=x", std::nullopt));
    }
};

QTEST_GUILESS_MAIN(TestReferrals)
#include "tst_Referrals.moc"
