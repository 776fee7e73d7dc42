/*
 * Runs LdapConnectionOpener against a live slapd fixture and pins what it derives from a
 * connection record: search constraints, the referral handler, the outcome of a bind and the
 * naming contexts of the root DSE. The live cases build a record with record(), wrap it in a
 * ConnectionAttempt, pass that to openConnection() and read the connection or the credentials
 * result back from the attempt. Data-driven slots get their rows from the slot of the same name
 * ending in _data, which Qt Test runs first. If initTestCase() fails, Qt Test skips the other
 * slots.
 */
#include "connections/ConnectProgressBar.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/ReferralAuthHandler.h"
#include "connections/ReferralBindHandler.h"

#include "TestServer.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <limits>

// The slots share just the server reference and build their own records, so they can be run singly
// or in another order.
class TestLdapConnectionOpener : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();

    // With no arguments the record has an empty bind DN and password and so opens anonymously. The
    // entry limit of 100 comes back as maxResults in constraints() and binds().
    ConnectionDO record(const QString &bindDn = {}, const QString &password = {}) const
    {
        ConnectionDO r;
        r.setConnectionName(QStringLiteral("fixture"));
        r.setHostName(s.host);
        r.setPort(QString::number(s.port));
        r.setProtocol(QStringLiteral("LDAP v3"));
        r.setBindDN(bindDn);
        r.setPassword(password);
        r.setTimeout(QStringLiteral("0"));
        r.setEntryCountLimit(QStringLiteral("100"));
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Writing to a socket that the peer has closed raises SIGPIPE, whose default action ends
        // the process before a failure can be reported.
        LdapConnection::ignoreSigpipe();
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
    }

    void constraints_data()
    {
        QTest::addColumn<int>("batch");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<int>("expectedBatch");
        QTest::addColumn<int>("expectedMs");
        QTest::newRow("batch 0 gives 10, no time limit") << 0 << "0" << 10 << 0;
        QTest::newRow("batch kept, seconds to ms") << 25 << "7" << 25 << 7000;
        // 2147483 s * 1000 = 2147483000, which is 647 below the largest int. One second more gives
        // 2147484000 and no longer fits.
        QTest::newRow("largest whole milliseconds") << 1 << "2147483" << 1 << 2147483000;
        // Beyond that the milliseconds no longer fit: the longest limit there is.
        QTest::newRow("just beyond, clamped") << 1 << "2147484" << 1 << std::numeric_limits<int>::max();
        QTest::newRow("largest timeout, clamped") << 1 << "2147483647" << 1 << std::numeric_limits<int>::max();
    }
    void constraints()
    {
        QFETCH(int, batch);
        QFETCH(QString, timeout);
        ConnectionDO r = record();
        r.setBatchSize(batch);
        r.setTimeout(timeout);
        r.setAlways(true);
        r.setEnableReferals(true);
        const LdapSearchConstraints c = LdapConnectionOpener::searchConstraintsFor(r);
        QFETCH(int, expectedBatch);
        QFETCH(int, expectedMs);
        QCOMPARE(c.batchSize, expectedBatch);
        QCOMPARE(c.timeLimitMs, expectedMs);
        // The server's limit stays in seconds and is not clamped, so even the 2147483647 row must
        // come through unchanged.
        QCOMPARE(c.serverTimeLimit, timeout.toInt());
        QCOMPARE(c.maxResults, 100);
        QCOMPARE(int(c.dereference), int(LdapSearchConstraints::DerefAlways));
        QVERIFY(c.followReferrals);
        // Streaming asks for one entry at a time whatever the record says: the rows with batch 0,
        // 25 and 1 all expect 1 here.
        QCOMPARE(LdapConnectionOpener::searchConstraintsStreaming(r).batchSize, 1);
    }

    void referralHandlers_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("kind");
        QTest::newRow("rebind any case") << "rebind" << "auth";
        QTest::newRow("auth") << "AUTH" << "auth";
        QTest::newRow("bind") << "Bind" << "bind";
        QTest::newRow("no") << "no" << "none";
        QTest::newRow("off") << "OFF" << "none";
        // "on" is an accepted choice, yet it yields a null handler just as "no" and "off" do. The
        // mixed case in the rows checks that the choice is matched without regard to case.
        QTest::newRow("on") << "On" << "none";
    }
    void referralHandlers()
    {
        QFETCH(QString, choice);
        QFETCH(QString, kind);
        auto h = LdapConnectionOpener::makeReferralHandler(choice, QStringLiteral("cn=x"), QStringLiteral("pw"));
        // Null is tested first because it is a valid result. A handler of another type gives
        // "other", which no row expects, so it fails the comparison.
        const QString got = !h ? "none"
                            : dynamic_cast<ReferralBindHandler *>(h.get()) ? "bind"
                            : dynamic_cast<ReferralAuthHandler *>(h.get()) ? "auth"
                                                                            : "other";
        QCOMPARE(got, kind);
    }

    void invalidReferralChoice()
    {
        // Caught by hand because the message matters as well as the type: it must quote the
        // rejected choice.
        try {
            LdapConnectionOpener::makeReferralHandler(QStringLiteral("xyz"), {}, QString());
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Invalid Referral Following Argument: \"xyz\""));
        }
    }

    void binds_data()
    {
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::newRow("good") << "uid=alice,ou=People,dc=example,dc=com" << "secret" << 0;
        QTest::newRow("anonymous") << "" << "" << 0;
        QTest::newRow("bad password") << "uid=alice,ou=People,dc=example,dc=com" << "wrong" << 49;
        // 49 is LDAP's invalidCredentials. A DN with an empty password must fail with it too, and
        // not slip through as an anonymous session.
        QTest::newRow("dn without password") << "uid=alice,ou=People,dc=example,dc=com" << "" << 49;
    }
    void binds()
    {
        QFETCH(QString, dn);
        QFETCH(QString, password);
        QFETCH(int, code);
        QProgressBar bar;
        QLabel label;
        LdapConnectionOpener opener(ConnectProgressBar::view(&bar, &label));
        ConnectionAttempt attempt(record(dn, password));
        try {
            opener.openConnection(attempt, false, true);
            // Both outcomes are checked: a row expecting 49 fails here if the open succeeds, and a
            // row expecting 0 fails in the catch block if it throws.
            QCOMPARE(code, 0);
            QVERIFY(attempt.connection()->isConnected());
            // An anonymous session counts as connected but not as bound.
            QCOMPARE(attempt.connection()->isBound(), !dn.isEmpty());
            QCOMPARE(bar.value(), 5);
            QCOMPARE(label.text(), QStringLiteral("Finalizing Connection, please wait...."));
            QCOMPARE(attempt.connection()->constraints().maxResults, 100);
        } catch (const LdapException &e) {
            QCOMPARE(e.resultCode(), code);
        }
    }

    void credentialsCheckClosesOnlyItsOwnConnection()
    {
        LdapConnectionOpener opener;
        ConnectionAttempt live(record());
        opener.openConnection(live, false, false);

        for (const auto &[password, expected] :
             {std::pair{QStringLiteral("secret"), LdapConnectionOpener::validCredentialsText()},
              std::pair{QStringLiteral("wrong"), QStringLiteral("Invalid Credentials")}}) {
            ConnectionAttempt check(record(QStringLiteral("uid=bob,ou=People,dc=example,dc=com"), password));
            // A wrong password must not throw here, unlike in binds(): the check reports it as
            // text in the attempt, and the attempt holds no connection afterwards.
            opener.openConnection(check, true, true);
            QCOMPARE(check.credentialsCheckResult(), std::optional<QString>(expected));
            QVERIFY(!check.connection());
        }
        // The live session is untouched by the checks.
        QVERIFY(live.connection()->isConnected());
        QCOMPARE(live.connection()->read("ou=People,dc=example,dc=com").dn(), QStringLiteral("ou=People,dc=example,dc=com"));

        // An anonymous test takes the normal road and stays connected.
        ConnectionAttempt anonymous(record());
        opener.openConnection(anonymous, true, false);
        QVERIFY(anonymous.connection()->isConnected());
        QVERIFY(!anonymous.credentialsCheckResult());
    }

    void namingContexts()
    {
        ConnectionAttempt attempt(record());
        // The opener is a temporary that is gone after this statement; the connection is reached
        // through the attempt and has to outlive it.
        LdapConnectionOpener().openConnection(attempt, false, false);
        const QList<SortableNameRow> rows = LdapConnectionOpener::readRootDse(*attempt.connection());
        // A failed comparison leaves the slot, which keeps rows[0] from being read on an empty
        // list.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].dn, s.baseDn);
        QVERIFY(rows[0].parentDn.isEmpty());
    }

    void badPortAndClosedPort()
    {
        ConnectionDO r = record();
        r.setPort(QStringLiteral("38x9"));
        ConnectionAttempt attempt(r);
        QVERIFY_THROWS_EXCEPTION(LdapException, LdapConnectionOpener().openConnection(attempt, false, false));
        ConnectionDO closed = record();
        closed.setPort(QStringLiteral("1"));
        ConnectionAttempt refused(closed);
        // The result code is compared, so a refused port must be reported as ConnectError and not
        // just as some LdapException.
        try {
            LdapConnectionOpener().openConnection(refused, false, false);
            QFAIL("connected to a closed port");
        } catch (const LdapException &e) {
            QCOMPARE(e.resultCode(), int(LdapResultCode::ConnectError));
        }
    }
};

// Creates the QApplication that the progress bar and label in binds() need. The moc output is
// included after it because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestLdapConnectionOpener)
#include "tst_LdapConnectionOpener.moc"
