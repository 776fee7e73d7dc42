#pragma once

#include "platform/Keystore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

typedef struct sockbuf_io Sockbuf_IO; // <lber.h>
typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

// A TLS connection that could not be made or that broke: the TCP connect,
// the handshake, or a refused certificate. The text says what happened in
// words a user can act on.
class TlsException : public std::exception
{
public:
    explicit TlsException(const QString &message) : m_message(message), m_what(message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// The server sent a handshake message larger than OpenSSL takes (a
// certificate chain over 100 kB): the server's certificate is at fault, not
// the address or the port.
class TlsMessageTooLarge : public TlsException
{
public:
    using TlsException::TlsException;
};

// The TLS versions a connection may speak, as OpenSSL version numbers
// (0x0303 = TLS 1.2, 0x0304 = TLS 1.3; 0 = the highest OpenSSL knows).
struct TlsVersionRange
{
    int minimum = 0;
    int maximum = 0;

    // From the "sslversion" property (absent = "TLS"), read as the JDK reads a
    // protocol name: the name sets the highest version. Nothing below TLS 1.2
    // is ever offered: older or unknown names are raised to that floor. Any
    // value other than exactly "TLS" gives the non-standard-version warning
    // line in *warning.
    static TlsVersionRange fromSslVersion(const std::optional<QString> &sslversion, QString *warning = nullptr);

    bool operator==(const TlsVersionRange &) const = default;
};

// The user's own key and its certificate chain, offered when a server asks
// for a client certificate.
struct TlsClientIdentity
{
    QByteArray privateKey;       // DER PKCS#8
    QList<QByteArray> chain;     // DER, the key's own certificate first

    // Every key entry of the client keystore, each key recovered with the
    // keystore's password as the JDK's key managers do (a key it does not
    // open throws KeystoreException WrongPassword).
    static QList<TlsClientIdentity> fromKeystore(const Keystore &keystore, const QString &password);
};

// What the handshake learnt about the server, handed to the trust decision
// before any application byte is sent.
struct TlsPeerCheck
{
    QString host;                // as the user gave it: a DNS name or an IP address
    QList<QByteArray> chain;     // DER as the server sent it, its own certificate first
    bool chainTrusted = false;   // the chain leads to a certificate of the trust store
    bool hostMatches = false;    // the server's certificate names the host (subjectAltName first)
    int verifyError = 0;         // OpenSSL's X509_V_ERR_* of the first failure other than the host check
    QString verifyErrorText;     // its text, or empty
    QList<int> verifyErrors;     // every such failure, each once, in the order met

    bool trusted() const { return chainTrusted && hostMatches; }
};

// One TLS context for many connections: the trust store (the trusted
// keystore's certificates; a stored server certificate is trusted as it is,
// without its issuers), the client identities and the version range.
class TlsContext
{
public:
    TlsContext(const QList<QByteArray> &trustedCertificates, const QList<TlsClientIdentity> &identities,
               const TlsVersionRange &versions);
    ~TlsContext();
    TlsContext(const TlsContext &) = delete;
    TlsContext &operator=(const TlsContext &) = delete;

    SSL_CTX *handle() const { return m_ctx; }
    const TlsVersionRange &versions() const { return m_versions; }

    struct Identity; // an identity parsed for OpenSSL

private:
    bool addIdentity(const TlsClientIdentity &identity);

    SSL_CTX *m_ctx = nullptr;
    TlsVersionRange m_versions;
    QList<std::shared_ptr<Identity>> m_identities;
};

// A client connection over TLS from the first byte, on OpenSSL: our own TCP
// connect, the handshake against the context's trust store with host-name or
// IP checking and SNI, then the trust decision with the whole chain in hand.
// Only after it accepts does anything else go over the connection, through
// read/write or, for libldap, through the Sockbuf_IO layer below.
//
// The stream keeps the contract of the program's TLS socket: a read shorter
// than a record returns the rest later without touching the network; a write
// larger than a record goes out as several; close_notify (or the peer's
// close) is end of stream; a record without application data is not;
// renegotiation is refused ("rehandshaking not yet implemented"); a write
// after close fails. Reads and writes may come from two threads: the one
// OpenSSL connection is held by one of them at a time for at most one
// record, and a read waiting for the server's bytes does not hold it, so a
// write from another thread goes out meanwhile. Writes take turns whole.
class TlsTransport
{
public:
    // Returns true to go on with the connection; may also throw, which
    // closes the connection and passes the exception to connect()'s caller.
    using TrustDecision = std::function<bool(const TlsPeerCheck &)>;

    explicit TlsTransport(std::shared_ptr<TlsContext> context);
    ~TlsTransport();
    TlsTransport(const TlsTransport &) = delete;
    TlsTransport &operator=(const TlsTransport &) = delete;

    // Connects (within connectTimeoutMs), handshakes and asks decide; once
    // per transport (a new attempt takes a new transport). Reads
    // and writes then time out after ioTimeoutMs (0: never). A refusal, a
    // failed connect or handshake closes the socket and throws TlsException.
    void connect(const QString &host, int port, int connectTimeoutMs, int ioTimeoutMs, const TrustDecision &decide);

    // > 0 bytes read, 0 end of stream, -1 failure (errorString(), errno set;
    // EWOULDBLOCK when nothing came within the read timeout).
    qint64 read(char *buffer, qint64 size);
    // size, or -1 on failure.
    qint64 write(const char *buffer, qint64 size);
    // Sends close_notify and closes the socket; further reads and writes fail.
    void close();
    // From any thread: ends a connect() under way, its TCP connect or its
    // handshake, which then throws "The connection was cancelled". Once the
    // socket was handed over it does nothing (the LDAP connection ends
    // itself then).
    void abort();

    int fd() const { return m_fd; }
    // Gives the socket to libldap (ldap_init_fd), which closes it on every
    // path from then on; this object goes on running TLS over it.
    int handOverSocket();
    QString errorString() const;
    QByteArray peerCertificate() const;  // DER of the server's own certificate
    QString protocolVersion() const;     // "TLSv1.3"
    QString cipherName() const;

    // The layer libldap runs its LDAP over once the socket is handed over
    // (ldap_init_fd on handOverSocket(), then ber_sockbuf_add_io at the
    // transport level with sockbufContext()). Its reads take what has come
    // and never wait for the server (EWOULDBLOCK: nothing yet), as libldap
    // expects of a layer it reads from under the LDAP handle's lock. This
    // object must outlive the LDAP handle.
    static Sockbuf_IO *sockbufIo();
    void *sockbufContext() { return this; }

private:
    struct SockbufGlue;
    void fail(const QString &message);
    void closeSocket();
    qint64 failWithSslError(int result, const char *operation);
    // Waits at most waitMs (< 0: no limit; 0: takes only what is there,
    // else -1 with EWOULDBLOCK).
    qint64 read(char *buffer, qint64 size, int waitMs);

    std::shared_ptr<TlsContext> m_context;
    SSL *m_ssl = nullptr;
    int m_fd = -1;
    QString m_host;
    mutable std::mutex m_lock; // every call on m_ssl, and the state below
    std::mutex m_writeTurn;
    int m_ioTimeoutMs = 0;
    QString m_error;
    bool m_used = false;
    bool m_handshakeDone = false;
    bool m_renegotiationAsked = false;
    bool m_peerClosed = false;
    bool m_closed = false;
    bool m_broken = false;
    bool m_socketOwnedByLdap = false;
    int m_hostError = 0;
    int m_chainError = 0;
    QList<int> m_chainErrors;
    // What abort() reaches: the socket while connect() owns it.
    std::atomic<bool> m_aborted{false};
    std::mutex m_abortLock;
    int m_abortFd = -1;
};
