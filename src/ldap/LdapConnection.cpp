/*
 * Runs LDAP operations over a libldap session held in a shared LdapHandle. attach() turns a
 * connected socket into such a session, replacing the one before. Updates pass through start(),
 * which builds libldap's C arrays and sends the request under the handle's lock; result() then
 * waits for the answer by message id, and finish() throws when none came. A bind is sent and
 * finished the same way, while searches go out through searchAsync() and are read from the queue
 * it returns.
 */
#include "LdapConnection.h"

#include "ldap/LdapHandle.h"
#include "platform/TcpConnect.h"

#include <openldap.h>

#include <csignal>
#include <cstring>
#include <deque>
#include <vector>

#include <unistd.h>

namespace {

// What libldap takes as a C string ends at its first NUL: a DN cut there
// names another entry than the one given (the request would act on that
// one), a filter cut there is another filter. Every such string goes to
// libldap through here, and one holding a NUL is refused before anything is
// sent. Empty strings go as "" (the root DSE, an anonymous bind), never null.
QByteArray cString(const QString &text, const char *what, int code = LdapResultCode::ParamError)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains('\0')) {
        QString shown = text;
        // Shown as \00, so that the reader of the message can see where the NUL stands.
        shown.replace(QChar(0), QLatin1String("\\00"));
        throw LdapException(code, QStringLiteral("The %1 holds a NUL byte: \"%2\"").arg(QLatin1String(what), shown));
    }
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

// Keeps the UTF-8 bytes alive for the char pointers libldap reads.
class CStrings
{
public:
    CStrings(const QStringList &list, const char *what)
    {
        m_bytes.reserve(list.size());
        for (const QString &s : list)
            m_bytes.push_back(cString(s, what));
        // Pointers are taken in a second pass, when m_bytes no longer changes. libldap gets no
        // count, so the list must end with a nullptr.
        for (QByteArray &b : m_bytes)
            m_pointers.push_back(b.data());
        m_pointers.push_back(nullptr);
    }
    // nullptr for an empty list, which libldap reads as "all attributes".
    char **get() { return m_bytes.empty() ? nullptr : m_pointers.data(); }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<char *> m_pointers;
};

// LDAPMod arrays over our modifications; the bervals point into the
// attributes' own value bytes, which outlive the request.
class ModList
{
public:
    void add(int op, const LdapAttribute &attribute)
    {
        Item &item = m_items.emplace_back();
        item.type = cString(attribute.name(), "attribute name");
        // A berval carries its length, so a value may hold NUL bytes and needs no check by
        // cString(), unlike the name.
        for (const QByteArray &v : attribute.values())
            item.values.push_back(berval{ber_len_t(v.size()), const_cast<char *>(v.constData())});
        // Tells libldap to read the values as bervals; without the flag it would take the same
        // union member for C strings.
        item.mod.mod_op = op | LDAP_MOD_BVALUES;
    }
    // Links the items together only now: a berval's address holds once its vector has stopped
    // growing.
    LDAPMod **get()
    {
        m_pointers.clear();
        for (Item &item : m_items) {
            for (berval &bv : item.values)
                item.pointers.push_back(&bv);
            // An attribute without values gets an array of just this nullptr. In a delete
            // modification that means removing the whole attribute.
            item.pointers.push_back(nullptr);
            item.mod.mod_type = item.type.data();
            item.mod.mod_bvalues = item.pointers.data();
            m_pointers.push_back(&item.mod);
        }
        m_pointers.push_back(nullptr);
        return m_pointers.data();
    }

private:
    struct Item
    {
        QByteArray type;
        std::vector<berval> values;
        std::vector<berval *> pointers;
        LDAPMod mod{};
    };
    std::deque<Item> m_items; // stable addresses
    std::vector<LDAPMod *> m_pointers;
};

// LDAPControl arrays over our controls, for libldap's server controls; the
// values point into the controls' own bytes.
class ControlList
{
public:
    explicit ControlList(const QList<LdapControl> &controls)
    {
        m_oids.reserve(controls.size());
        m_controls.reserve(controls.size());
        for (const LdapControl &c : controls) {
            m_oids.push_back(cString(c.oid, "control OID"));
            LDAPControl control{};
            control.ldctl_oid = m_oids.back().data();
            // An empty value is no value: controls such as ManageDsaIT
            // must not carry one at all.
            if (!c.value.isEmpty())
                control.ldctl_value = berval{ber_len_t(c.value.size()), const_cast<char *>(c.value.constData())};
            // A server that cannot honour a critical control must refuse the request; one that is
            // not critical it may ignore.
            control.ldctl_iscritical = c.critical ? 1 : 0;
            m_controls.push_back(control);
        }
        // Addresses are taken in a pass of their own, after the vector has reached its full size.
        for (LDAPControl &c : m_controls)
            m_pointers.push_back(&c);
        m_pointers.push_back(nullptr);
    }
    // nullptr when there are none.
    LDAPControl **get() { return m_controls.empty() ? nullptr : m_pointers.data(); }

private:
    std::vector<QByteArray> m_oids;
    std::vector<LDAPControl> m_controls;
    std::vector<LDAPControl *> m_pointers;
};

QString socketError(int error)
{
    // strerror() answers in the encoding of the locale, which need not be UTF-8.
    return QString::fromLocal8Bit(std::strerror(error));
}

LdapException notConnected()
{
    return LdapException(LdapResultCode::ConnectError, QStringLiteral("Not connected"));
}

// Sends one request under the handle's lock; call(ld, &msgid) is the libldap
// request function. Returns the message id to wait on.
template <typename Call>
int sendRequest(const std::shared_ptr<LdapHandle> &handle, Call call)
{
    if (!handle)
        throw notConnected();
    // Covers the check and the sending, not the wait for the answer, so other threads can send
    // while this request is pending.
    std::lock_guard lock(handle->mutex);
    handle->requireConnected();
    int msgid = 0;
    const int rc = call(handle->ld, &msgid);
    // The exception is built while the lock is still held: libldap keeps error details in the
    // session, where another thread's call could replace them.
    if (rc != LDAP_SUCCESS)
        throw handle->errorOf(rc);
    return msgid;
}

} // namespace

LdapConnection::LdapConnection() = default;

LdapConnection::~LdapConnection()
{
    disconnect();
}

void LdapConnection::ignoreSigpipe()
{
    // Writing to a socket the peer has closed raises SIGPIPE, which ends the process by default.
    // Ignored, the write fails with EPIPE instead. The setting holds for the whole process.
    std::signal(SIGPIPE, SIG_IGN);
}

// Returns a connected descriptor that the caller has to close or hand on; every other outcome
// throws.
int LdapConnection::connectSocket(const QString &host, int port, int timeoutMs, const std::atomic<bool> *cancelled)
{
    cString(host, "host name"); // a name with a NUL is refused before any lookup
    const TcpConnect tcp = TcpConnect::to(host, port, timeoutMs, cancelled);
    switch (tcp.outcome) {
    case TcpConnect::Outcome::Connected:
        return tcp.fd;
    case TcpConnect::Outcome::UnknownHost:
        throw LdapException(LdapResultCode::ConnectError, {}, QStringLiteral("%1: %2").arg(host, tcp.hostError));
    case TcpConnect::Outcome::Cancelled:
        throw LdapException(LdapResultCode::ConnectError, QStringLiteral("Cancelled"));
    case TcpConnect::Outcome::Failed:
        break;
    }
    // Reads like "dirhost:389: Connection refused".
    throw LdapException(LdapResultCode::ConnectError, {},
                        QStringLiteral("%1:%2: %3").arg(host).arg(port).arg(socketError(tcp.error)));
}

void LdapConnection::connect(const QString &host, int port, int timeoutMs, const std::atomic<bool> *cancelled)
{
    // The socket is connected before attach() drops the session in use, so a failed or cancelled
    // attempt leaves the old session as it was.
    attach(connectSocket(host, port, timeoutMs, cancelled), host, port, nullptr, nullptr);
}

std::function<void()> LdapConnection::aborter() const
{
    // Held weakly, so that an aborter kept after the session is gone does nothing and does not
    // prolong its life. It stays tied to the handle of the moment it was made: after a new
    // connect() a new aborter is needed.
    return [weak = std::weak_ptr<LdapHandle>(m_handle)] {
        if (const std::shared_ptr<LdapHandle> handle = weak.lock())
            handle->shutdownSocket();
    };
}

void LdapConnection::connectOverTransport(int fd, const QString &host, int port, sockbuf_io *io, void *ioArg,
                                          std::shared_ptr<void> transport)
{
    attach(fd, host, port, io, ioArg);
    // Kept in the handle, because the session does its input and output through the transport and
    // must not outlive it. This has to follow attach(), which creates the handle.
    m_handle->transport = std::move(transport);
}

// Takes over fd and closes it when the setup fails. The old session is dropped first and m_handle
// is set only near the end, so an exception leaves the object disconnected.
void LdapConnection::attach(int fd, const QString &host, int port, sockbuf_io *io, void *ioArg)
{
    disconnect();
    // A colon in the host means an IPv6 literal, which a URL takes in brackets: "a::b" with port
    // 389 becomes "[a::b]:389". Bare, its colons would run into the one before the port.
    const QString hostPart = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    QByteArray url;
    try {
        url = cString(QStringLiteral("ldap://%1:%2").arg(hostPart).arg(port), "URL");
    } catch (const LdapException &) {
        ::close(fd); // taken over whatever the outcome
        throw;
    }
    LDAP *ld = nullptr;
    const int rc = ldap_init_fd(fd, LDAP_PROTO_TCP, url.constData(), &ld);
    if (rc != LDAP_SUCCESS) {
        ::close(fd);
        throw LdapException(LdapResultCode::ConnectError, {}, QString::fromUtf8(ldap_err2string(rc)));
    }
    int version = LDAP_VERSION3;
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    // libldap's chasing would open its own connections (through its own TLS,
    // binding anonymously): referrals go to the program instead.
    ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    // The layer is added before the first request, so that no request goes out around it. Without
    // io, libldap works on the socket directly.
    if (io) {
        Sockbuf *sb = nullptr;
        ldap_get_option(ld, LDAP_OPT_SOCKBUF, &sb);
        if (!sb || ber_sockbuf_add_io(sb, io, LBER_SBIOD_LEVEL_TRANSPORT, ioArg) != 0) {
            // This closes the socket too, so there is no close(fd) here: a second one could hit a
            // descriptor that another thread has just been given.
            ldap_unbind_ext(ld, nullptr, nullptr);
            throw LdapException(LdapResultCode::ConnectError, {}, QStringLiteral("Could not attach the transport"));
        }
    }
    m_handle = std::make_shared<LdapHandle>();
    m_handle->ld = ld;
    m_handle->uiThreadGuarded = m_uiThreadGuarded;
    m_host = host;
    m_port = port;
    m_version = 3;
}

void LdapConnection::disconnect()
{
    // Closed explicitly, since dropping m_handle need not destroy it: search queues are given the
    // same handle. May be called repeatedly; m_host and m_port keep their last values.
    if (m_handle)
        m_handle->close();
    m_handle.reset();
    m_bound = false;
    m_bindDn.clear();
}

bool LdapConnection::isConnected() const
{
    // Reads a flag and sends nothing, so a peer that went away silently counts as connected until
    // the flag is set.
    return m_handle && !m_handle->dead;
}

void LdapConnection::setUiThreadGuarded(bool guarded)
{
    // Remembered here as well, because attach() makes a new handle for each session and passes the
    // setting on.
    m_uiThreadGuarded = guarded;
    if (m_handle)
        m_handle->uiThreadGuarded = guarded;
}

// Gives nullopt when no answer came within the time limit or before stop. The msgid must come from
// a request sent on this session; m_handle is used without a null check.
std::optional<LdapResponse> LdapConnection::result(int msgid, const std::atomic<bool> *stop)
{
    LDAPMessage *message = m_handle->waitFor(msgid, LdapHandle::responseLimit(m_constraints.timeLimitMs), stop);
    if (!message) {
        // Nobody will wait for this id again. The server may still have carried the request out,
        // so nullopt says nothing about the outcome of an update.
        m_handle->abandon(msgid);
        return std::nullopt;
    }
    std::lock_guard lock(m_handle->mutex);
    // Declared after the lock and so destroyed before it: the message is freed with the mutex
    // still held, also when the next lines throw.
    struct Free { LDAPMessage *m; ~Free() { ldap_msgfree(m); } } owner{message};
    // The session may have been closed between the end of the wait and this lock, so its state is
    // checked again.
    m_handle->requireConnected();
    return m_handle->toResponse(message);
}

void LdapConnection::finish(int msgid, const std::atomic<bool> *stop)
{
    const std::optional<LdapResponse> response = result(msgid, stop);
    // Without a response, a set stop flag means cancelled and anything else means out of time. An
    // answer that did arrive counts even if stop was set meanwhile.
    if (!response && stop && *stop)
        throw LdapException(LdapResultCode::UserCancelled);
    if (!response)
        throw LdapHandle::timedOut(LdapHandle::responseLimit(m_constraints.timeLimitMs));
    response->raise();
}

void LdapConnection::bind(int version, const QString &dn, const QByteArray &password, const std::atomic<bool> *stop)
{
    // LDAP defines a DN with an empty password as an unauthenticated bind, which a server may
    // accept without checking anything; the program would then believe it is logged in as that DN.
    // Both empty is a plain anonymous bind and passes.
    if (!dn.isEmpty() && password.isEmpty()) {
        throw LdapException(LdapResultCode::InvalidCredentials, {},
                            QStringLiteral("A bind with a DN needs a password"));
    }
    const QByteArray dnBytes = cString(dn, "bind DN");
    berval credentials{ber_len_t(password.size()), const_cast<char *>(password.constData())};
    // Sent before the state below is cleared: when this throws, m_bound and m_bindDn keep their
    // former values.
    const int msgid = sendRequest(m_handle, [&](LDAP *ld, int *id) {
        // Any version other than 2 means 3. It is set under the same lock as the bind that carries
        // it.
        int v = version == 2 ? LDAP_VERSION2 : LDAP_VERSION3;
        ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &v);
        return ldap_sasl_bind(ld, dnBytes.constData(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr, id);
    });
    // A failed bind leaves the connection anonymous, as the server sees it.
    m_bound = false;
    m_bindDn.clear();
    finish(msgid, stop);
    // An anonymous bind succeeds too, but leaves m_bound false.
    m_bound = !dn.isEmpty();
    m_bindDn = dn;
    m_version = version == 2 ? 2 : 3;
}

// Sends the search and returns without waiting for results. Strings are converted and checked
// before the lock is taken, so one that is refused throws with nothing sent.
LdapSearchQueue LdapConnection::searchAsync(const QString &base, Scope scope, const QString &filter,
                                            const QStringList &attributes, bool typesOnly,
                                            const LdapSearchConstraints &constraints)
{
    if (!m_handle)
        throw notConnected();
    const QByteArray baseBytes = cString(base, "search base DN");
    CStrings attrs(attributes, "attribute name");
    const QByteArray filterBytes = cString(filter, "filter", LdapResultCode::FilterError);

    std::vector<QByteArray> sortBytes;
    std::vector<LDAPSortKey> sortKeys;
    std::vector<LDAPSortKey *> sortList;
    // At most two strings a key, attribute and matching rule: three keys reserve six places.
    sortBytes.reserve(constraints.sortKeys.size() * 2);
    for (const LdapSortKey &k : constraints.sortKeys) {
        sortBytes.push_back(cString(k.attribute, "sort key attribute"));
        char *attribute = sortBytes.back().data();
        char *rule = nullptr;
        if (!k.matchingRule.isEmpty()) {
            sortBytes.push_back(cString(k.matchingRule, "sort key matching rule"));
            rule = sortBytes.back().data();
        }
        sortKeys.push_back(LDAPSortKey{attribute, rule, k.reverse ? 1 : 0});
    }
    // sortKeys grows without a reserve and may move its elements, so their addresses are taken
    // only when it is complete.
    for (LDAPSortKey &k : sortKeys)
        sortList.push_back(&k);
    sortList.push_back(nullptr);

    std::lock_guard lock(m_handle->mutex);
    m_handle->requireConnected();
    LDAP *ld = m_handle->ld;
    LDAPControl *sortControl = nullptr;
    LDAPControl *controls[2] = {nullptr, nullptr};
    if (!sortKeys.empty()) {
        const int rc = ldap_create_sort_control(ld, sortList.data(), constraints.sortCritical ? 1 : 0, &sortControl);
        if (rc != LDAP_SUCCESS)
            throw m_handle->errorOf(rc);
        controls[0] = sortControl;
    }
    // Frees the sort control on every way out from here. libldap has encoded it into the request
    // by the time ldap_search_ext() returns.
    struct FreeControl { LDAPControl *c; ~FreeControl() { if (c) ldap_control_free(c); } } owner{sortControl};

    // libldap takes alias dereferencing as an option of the session, not as an argument of the
    // search. Set anew for each search, under the lock that also covers the sending, it cannot mix
    // with that of another thread's search.
    int deref = int(constraints.dereference);
    ldap_set_option(ld, LDAP_OPT_DEREF, &deref);
    timeval serverLimit{constraints.serverTimeLimit, 0};
    int msgid = 0;
    // A null filter makes libldap send "(objectClass=*)", which matches every entry; an empty
    // string would not parse as a filter. The server's time limit is in seconds and passed only
    // when positive.
    const int rc = ldap_search_ext(ld, baseBytes.constData(), int(scope),
                                   filter.isEmpty() ? nullptr : filterBytes.constData(), attrs.get(),
                                   typesOnly ? 1 : 0, sortControl ? controls : nullptr, nullptr,
                                   constraints.serverTimeLimit > 0 ? &serverLimit : nullptr,
                                   constraints.maxResults, &msgid);
    if (rc != LDAP_SUCCESS)
        throw m_handle->errorOf(rc);
    // The client's own time limit travels with the queue, since the waiting is done there.
    return LdapSearchQueue(m_handle, msgid, constraints.timeLimitMs);
}

LdapSearchResults LdapConnection::search(const QString &base, Scope scope, const QString &filter,
                                         const QStringList &attributes, bool typesOnly,
                                         const LdapSearchConstraints &constraints)
{
    return LdapSearchResults(searchAsync(base, scope, filter, attributes, typesOnly, constraints));
}

LdapEntry LdapConnection::read(const QString &dn, const QStringList &attributes, const SearchStarted &started)
{
    LdapSearchConstraints constraints = m_constraints;
    // Limits on number and order have no use for a single entry: 0 asks for no size limit, and
    // without sort keys no sort control is sent that a server could reject.
    constraints.maxResults = 0;
    constraints.sortKeys.clear();
    LdapSearchResults results = search(dn, ScopeBase, {}, attributes, false, constraints);
    // Called before the first wait, so that the caller has the queue in hand while the read is
    // still pending.
    if (started)
        started(results.queue());
    // A search can succeed and still return nothing, for instance when access rules hide the
    // entry; the caller gets that as NoSuchObject.
    if (!results.hasMore())
        throw LdapException(LdapResultCode::NoSuchObject);
    LdapEntry entry = results.next();
    // Takes the final result, so that the search does not stay open.
    if (results.hasMore())
        results.next();
    return entry;
}

// Sends an update and returns its message id. The arrays built here may go at return, because
// libldap encodes the request before its call comes back.
int LdapConnection::start(const LdapMessage &request)
{
    ControlList controls(request.controls());
    const QByteArray dn = cString(request.dn(), "DN");
    ModList mods;
    switch (request.type()) {
    // An entry in the form a search returns is sent as an add of that entry.
    case LdapMessage::SearchResultEntry:
    case LdapMessage::AddRequest:
        for (const LdapAttribute &a : request.entry().attributes())
            mods.add(LDAP_MOD_ADD, a);
        return sendRequest(m_handle, [&](LDAP *ld, int *id) {
            return ldap_add_ext(ld, dn.constData(), mods.get(), controls.get(), nullptr, id);
        });
    case LdapMessage::ModifyRequest:
        // The operation is cast straight to mod_op, so its enum values have to equal LDAP_MOD_ADD,
        // LDAP_MOD_DELETE and LDAP_MOD_REPLACE.
        for (const LdapModification &m : request.modifications())
            mods.add(int(m.operation()), m.attribute());
        return sendRequest(m_handle, [&](LDAP *ld, int *id) {
            return ldap_modify_ext(ld, dn.constData(), mods.get(), controls.get(), nullptr, id);
        });
    case LdapMessage::DeleteRequest:
        return sendRequest(m_handle, [&](LDAP *ld, int *id) {
            return ldap_delete_ext(ld, dn.constData(), controls.get(), nullptr, id);
        });
    case LdapMessage::ModifyDnRequest: {
        const QByteArray newRdn = cString(request.newRdn(), "new RDN");
        const QByteArray superior = cString(request.newSuperior(), "new superior DN");
        // An empty new superior goes as null, which keeps the entry under its present parent; ""
        // would name the root as the new one.
        return sendRequest(m_handle, [&](LDAP *ld, int *id) {
            return ldap_rename(ld, dn.constData(), newRdn.constData(),
                               request.newSuperior().isEmpty() ? nullptr : superior.constData(),
                               request.deleteOldRdn() ? 1 : 0, controls.get(), nullptr, id);
        });
    }
    default:
        break;
    }
    throw LdapException(LdapResultCode::LocalError,
                        QStringLiteral("Not an update request: ") + LdapMessage::typeName(request.type()));
}

std::optional<LdapResponse> LdapConnection::send(const LdapMessage &request, const std::atomic<bool> *stop)
{
    // Does not raise: an error code from the server comes back in the response for the caller to
    // examine. Failures to send still throw.
    return result(start(request), stop);
}

void LdapConnection::add(const LdapEntry &entry, const QList<LdapControl> &controls)
{
    finish(start(LdapMessage::addRequest(entry, controls)));
}

void LdapConnection::modify(const QString &dn, const QList<LdapModification> &modifications,
                            const QList<LdapControl> &controls, const std::atomic<bool> *stop)
{
    // stop ends the wait, not the change: the server may have applied the modification although
    // UserCancelled is thrown.
    finish(start(LdapMessage::modifyRequest(dn, modifications, controls)), stop);
}

void LdapConnection::remove(const QString &dn, const QList<LdapControl> &controls)
{
    finish(start(LdapMessage::deleteRequest(dn, controls)));
}

void LdapConnection::rename(const QString &dn, const QString &newRdn, bool deleteOldRdn, const QString &newSuperior,
                            const QList<LdapControl> &controls)
{
    finish(start(LdapMessage::modifyDnRequest(dn, newRdn, deleteOldRdn, newSuperior, controls)));
}

LdapEntry LdapConnection::rootDse()
{
    // The root DSE is the entry with the empty DN. "*" asks for user attributes and "+" for
    // operational ones, which servers leave out unless asked.
    return read(QString(), {QStringLiteral("*"), QStringLiteral("+")});
}

QString LdapConnection::schemaDn(const SearchStarted &started)
{
    const LdapEntry dse = read(QString(), {QStringLiteral("subschemaSubentry")}, started);
    const LdapAttribute *subentry = dse.attribute(QStringLiteral("subschemaSubentry"));
    // Falls back to a common default when the attribute is missing or has no value. A root DSE
    // that cannot be read at all throws in read() instead.
    return subentry && !subentry->isEmpty() ? subentry->stringValue() : QStringLiteral("cn=Subschema");
}

LdapSchema LdapConnection::schema(const QString &dn, const SearchStarted &started)
{
    // With an empty dn two reads follow each other, and started is called for each with a
    // different queue, so a caller that keeps the queue must replace it. The schema attributes are
    // operational and have to be asked for by name.
    return LdapSchema::fromEntry(read(dn.isEmpty() ? schemaDn(started) : dn,
                                      {QStringLiteral("attributeTypes"), QStringLiteral("objectClasses"),
                                       QStringLiteral("matchingRules"), QStringLiteral("ldapSyntaxes")},
                                      started));
}
