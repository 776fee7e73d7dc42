/*
 * Runs a short-lived TLS endpoint inside the test process. The constructor does the set-up on the
 * calling thread, from TLS context to listening socket and port number, and starts the worker
 * last, so a client can connect as soon as the constructor returns. The worker accepts one
 * connection, handshakes and hands the SSL object to the script; what it learns goes into members
 * that the test reads after wait(). The destructor wakes a pending accept, joins the worker and
 * then releases what the worker used.
 */
#pragma once

#include "TestCertificates.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// A one-connection TLS server on 127.0.0.1 for the transport tests: it
// accepts one client, handshakes with the given identity and runs the
// test's script on the connection in its own thread.
struct TestTlsServerOptions
{
    int maxVersion = 0;                     // 0: the highest
    const TestIdentity *clientCa = nullptr; // demand a client certificate issued by it
};

class TestTlsServer
{
public:
    using Script = std::function<void(SSL *)>;
    using Options = TestTlsServerOptions;

    TestTlsServer(const TestIdentity &identity, Script script, Options options = {})
    {
        m_ctx = SSL_CTX_new(TLS_server_method());
        // OpenSSL itself reads 0 as the highest version it supports, so the option goes through
        // unchanged.
        SSL_CTX_set_max_proto_version(m_ctx, options.maxVersion);
        // The d2i functions advance the pointer they are given, so p is a scratch copy that is set
        // again before each parse.
        const auto *p = reinterpret_cast<const unsigned char *>(identity.certificate.constData());
        X509 *cert = d2i_X509(nullptr, &p, long(identity.certificate.size()));
        p = reinterpret_cast<const unsigned char *>(identity.privateKey.constData());
        EVP_PKEY *key = d2i_AutoPrivateKey(nullptr, &p, long(identity.privateKey.size()));
        SSL_CTX_use_certificate(m_ctx, cert);
        SSL_CTX_use_PrivateKey(m_ctx, key);
        X509_free(cert);
        EVP_PKEY_free(key);
        if (options.clientCa) {
            p = reinterpret_cast<const unsigned char *>(options.clientCa->certificate.constData());
            X509 *ca = d2i_X509(nullptr, &p, long(options.clientCa->certificate.size()));
            X509_STORE_add_cert(SSL_CTX_get_cert_store(m_ctx), ca);
            SSL_CTX_add_client_CA(m_ctx, ca);
            X509_free(ca);
            // Without the second flag a client that sends no certificate would still get through
            // the handshake.
            SSL_CTX_set_verify(m_ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        }
        SSL_CTX_set_tlsext_servername_callback(m_ctx, recordServerName);
        SSL_CTX_set_tlsext_servername_arg(m_ctx, this);

        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed sin_port makes the kernel pick a free port; getsockname below reads back
        // which one.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listener, 1);
        socklen_t len = sizeof addr;
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);

        m_thread = std::thread([this, script] {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            // A client that goes silent makes a blocking read fail after 10 seconds, so neither
            // the handshake nor readAll waits on it for ever.
            timeval tv{10, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            SSL *ssl = SSL_new(m_ctx);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) {
                m_handshook = true;
                if (X509 *peer = SSL_get1_peer_certificate(ssl)) {
                    m_sawClientCertificate = true;
                    X509_free(peer);
                }
                script(ssl);
            }
            ERR_clear_error();
            SSL_free(ssl);
            ::close(fd);
        });
    }

    ~TestTlsServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        wait();
        ::close(m_listener);
        SSL_CTX_free(m_ctx);
    }

    int port() const { return m_port; }
    // After the connection's script ended (wait()).
    QString serverName() const { return m_serverName; }
    bool handshook() const { return m_handshook; }
    bool sawClientCertificate() const { return m_sawClientCertificate; }
    void wait()
    {
        // A second call, such as the destructor's after the test's own, finds the thread no longer
        // joinable and returns.
        if (m_thread.joinable())
            m_thread.join();
    }

    // Reads until the client closes or sends n bytes; returns what came.
    static QByteArray readAll(SSL *ssl, qsizetype n = -1, int *reads = nullptr)
    {
        QByteArray out;
        char buf[65536];
        // n is a threshold and not a cap: with n = 10, a first read that brings 25 bytes returns
        // all 25.
        while (n < 0 || out.size() < n) {
            const int r = SSL_read(ssl, buf, sizeof buf);
            if (r <= 0)
                break;
            if (reads)
                ++*reads;
            out.append(buf, r);
        }
        return out;
    }

private:
    static int recordServerName(SSL *ssl, int *, void *arg)
    {
        const char *name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
        static_cast<TestTlsServer *>(arg)->m_serverName = name ? QString::fromUtf8(name) : QString();
        return SSL_TLSEXT_ERR_OK;
    }

    SSL_CTX *m_ctx = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    // Written by the worker without a lock, unlike the atomics below, so reading it before wait()
    // would be a data race.
    QString m_serverName;
    std::atomic<bool> m_handshook{false};
    std::atomic<bool> m_sawClientCertificate{false};
};
