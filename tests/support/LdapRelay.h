#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// A TCP relay in front of a real server (the fixture's slapd) that lets a
// test make the server misbehave as servers do: the connection cut or the
// server gone silent after a number of search entries, a server that
// ignores the size limit (the relay takes it out of the search requests, so
// the server sends everything), one that refuses every Modify DN, or a slow
// one (every response held back a set time). A silent server answers the
// next search. The relay reads LDAP messages whole (BER framing only) and
// passes them on unchanged otherwise.
class LdapRelay
{
public:
    enum class After { Nothing, Cut, Stall };

    LdapRelay(const QString &host, int port) : m_host(host), m_port(port)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_listen, 8);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_ownPort = ntohs(a.sin_port);
        ::pipe(m_wake);
        m_thread = std::thread([this] { loop(); });
    }
    ~LdapRelay()
    {
        m_quit = true;
        (void)!::write(m_wake[1], "x", 1);
        m_thread.join();
        for (Pair &p : m_pairs)
            p.close();
        ::close(m_listen);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }
    LdapRelay(const LdapRelay &) = delete;
    LdapRelay &operator=(const LdapRelay &) = delete;

    int port() const { return m_ownPort; }
    // From now on: after n more search entries, what the server does.
    void arm(int entries, After what)
    {
        m_remaining = entries;
        m_after = what;
    }
    // Search requests from now on reach the server without their size limit.
    void setIgnoreSizeLimit(bool ignore) { m_ignoreSizeLimit = ignore; }
    int entriesPassed() const { return m_passed; }
    // Abandon requests the client has sent through the relay.
    int abandonsPassed() const { return m_abandons; }
    // A modify request the client sent: the entry's DN and how many values
    // its changes carry, all attributes together.
    struct Modify
    {
        QString dn;
        int values = 0;
    };
    std::vector<Modify> modifiesPassed() const
    {
        std::lock_guard<std::mutex> hold(m_modifyLock);
        return m_modifies;
    }

    // Requests of one protocol operation (its application tag, 0x6c for
    // Modify DN) the client has sent through the relay, answered or not.
    int requestsSent(unsigned char tag) const { return m_requests[tag & 0x1f]; }
    // From now on the relay answers every Modify DN request itself with
    // this result code (0: passes them on), as a server that cannot move
    // entries does.
    void refuseModifyDn(int resultCode) { m_refuseModifyDn = resultCode; }
    // From now on: once n more requests of the operation tag have passed,
    // the next one closes the connection (the server as seen when it
    // dies between two requests).
    void cutAfterRequests(unsigned char tag, int n)
    {
        m_cutTag = tag;
        m_cutAfter = n;
    }
    // Every message the server sends from now on reaches the client this
    // long after it came (0: at once).
    void setResponseDelay(int milliseconds) { m_delayMs = milliseconds; }

private:
    using Clock = std::chrono::steady_clock;

    struct Pair
    {
        int client = -1;
        int server = -1;
        std::vector<unsigned char> fromClient;
        std::vector<unsigned char> fromServer;
        // Responses held back, with when each may go.
        std::deque<std::pair<Clock::time_point, std::vector<unsigned char>>> held;
        bool stalled = false;
        void close()
        {
            if (client >= 0)
                ::close(client);
            if (server >= 0)
                ::close(server);
            client = server = -1;
        }
    };

    // Length of the whole message at the buffer's start, or 0 while incomplete.
    static size_t messageLength(const std::vector<unsigned char> &b, size_t *header = nullptr)
    {
        if (b.size() < 2)
            return 0;
        size_t len = b[1], hdr = 2;
        if (len & 0x80) {
            const size_t n = len & 0x7f;
            if (b.size() < 2 + n)
                return 0;
            len = 0;
            for (size_t i = 0; i < n; ++i)
                len = (len << 8) | b[2 + i];
            hdr = 2 + n;
        }
        if (header)
            *header = hdr;
        return b.size() >= hdr + len ? hdr + len : 0;
    }
    // Skips one tag-length-value at pos; returns the value's start and sets end.
    static size_t skipHeader(const unsigned char *m, size_t pos, size_t *end)
    {
        size_t len = m[pos + 1], hdr = 2;
        if (len & 0x80) {
            const size_t n = len & 0x7f;
            len = 0;
            for (size_t i = 0; i < n; ++i)
                len = (len << 8) | m[pos + 2 + i];
            hdr = 2 + n;
        }
        *end = pos + hdr + len;
        return pos + hdr;
    }
    // The protocol operation's tag and where its value starts.
    static unsigned char operation(unsigned char *m, size_t header, size_t *opValue)
    {
        size_t end = 0;
        skipHeader(m, header, &end); // message id
        size_t opEnd = 0;
        *opValue = skipHeader(m, end, &opEnd);
        return m[end];
    }

    static bool sendAll(int fd, const unsigned char *data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    // Client to server: search requests lose their size limit when asked.
    bool relayFromClient(Pair &p)
    {
        size_t header = 0, whole = 0;
        while ((whole = messageLength(p.fromClient, &header)) > 0) {
            unsigned char *m = p.fromClient.data();
            size_t op = 0;
            const unsigned char tag = operation(m, header, &op);
            const bool search = tag == 0x63;
            if (tag == 0x50)
                ++m_abandons;
            if (tag == 0x66)
                noteModify(m, op);
            ++m_requests[tag & 0x1f];
            if (m_cutAfter >= 0 && tag == m_cutTag && m_cutAfter-- == 0)
                return false;
            if (tag == 0x6c && m_refuseModifyDn != 0) {
                if (!answerModifyDn(p, m, header))
                    return false;
                p.fromClient.erase(p.fromClient.begin(), p.fromClient.begin() + long(whole));
                continue;
            }
            // A server gone silent answers again when asked anew.
            if (search)
                p.stalled = false;
            if (m_ignoreSizeLimit && search) {
                size_t end = 0;
                skipHeader(m, op, &end);  // base
                skipHeader(m, end, &end); // scope
                skipHeader(m, end, &end); // deref
                size_t limitEnd = 0;
                const size_t value = skipHeader(m, end, &limitEnd);
                for (size_t i = value; i < limitEnd; ++i)
                    m[i] = i == value && limitEnd - value > 1 ? 0x7f : (i == value ? 0x00 : 0xff);
            }
            if (!sendAll(p.server, m, whole))
                return false;
            p.fromClient.erase(p.fromClient.begin(), p.fromClient.begin() + long(whole));
        }
        return true;
    }

    // ModifyRequest: the object, then a sequence of changes, each an
    // operation and an attribute with its set of values.
    void noteModify(const unsigned char *m, size_t op)
    {
        Modify modify;
        size_t end = 0;
        const size_t dn = skipHeader(m, op, &end);
        modify.dn = QString::fromUtf8(reinterpret_cast<const char *>(m + dn), qsizetype(end - dn));
        size_t changesEnd = 0;
        for (size_t change = skipHeader(m, end, &changesEnd); change < changesEnd;) {
            size_t changeEnd = 0, operationEnd = 0, attributeEnd = 0, typeEnd = 0, valuesEnd = 0;
            skipHeader(m, skipHeader(m, change, &changeEnd), &operationEnd);
            skipHeader(m, skipHeader(m, operationEnd, &attributeEnd), &typeEnd);
            for (size_t value = skipHeader(m, typeEnd, &valuesEnd); value < valuesEnd; ++modify.values)
                skipHeader(m, value, &value);
            change = changeEnd;
        }
        std::lock_guard<std::mutex> hold(m_modifyLock);
        m_modifies.push_back(modify);
    }

    // A Modify DN response with the refusal's code, for the request's
    // message id.
    bool answerModifyDn(Pair &p, const unsigned char *m, size_t header)
    {
        size_t idEnd = 0;
        const size_t idValue = skipHeader(m, header, &idEnd);
        std::vector<unsigned char> id(m + idValue, m + idEnd);
        std::vector<unsigned char> op{0x0a, 0x01, (unsigned char)m_refuseModifyDn.load(), 0x04, 0x00, 0x04, 0x00};
        std::vector<unsigned char> body{0x02, (unsigned char)id.size()};
        body.insert(body.end(), id.begin(), id.end());
        body.push_back(0x6d);
        body.push_back((unsigned char)op.size());
        body.insert(body.end(), op.begin(), op.end());
        std::vector<unsigned char> message{0x30, (unsigned char)body.size()};
        message.insert(message.end(), body.begin(), body.end());
        return sendAll(p.client, message.data(), message.size());
    }

    // Server to client: entries are counted; the armed misbehaviour follows.
    bool relayFromServer(Pair &p)
    {
        size_t header = 0, whole = 0;
        while (!p.stalled && (whole = messageLength(p.fromServer, &header)) > 0) {
            unsigned char *m = p.fromServer.data();
            size_t op = 0;
            const bool entry = operation(m, header, &op) == 0x64;
            if (entry && m_after != After::Nothing && m_remaining <= 0) {
                const After what = m_after.exchange(After::Nothing);
                if (what == After::Cut)
                    return false;
                p.stalled = true;
                break;
            }
            if (m_delayMs > 0 || !p.held.empty())
                p.held.emplace_back(Clock::now() + std::chrono::milliseconds(m_delayMs.load()),
                                    std::vector<unsigned char>(m, m + whole));
            else if (!sendAll(p.client, m, whole))
                return false;
            p.fromServer.erase(p.fromServer.begin(), p.fromServer.begin() + long(whole));
            if (entry) {
                --m_remaining;
                ++m_passed;
            }
        }
        if (p.stalled)
            p.fromServer.clear();
        return true;
    }

    // Sends the held responses whose time has come; false when the client went.
    static bool sendDue(Pair &p)
    {
        while (!p.held.empty() && p.held.front().first <= Clock::now()) {
            if (!sendAll(p.client, p.held.front().second.data(), p.held.front().second.size()))
                return false;
            p.held.pop_front();
        }
        return true;
    }

    // How long the loop may sleep: until the next held response is due.
    int pollTimeout() const
    {
        int timeout = 1000;
        for (const Pair &p : m_pairs) {
            if (p.held.empty())
                continue;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(p.held.front().first - Clock::now());
            timeout = std::min(timeout, std::max(0, int(left.count()) + 1));
        }
        return timeout;
    }

    int connectServer() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(m_port));
        ::inet_pton(AF_INET, m_host.toLatin1().constData(), &a.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void loop()
    {
        while (!m_quit) {
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
            for (const Pair &p : m_pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            const int ready = ::poll(fds.data(), nfds_t(fds.size()), pollTimeout());
            for (Pair &p : m_pairs)
                if (p.client >= 0 && !sendDue(p))
                    p.close();
            if (ready <= 0) {
                std::erase_if(m_pairs, [](const Pair &p) { return p.client < 0; });
                continue;
            }
            if (fds[1].revents & POLLIN) {
                Pair p;
                p.client = ::accept(m_listen, nullptr, nullptr);
                p.server = connectServer();
                if (p.client >= 0 && p.server >= 0)
                    m_pairs.push_back(p);
                else
                    p.close();
            }
            for (size_t i = 0; i < m_pairs.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
                Pair &p = m_pairs[i];
                bool ok = true;
                for (int side = 0; side < 2 && ok; ++side) {
                    const pollfd &f = fds[2 + 2 * i + size_t(side)];
                    if (!(f.revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    unsigned char buffer[65536];
                    const ssize_t n = ::recv(f.fd, buffer, sizeof buffer, 0);
                    if (n <= 0) {
                        ok = false;
                        break;
                    }
                    auto &into = side == 0 ? p.fromClient : p.fromServer;
                    into.insert(into.end(), buffer, buffer + n);
                    ok = side == 0 ? relayFromClient(p) : relayFromServer(p);
                }
                if (!ok)
                    p.close();
            }
            std::erase_if(m_pairs, [](const Pair &p) { return p.client < 0; });
        }
    }

    QString m_host;
    int m_port;
    int m_listen = -1;
    int m_ownPort = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_quit{false};
    std::atomic<int> m_remaining{0};
    std::atomic<After> m_after{After::Nothing};
    std::atomic<bool> m_ignoreSizeLimit{false};
    std::atomic<int> m_passed{0};
    std::atomic<int> m_abandons{0};
    mutable std::mutex m_modifyLock;
    std::vector<Modify> m_modifies;
    std::atomic<int> m_requests[32] = {};
    std::atomic<int> m_refuseModifyDn{0};
    std::atomic<int> m_delayMs{0};
    std::atomic<unsigned char> m_cutTag{0};
    std::atomic<int> m_cutAfter{-1};
    std::vector<Pair> m_pairs;
    std::thread m_thread;
};
