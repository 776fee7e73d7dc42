#include "platform/TlsTransport.h"

#include "platform/OpenSslDer.h"
#include "platform/TcpConnect.h"

#include <lber.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>

namespace {

const char renegotiationRefused[] = "rehandshaking not yet implemented";

QString lastSslError(const char *fallback)
{
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0)
        return QString::fromLatin1(fallback);
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    // "error:0A000086:SSL routines::certificate verify failed" → the reason.
    const char *reason = ERR_reason_error_string(code);
    return QString::fromLatin1(reason ? reason : text);
}

// The first bytes the server sent are no TLS record.
bool isNotTls(unsigned long code)
{
    if (ERR_GET_LIB(code) != ERR_LIB_SSL)
        return false;
    const int reason = ERR_GET_REASON(code);
    return reason == SSL_R_WRONG_VERSION_NUMBER || reason == SSL_R_PACKET_LENGTH_TOO_LONG
           || reason == SSL_R_UNKNOWN_PROTOCOL || reason == SSL_R_HTTP_REQUEST;
}

bool isIpAddress(const QString &host)
{
    const QByteArray h = host.toLatin1();
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, h.constData(), buf) == 1 || inet_pton(AF_INET6, h.constData(), buf) == 1;
}

int exDataIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The TCP connection under the TLS one, with the transport's read and write
// time limit on its socket.
int connectTcp(const QString &host, int port, int timeoutMs, int ioTimeoutMs, const std::atomic<bool> &aborted)
{
    const TcpConnect tcp = TcpConnect::to(host, port, timeoutMs, &aborted);
    switch (tcp.outcome) {
    case TcpConnect::Outcome::Connected:
        break;
    case TcpConnect::Outcome::UnknownHost:
        throw TlsException(QStringLiteral("Unknown host %1: %2").arg(host, tcp.hostError));
    case TcpConnect::Outcome::Cancelled:
        throw TlsException(QStringLiteral("The connection was cancelled"));
    case TcpConnect::Outcome::Failed:
        throw TlsException(QStringLiteral("Unable to connect to %1:%2: %3")
                               .arg(host)
                               .arg(port)
                               .arg(tcp.error == ETIMEDOUT ? QStringLiteral("connect timed out")
                                                           : QString::fromLocal8Bit(strerror(tcp.error))));
    }
    if (ioTimeoutMs > 0) {
        timeval tv{ioTimeoutMs / 1000, (ioTimeoutMs % 1000) * 1000};
        setsockopt(tcp.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(tcp.fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }
    return tcp.fd;
}

} // namespace

// ---------------------------------------------------------------- versions

TlsVersionRange TlsVersionRange::fromSslVersion(const std::optional<QString> &sslversion, QString *warning)
{
    const QString value = sslversion.value_or(QStringLiteral("TLS"));
    if (warning)
        *warning = value == QLatin1String("TLS")
                       ? QString()
                       : QStringLiteral("SECURITY WARNING: Using non-standard ssl version: '%1'").arg(value);
    // The JDK's protocol names give the highest version of a context.
    struct Name { const char *name; int maximum; };
    static const Name names[] = {
        {"TLS", 0}, {"SSL", 0}, {"SSLv3", SSL3_VERSION}, {"TLSv1", TLS1_VERSION},
        {"TLSv1.1", TLS1_1_VERSION}, {"TLSv1.2", TLS1_2_VERSION}, {"TLSv1.3", TLS1_3_VERSION},
    };
    TlsVersionRange range{TLS1_2_VERSION, 0};
    for (const Name &n : names) {
        if (value.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            range.maximum = n.maximum == 0 ? 0 : qMax(n.maximum, int(TLS1_2_VERSION));
    }
    return range;
}

// ---------------------------------------------------------------- context

QList<TlsClientIdentity> TlsClientIdentity::fromKeystore(const Keystore &keystore, const QString &password)
{
    QList<TlsClientIdentity> identities;
    for (const QString &alias : keystore.aliases()) {
        if (keystore.isKeyEntry(alias))
            identities.append({keystore.privateKey(alias, password), keystore.certificateChain(alias)});
    }
    return identities;
}

struct TlsContext::Identity
{
    EVP_PKEY *key = nullptr;
    X509 *certificate = nullptr;
    STACK_OF(X509) *chain = nullptr; // beyond the certificate
    ~Identity()
    {
        EVP_PKEY_free(key);
        X509_free(certificate);
        sk_X509_pop_free(chain, X509_free);
    }
};

namespace {

// The server asked for a certificate: offer the first identity whose chain
// the server's list of acceptable issuers names, else the first one.
int chooseClientCertificate(SSL *ssl, void *arg)
{
    const auto &identities = *static_cast<QList<std::shared_ptr<TlsContext::Identity>> *>(arg);
    if (identities.isEmpty())
        return 1;
    const TlsContext::Identity *chosen = identities.first().get();
    const STACK_OF(X509_NAME) *issuers = SSL_get_client_CA_list(ssl);
    auto named = [&](const TlsContext::Identity &id) {
        auto listed = [&](X509 *cert) {
            for (int i = 0; i < sk_X509_NAME_num(issuers); ++i) {
                const X509_NAME *name = sk_X509_NAME_value(issuers, i);
                if (X509_NAME_cmp(name, X509_get_issuer_name(cert)) == 0
                    || X509_NAME_cmp(name, X509_get_subject_name(cert)) == 0)
                    return true;
            }
            return false;
        };
        if (listed(id.certificate))
            return true;
        for (int i = 0; i < sk_X509_num(id.chain); ++i) {
            if (listed(sk_X509_value(id.chain, i)))
                return true;
        }
        return false;
    };
    if (sk_X509_NAME_num(issuers) > 0) {
        for (const auto &id : identities) {
            if (named(*id)) {
                chosen = id.get();
                break;
            }
        }
    }
    SSL_use_cert_and_key(ssl, chosen->certificate, chosen->key, chosen->chain, 1);
    return 1;
}

} // namespace

TlsContext::TlsContext(const QList<QByteArray> &trustedCertificates, const QList<TlsClientIdentity> &identities,
                       const TlsVersionRange &versions)
    : m_versions(versions)
{
    m_ctx = SSL_CTX_new(TLS_client_method());
    if (!m_ctx)
        throw TlsException(lastSslError("cannot create a TLS context"));
    SSL_CTX_set_min_proto_version(m_ctx, qMax(versions.minimum, int(TLS1_2_VERSION)));
    SSL_CTX_set_max_proto_version(m_ctx, versions.maximum);
    // A peer's close without close_notify ends the stream like close_notify:
    // LDAP messages carry their own lengths, so nothing can be cut short unseen.
    SSL_CTX_set_options(m_ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_IGNORE_UNEXPECTED_EOF);

    X509_STORE *store = X509_STORE_new();
    for (const QByteArray &der : trustedCertificates) {
        if (X509 *cert = OpenSslDer::certificate(der)) {
            X509_STORE_add_cert(store, cert);
            X509_free(cert);
        }
    }
    // A server certificate the user chose to trust is an anchor by itself.
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
    SSL_CTX_set_cert_store(m_ctx, store);

    for (const TlsClientIdentity &identity : identities) {
        if (!addIdentity(identity)) {
            SSL_CTX_free(m_ctx);
            throw TlsException(QStringLiteral("The client key does not match its certificate"));
        }
    }
    SSL_CTX_set_cert_cb(m_ctx, chooseClientCertificate, &m_identities);
}

bool TlsContext::addIdentity(const TlsClientIdentity &identity)
{
    auto id = std::make_shared<Identity>();
    id->key = OpenSslDer::privateKey(identity.privateKey);
    id->certificate = identity.chain.isEmpty() ? nullptr : OpenSslDer::certificate(identity.chain.first());
    id->chain = sk_X509_new_null();
    for (qsizetype i = 1; i < identity.chain.size(); ++i) {
        if (X509 *cert = OpenSslDer::certificate(identity.chain[i]))
            sk_X509_push(id->chain, cert);
    }
    if (!id->key || !id->certificate || X509_check_private_key(id->certificate, id->key) != 1) {
        ERR_clear_error();
        return false;
    }
    m_identities.append(id);
    return true;
}

TlsContext::~TlsContext()
{
    SSL_CTX_free(m_ctx);
}

// ---------------------------------------------------------------- transport

TlsTransport::TlsTransport(std::shared_ptr<TlsContext> context)
    : m_context(std::move(context))
{
}

TlsTransport::~TlsTransport()
{
    closeSocket();
    SSL_free(m_ssl);
}

void TlsTransport::connect(const QString &host, int port, int connectTimeoutMs, int ioTimeoutMs,
                           const TrustDecision &decide)
{
    // One connection per transport: nothing of an earlier attempt (its
    // verification results, its failure, an accepted certificate) can carry over.
    if (m_used)
        throw TlsException(QStringLiteral("A TLS transport connects only once"));
    m_used = true;
    m_host = host;
    // The name is handed on as a C string (to the resolver and the host
    // check): cut at a NUL it would connect to and verify another host.
    if (host.contains(QChar(0))) {
        m_closed = true;
        QString shown = host;
        shown.replace(QChar(0), QLatin1String("\\00"));
        throw TlsException(QStringLiteral("The host name holds a NUL byte: \"%1\"").arg(shown));
    }
    try {
        m_fd = connectTcp(host, port, connectTimeoutMs, ioTimeoutMs, m_aborted);
        m_ioTimeoutMs = qMax(0, ioTimeoutMs);
        {
            std::lock_guard guard(m_abortLock);
            if (m_aborted)
                throw TlsException(QStringLiteral("The connection was cancelled"));
            m_abortFd = m_fd;
        }
        m_ssl = SSL_new(m_context->handle());
        if (!m_ssl)
            throw TlsException(lastSslError("cannot create a TLS connection"));
        SSL_set_ex_data(m_ssl, exDataIndex(), this);
        SSL_set_fd(m_ssl, m_fd);

        const QByteArray hostBytes = host.toUtf8();
        if (isIpAddress(host)) {
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), hostBytes.constData());
        } else {
            SSL_set_tlsext_host_name(m_ssl, hostBytes.constData());
            SSL_set1_host(m_ssl, hostBytes.constData());
        }
        // Keep every verification failure, so the trust decision sees the
        // whole chain instead of a handshake that just failed.
        SSL_set_verify(m_ssl, SSL_VERIFY_PEER, [](int ok, X509_STORE_CTX *store) -> int {
            if (!ok) {
                SSL *ssl = static_cast<SSL *>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
                auto *self = static_cast<TlsTransport *>(SSL_get_ex_data(ssl, exDataIndex()));
                const int err = X509_STORE_CTX_get_error(store);
                if (err == X509_V_ERR_HOSTNAME_MISMATCH || err == X509_V_ERR_IP_ADDRESS_MISMATCH)
                    self->m_hostError = err;
                else if (!self->m_chainErrors.contains(err))
                    self->m_chainErrors.append(err);
                if (self->m_chainError == 0 && !self->m_chainErrors.isEmpty())
                    self->m_chainError = self->m_chainErrors.first();
            }
            return 1;
        });
        // A HelloRequest after the first handshake is a renegotiation, which
        // OpenSSL refuses (SSL_OP_NO_RENEGOTIATION); remembering it lets the
        // next read or write say why the connection ends.
        SSL_set_msg_callback(m_ssl, [](int writing, int version, int contentType, const void *buf, size_t len, SSL *ssl,
                                       void *) {
            auto *self = static_cast<TlsTransport *>(SSL_get_ex_data(ssl, exDataIndex()));
            if (!writing && contentType == SSL3_RT_HANDSHAKE && len > 0 && version != TLS1_3_VERSION
                && static_cast<const unsigned char *>(buf)[0] == SSL3_MT_HELLO_REQUEST && self->m_handshakeDone)
                self->m_renegotiationAsked = true;
        });

        ERR_clear_error();
        errno = 0;
        const int rc = SSL_connect(m_ssl);
        const int savedErrno = errno;
        if (rc != 1 && m_aborted)
            throw TlsException(QStringLiteral("The connection was cancelled"));
        if (rc != 1) {
            const int err = SSL_get_error(m_ssl, rc);
            if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE)
                throw TlsException(QStringLiteral("The TLS handshake timed out"));
            // A server that does not speak TLS on the port (a plain LDAP
            // port, say) hangs up on the handshake or answers in something
            // else: the user is told to check the port, not "unknown error".
            const QString checkPort = QStringLiteral(" Is the port one for LDAP over TLS (LDAPS)?");
            if (err == SSL_ERROR_ZERO_RETURN
                || (err == SSL_ERROR_SYSCALL && ERR_peek_error() == 0
                    && (savedErrno == 0 || savedErrno == ECONNRESET || savedErrno == EPIPE)))
                throw TlsException(QStringLiteral("The server closed the connection during the TLS handshake.")
                                   + checkPort);
            if (err == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)
                throw TlsException(QStringLiteral("The TLS handshake failed: %1")
                                       .arg(QString::fromLocal8Bit(strerror(savedErrno))));
            if (ERR_GET_LIB(ERR_peek_last_error()) == ERR_LIB_SSL
                && ERR_GET_REASON(ERR_peek_last_error()) == SSL_R_EXCESSIVE_MESSAGE_SIZE) {
                ERR_clear_error();
                throw TlsMessageTooLarge(QStringLiteral("The server sent a certificate chain larger than the "
                                                        "100 kB this program accepts (excessive message size)."));
            }
            if (isNotTls(ERR_peek_last_error())) {
                ERR_clear_error();
                throw TlsException(QStringLiteral("The server did not answer in TLS.") + checkPort);
            }
            throw TlsException(QStringLiteral("The TLS handshake failed: ") + lastSslError("unknown error"));
        }
        m_handshakeDone = true;
        // A record without application data (a ticket, a key update) ends a
        // read instead of going on to wait for the next record with the lock
        // held: the wait is made without it.
        SSL_clear_mode(m_ssl, SSL_MODE_AUTO_RETRY);

        TlsPeerCheck check;
        check.host = host;
        if (STACK_OF(X509) *chain = SSL_get_peer_cert_chain(m_ssl)) {
            for (int i = 0; i < sk_X509_num(chain); ++i)
                check.chain.append(OpenSslDer::encode(sk_X509_value(chain, i), i2d_X509));
        }
        check.chainTrusted = m_chainError == 0 && !check.chain.isEmpty();
        check.hostMatches = m_hostError == 0 && !check.chain.isEmpty();
        check.verifyError = m_chainError;
        check.verifyErrors = m_chainErrors;
        if (m_chainError != 0)
            check.verifyErrorText = QString::fromLatin1(X509_verify_cert_error_string(m_chainError));
        const bool accepted = decide ? decide(check) : check.trusted();
        if (!accepted)
            throw TlsException(QStringLiteral("The server's certificate was not accepted"));
    } catch (...) {
        // Nothing of a refused or failed connection goes on: no close_notify,
        // no byte of LDAP, the socket is gone.
        {
            std::lock_guard guard(m_abortLock);
            m_abortFd = -1;
        }
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        SSL_free(m_ssl);
        m_ssl = nullptr;
        m_closed = true;
        throw;
    }
}

QString TlsTransport::errorString() const
{
    std::lock_guard guard(m_lock);
    return m_error;
}

QByteArray TlsTransport::peerCertificate() const
{
    std::lock_guard guard(m_lock);
    if (!m_ssl)
        return {};
    X509 *cert = SSL_get1_peer_certificate(m_ssl);
    const QByteArray der = OpenSslDer::encode(cert, i2d_X509);
    X509_free(cert);
    return der;
}

QString TlsTransport::protocolVersion() const
{
    std::lock_guard guard(m_lock);
    return m_ssl ? QString::fromLatin1(SSL_get_version(m_ssl)) : QString();
}

QString TlsTransport::cipherName() const
{
    std::lock_guard guard(m_lock);
    return m_ssl ? QString::fromLatin1(SSL_get_cipher_name(m_ssl)) : QString();
}

void TlsTransport::fail(const QString &message)
{
    m_error = message;
}

qint64 TlsTransport::failWithSslError(int result, const char *operation)
{
    const int err = SSL_get_error(m_ssl, result);
    if (m_renegotiationAsked) {
        m_broken = true;
        fail(QString::fromLatin1(renegotiationRefused));
        ERR_clear_error();
        errno = ECONNRESET;
        return -1;
    }
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        // A timeout on a blocking socket. A write cut short cannot be taken
        // up again with other bytes, so the connection is done for.
        if (qstrcmp(operation, "write") == 0)
            m_broken = true;
        fail(QStringLiteral("TLS %1 timed out").arg(QLatin1String(operation)));
        errno = EWOULDBLOCK;
        return -1;
    }
    m_broken = true;
    const int savedErrno = errno;
    if (err == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)
        fail(QStringLiteral("TLS %1 failed: %2")
                 .arg(QLatin1String(operation), QString::fromLocal8Bit(strerror(savedErrno ? savedErrno : EPIPE))));
    else
        fail(QStringLiteral("TLS %1 failed: %2").arg(QLatin1String(operation), lastSslError("unknown error")));
    errno = savedErrno && err == SSL_ERROR_SYSCALL ? savedErrno : ECONNRESET;
    return -1;
}

qint64 TlsTransport::read(char *buffer, qint64 size)
{
    return read(buffer, size, m_ioTimeoutMs > 0 ? m_ioTimeoutMs : -1);
}

// OpenSSL lets one thread at a time into an SSL object, so every call on it
// is made under the lock; waiting for the server's bytes is not, so that a
// write (an abandon, say) goes out while a read waits. An SSL_read is only
// made once the socket has bytes, and then holds the lock for at most the
// rest of one record.
qint64 TlsTransport::read(char *buffer, qint64 size, int waitMs)
{
    const QDeadlineTimer deadline(waitMs < 0 ? qint64(-1) : qint64(waitMs));
    bool readable = false;
    for (;;) {
        int fd = -1;
        {
            std::lock_guard guard(m_lock);
            if (m_closed || !m_ssl) {
                fail(QStringLiteral("Socket is closed"));
                errno = EBADF;
                return -1;
            }
            if (m_renegotiationAsked || m_broken)
                return failWithSslError(-1, "read");
            if (m_peerClosed || size <= 0)
                return 0;
            if (readable || SSL_pending(m_ssl) > 0) {
                ERR_clear_error();
                const int n = SSL_read(m_ssl, buffer, int(qMin<qint64>(size, INT_MAX)));
                if (n > 0)
                    return n;
                const int err = SSL_get_error(m_ssl, n);
                if (err == SSL_ERROR_ZERO_RETURN && !m_renegotiationAsked) {
                    m_peerClosed = true;
                    return 0;
                }
                // WANT_READ: the record carried no application data, or the
                // rest of it has not come yet. Anything else ends the stream.
                if (err != SSL_ERROR_WANT_READ || m_renegotiationAsked)
                    return failWithSslError(n, "read");
                ERR_clear_error();
            }
            fd = m_fd;
        }
        // Short turns, so that a close from another thread is seen.
        const qint64 left = deadline.remainingTime();
        pollfd p{fd, POLLIN, 0};
        readable = ::poll(&p, 1, int(left < 0 ? 50 : qMin<qint64>(left, 50))) > 0;
        if (!readable && deadline.hasExpired()) {
            std::lock_guard guard(m_lock);
            if (waitMs > 0)
                fail(QStringLiteral("TLS read timed out"));
            errno = EWOULDBLOCK;
            return -1;
        }
    }
}

// Writers take turns whole, so that the records of two writes never mix;
// the SSL object is held one record at a time, and never while waiting for
// room on the socket.
qint64 TlsTransport::write(const char *buffer, qint64 size)
{
    std::lock_guard turn(m_writeTurn);
    qint64 done = 0;
    QDeadlineTimer deadline(m_ioTimeoutMs > 0 ? qint64(m_ioTimeoutMs) : qint64(-1));
    bool writable = false;
    for (;;) {
        int fd = -1;
        {
            std::lock_guard guard(m_lock);
            if (m_closed || !m_ssl) {
                fail(QStringLiteral("Socket is closed"));
                errno = EPIPE;
                return -1;
            }
            if (m_renegotiationAsked || m_broken)
                return failWithSslError(-1, "write");
            if (done >= size)
                return qMax<qint64>(done, 0);
            if (writable) {
                ERR_clear_error();
                // Without partial writes SSL_write returns once the record is
                // on the wire.
                const int n = SSL_write(m_ssl, buffer + done, int(qMin<qint64>(size - done, SSL3_RT_MAX_PLAIN_LENGTH)));
                if (n <= 0)
                    return failWithSslError(n, "write");
                done += n;
                deadline = QDeadlineTimer(m_ioTimeoutMs > 0 ? qint64(m_ioTimeoutMs) : qint64(-1));
                writable = false;
                continue;
            }
            if (deadline.hasExpired()) {
                // Records already sent cannot be taken back: the stream is
                // cut, unless nothing of this write went out.
                if (done > 0)
                    m_broken = true;
                fail(QStringLiteral("TLS write timed out"));
                errno = EWOULDBLOCK;
                return -1;
            }
            fd = m_fd;
        }
        // Short turns, so that a close from another thread is seen.
        const qint64 left = deadline.remainingTime();
        pollfd p{fd, POLLOUT, 0};
        writable = ::poll(&p, 1, int(left < 0 ? 50 : qMin<qint64>(left, 50))) > 0;
    }
}

int TlsTransport::handOverSocket()
{
    std::lock_guard guard(m_lock);
    {
        // libldap closes the socket when it likes: abort() keeps off it.
        std::lock_guard abortGuard(m_abortLock);
        m_abortFd = -1;
    }
    m_socketOwnedByLdap = true;
    return m_fd;
}

void TlsTransport::abort()
{
    m_aborted = true;
    std::lock_guard guard(m_abortLock);
    if (m_abortFd >= 0)
        ::shutdown(m_abortFd, SHUT_RDWR);
}

void TlsTransport::close()
{
    std::lock_guard guard(m_lock);
    closeSocket();
}

void TlsTransport::closeSocket()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_ssl && m_handshakeDone && !m_broken) {
        ERR_clear_error();
        SSL_shutdown(m_ssl);
        ERR_clear_error();
    }
    {
        std::lock_guard guard(m_abortLock);
        m_abortFd = -1;
    }
    if (m_fd >= 0 && !m_socketOwnedByLdap)
        ::close(m_fd);
}

// ---------------------------------------------------------------- libldap layer

struct TlsTransport::SockbufGlue
{
    static TlsTransport *self(Sockbuf_IO_Desc *sbiod) { return static_cast<TlsTransport *>(sbiod->sbiod_pvt); }

    static int setup(Sockbuf_IO_Desc *sbiod, void *arg)
    {
        sbiod->sbiod_pvt = arg;
        return 0;
    }
    static int remove(Sockbuf_IO_Desc *sbiod)
    {
        sbiod->sbiod_pvt = nullptr;
        return 0;
    }
    static int ctrl(Sockbuf_IO_Desc *sbiod, int opt, void *arg)
    {
        if (opt == LBER_SB_OPT_DATA_READY) {
            TlsTransport *t = self(sbiod);
            std::lock_guard guard(t->m_lock);
            // Bytes already decrypted, or a state a read reports at once,
            // need no wait on the socket.
            if (t->m_ssl && (SSL_pending(t->m_ssl) > 0 || t->m_peerClosed || t->m_renegotiationAsked || t->m_broken))
                return 1;
        }
        return LBER_SBIOD_CTRL_NEXT(sbiod, opt, arg);
    }
    // libldap reads when the socket or the layer has bytes, under the LDAP
    // handle's lock, and takes EWOULDBLOCK as "not yet": a read never waits
    // for the server here, so the handle's other users are not kept waiting.
    static ber_slen_t read(Sockbuf_IO_Desc *sbiod, void *buf, ber_len_t len)
    {
        return ber_slen_t(self(sbiod)->read(static_cast<char *>(buf), qint64(qMin<ber_len_t>(len, INT_MAX)), 0));
    }
    static ber_slen_t write(Sockbuf_IO_Desc *sbiod, void *buf, ber_len_t len)
    {
        return ber_slen_t(self(sbiod)->write(static_cast<const char *>(buf), qint64(qMin<ber_len_t>(len, INT_MAX))));
    }
    static int close(Sockbuf_IO_Desc *sbiod)
    {
        // libldap's TCP layer below closes the socket itself.
        self(sbiod)->close();
        return 0;
    }
};

Sockbuf_IO *TlsTransport::sockbufIo()
{
    static Sockbuf_IO io = {SockbufGlue::setup, SockbufGlue::remove, SockbufGlue::ctrl,
                            SockbufGlue::read,  SockbufGlue::write,  SockbufGlue::close};
    return &io;
}
