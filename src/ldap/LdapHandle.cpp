/*
 * Runs the shared libldap handle: waits for messages, turns them into plain responses and turns
 * failures into exceptions. waitFor() asks libldap under the mutex and sleeps on the socket
 * without it, so that another thread can get in between. toResponse() then copies what it needs
 * out of the message, which stays the caller's to free. A lost server sets a flag that nothing
 * here clears; from then on waits throw and abandon() does nothing.
 */
#include "LdapHandle.h"

#include "ldap/LdapConnection.h"
#include "ldap/UiThreadWaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <poll.h>
#include <sys/socket.h>

namespace {

// libldap gives its client codes as negative numbers; the protocol's names
// for them are 80 + |code| (LDAP_SERVER_DOWN -1 is 81 "Server Down").
int publicCode(int rc)
{
    // For LDAP_TIMEOUT, -5, this is 80 + 5 = 85. Codes from the server are not negative and pass
    // unchanged.
    return rc < 0 ? 80 - rc : rc;
}

QString fromBer(const berval &bv)
{
    return QString::fromUtf8(bv.bv_val, qsizetype(bv.bv_len));
}

// Copies a NULL-terminated list from libldap and frees it, strings included; the list must not be
// used afterwards. A null list gives an empty one.
QStringList takeStrings(char **list)
{
    QStringList out;
    for (char **p = list; p && *p; ++p)
        out.append(QString::fromUtf8(*p));
    if (list)
        ber_memvfree(reinterpret_cast<void **>(list));
    return out;
}

// Copies the text and frees libldap's own, so the caller must not free it again. Null gives an
// empty string.
QString takeString(char *text)
{
    const QString out = QString::fromUtf8(text);
    ldap_memfree(text);
    return out;
}

} // namespace

int LdapHandle::responseLimit(int timeLimitMs)
{
    // A limit set by the request is returned unchanged on any thread; the interactive limit only
    // stands in for a missing one.
    if (timeLimitMs > 0)
        return timeLimitMs;
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return LdapConnection::InteractiveResponseLimitMs;
    return -1;
}

LdapException LdapHandle::timedOut(int limitMs)
{
    // Rounds up to whole seconds: 1500 ms is reported as 2 seconds, 1000 ms as 1.
    const int seconds = (limitMs + 999) / 1000;
    return LdapException(LdapResultCode::LdapTimeout, {},
                         QStringLiteral("Client-side time limit exceeded: the server did not answer within %1 %2")
                             .arg(seconds)
                             .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds")));
}

LdapHandle::~LdapHandle()
{
    close();
}

void LdapHandle::close()
{
    std::lock_guard lock(mutex);
    // Clearing ld afterwards makes a second call harmless, such as the destructor's after an
    // explicit close().
    if (ld)
        ldap_unbind_ext(ld, nullptr, nullptr);
    ld = nullptr;
}

void LdapHandle::shutdownSocket()
{
    std::lock_guard lock(mutex);
    int fd = -1;
    // The descriptor is only shut down, not closed, so its number cannot be reused while another
    // thread still polls it.
    if (ld && ldap_get_option(ld, LDAP_OPT_DESC, &fd) == LDAP_OPT_SUCCESS && fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

LdapException LdapHandle::errorOf(int rc)
{
    // Set before the exception is built, so later calls see the loss even if the caller swallows
    // this error.
    if (rc == LDAP_SERVER_DOWN)
        dead = true;
    // A client-side failure leaves the last server diagnostic in place: it
    // would describe an earlier request.
    QString diagnostic;
    if (rc < 0) {
        diagnostic = QString::fromUtf8(ldap_err2string(rc));
    } else if (ld) {
        char *text = nullptr;
        if (ldap_get_option(ld, LDAP_OPT_DIAGNOSTIC_MESSAGE, &text) == LDAP_OPT_SUCCESS && text)
            diagnostic = takeString(text);
    }
    // The empty message lets the exception use the standard name of the code.
    return LdapException(publicCode(rc), {}, diagnostic);
}

// Does not lock: waitFor() calls it with the mutex already held, and a std::mutex must not be
// locked twice by one thread.
void LdapHandle::requireConnected()
{
    if (!ld)
        throw LdapException(LdapResultCode::ConnectError, QStringLiteral("Not connected"));
    if (dead)
        throw LdapException(LdapResultCode::ServerDown, {}, QStringLiteral("The connection to the server was lost"));
}

LDAPMessage *LdapHandle::waitFor(int msgid, int timeoutMs, const std::atomic<bool> *stop)
{
    // A zero timeout cannot block, so it is left out of the check.
    if (timeoutMs != 0 && uiThreadGuarded)
        UiThreadWaits::check("a response");
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int fd = -1;
        {
            // Held for this block only. The connection is tested again in each round, because the
            // other thread may have closed it during the sleep.
            std::lock_guard lock(mutex);
            requireConnected();
            // A zero timeout only takes what libldap has queued or can read
            // without waiting (its own buffers and a TLS layer's included).
            timeval poll0{0, 0};
            LDAPMessage *message = nullptr;
            const int rc = ldap_result(ld, msgid, LDAP_MSG_ONE, &poll0, &message);
            if (rc > 0)
                return message;
            if (rc < 0) {
                // A failed ldap_result() gives no reason itself; it is read from the handle. If
                // the handle reports success all the same, the connection is taken as lost.
                int code = LDAP_OTHER;
                ldap_get_option(ld, LDAP_OPT_RESULT_CODE, &code);
                throw errorOf(code == LDAP_SUCCESS ? LDAP_SERVER_DOWN : code);
            }
            ldap_get_option(ld, LDAP_OPT_DESC, &fd);
        }
        // Tested after the read, so a message that has already arrived is still returned when a
        // stop was requested.
        if (stop && *stop)
            return nullptr;
        int slice = 50; // bounds how late a reader sees abandon() or a message the other thread queued
        if (timeoutMs >= 0) {
            // With a timeout of 0 nothing is left after the first try, so the call returns without
            // sleeping. With 120 ms the sleeps last at most 50, 50 and 20 ms.
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0)
                return nullptr;
            slice = int(qMin<qint64>(slice, left));
        }
        // The outcome of the sleep does not matter: data, an error or a timeout each lead to
        // another try above.
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, slice);
    }
}

LdapResponse LdapHandle::toResponse(LDAPMessage *message)
{
    LdapResponse r;
    switch (ldap_msgtype(message)) {
    case LDAP_RES_SEARCH_ENTRY: {
        r.type = LdapResponse::Entry;
        BerElement *ber = nullptr;
        berval bv{0, nullptr};
        // Leaves ber placed behind the DN for the attribute loop. The DN bytes lie inside the
        // message, so they are copied but not freed.
        if (ldap_get_dn_ber(ld, message, &ber, &bv) != LDAP_SUCCESS)
            throw errorOf(LDAP_DECODING_ERROR);
        r.entry.setDn(fromBer(bv));
        LdapAttributeSet &attributes = r.entry.attributes();
        BerVarray values = nullptr;
        // After the last attribute libldap still reports success but gives a null name, which ends
        // the loop.
        for (qsizetype position = 0;
             ldap_get_attribute_ber(ld, message, ber, &bv, &values) == LDAP_SUCCESS && bv.bv_val; ++position) {
            LdapAttribute attribute(attributeName(position, bv));
            qsizetype count = 0;
            for (BerVarray v = values; v && v->bv_val; ++v)
                ++count;
            QList<QByteArray> list;
            list.reserve(count);
            for (BerVarray v = values; v && v->bv_val; ++v)
                list.append(QByteArray(v->bv_val, qsizetype(v->bv_len)));
            attribute.setValues(list);
            // A server sends each attribute once; appending keeps its order.
            attributes.addValues(attribute);
            // Frees the array alone: the value bytes belong to the message and were copied into
            // the list above.
            ber_memfree(values);
            values = nullptr;
        }
        // The 0 keeps the buffer, which is the message's own.
        ber_free(ber, 0);
        break;
    }
    case LDAP_RES_SEARCH_REFERENCE: {
        r.type = LdapResponse::Reference;
        char **urls = nullptr;
        if (ldap_parse_reference(ld, message, &urls, nullptr, 0) != LDAP_SUCCESS)
            throw errorOf(LDAP_DECODING_ERROR);
        r.referrals = takeStrings(urls);
        break;
    }
    default: {
        r.type = LdapResponse::Result;
        int code = LDAP_SUCCESS;
        char *matched = nullptr;
        char *text = nullptr;
        char **urls = nullptr;
        // The final 0 tells libldap not to free the message. The three texts it returns are new
        // copies, which the take functions below release.
        const int rc = ldap_parse_result(ld, message, &code, &matched, &text, &urls, nullptr, 0);
        if (rc != LDAP_SUCCESS)
            throw errorOf(rc);
        r.resultCode = publicCode(code);
        r.matchedDn = takeString(matched);
        r.serverMessage = takeString(text);
        r.referrals = takeStrings(urls);
        break;
    }
    }
    return r;
}

// Compares the bytes as sent with the name last seen at this position; on a match the QString is
// shared, not decoded again.
QString LdapHandle::attributeName(qsizetype position, const berval &bv)
{
    const QByteArrayView sent(bv.bv_val, qsizetype(bv.bv_len));
    if (position < qsizetype(m_recentNames.size()) && m_recentNames[position].first == sent)
        return m_recentNames[position].second;
    // Names are kept for the first 256 positions at most. A position beyond the end of the list is
    // decoded without being kept, since storing it would leave a gap.
    if (position > qsizetype(m_recentNames.size()) || position >= 256)
        return fromBer(bv);
    const QString name = fromBer(bv);
    if (position == qsizetype(m_recentNames.size()))
        m_recentNames.emplace_back(sent.toByteArray(), name);
    else
        m_recentNames[position] = {sent.toByteArray(), name};
    return name;
}

// Tells the server to drop the request and does not wait for an answer. On a closed or lost
// connection there is nobody to tell.
void LdapHandle::abandon(int msgid)
{
    std::lock_guard lock(mutex);
    if (ld && !dead)
        ldap_abandon_ext(ld, msgid, nullptr, nullptr);
}
