#include "connections/ConnectionDO.h"

#include "connections/EncryptDecrypt.h"
#include "connections/RecordField.h"

#include <QDebug>

ConnectionDO::ConnectionDO(const QString &connectionName, const QString &hostName, const QString &baseDn,
                           const QString &port, const QString &protocol, const QString &bindDN,
                           const QString &password, const QString &entryCountLimit, const QString &timeout,
                           const QString &filter, bool ssl, bool savePassword, bool enableReferals, bool connectNow,
                           bool never, bool searching, bool finding, bool always, bool anonymousAuthentication,
                           bool simpleAuthentication)
    : m_connectionName(connectionName), m_hostName(hostName), m_baseDn(baseDn), m_port(port), m_protocol(protocol),
      m_bindDN(bindDN), m_password(password), m_entryCountLimit(entryCountLimit), m_timeout(timeout),
      m_filter(filter), m_ssl(ssl), m_savePassword(savePassword), m_enableReferals(enableReferals),
      m_connectNow(connectNow), m_never(never), m_searching(searching), m_finding(finding), m_always(always),
      m_anonymousAuthentication(anonymousAuthentication), m_simpleAuthentication(simpleAuthentication)
{
}

QString ConnectionDO::getReferral() const
{
    if (m_bindReferrals)
        return QStringLiteral("BIND");
    if (m_authReferrals)
        return QStringLiteral("AUTH");
    if (m_rebingReferrals)
        return QStringLiteral("REBIND");
    return QStringLiteral("NO");
}

int ConnectionDO::getDereference() const
{
    if (m_finding)
        return 2;
    if (m_always)
        return 3;
    if (m_searching)
        return 1;
    return 0;
}

int ConnectionDO::getSearchScope() const
{
    if (m_baseSearch)
        return 0;
    if (m_onelevelSearch)
        return 1;
    return 2;
}

void ConnectionDO::setPassword(const QString &password)
{
    m_password = password;
    setSavedPassword(password);
}

QString ConnectionDO::getPassword() const
{
    return getSavedPassword();
}

void ConnectionDO::setSavedPassword(const QString &password)
{
    if (!m_savePassword || password.isEmpty())
        return;
    m_savedPassword = EncryptDecrypt::encryptPassword(password);
    m_decryptedPassword.clear();
}

QString ConnectionDO::getSavedPassword() const
{
    if (!m_savePassword || m_savedPassword.isEmpty())
        return m_password;
    if (m_decryptedPassword.isEmpty()) {
        try {
            m_decryptedPassword = EncryptDecrypt::decryptPassword(m_savedPassword);
        } catch (const StoredPasswordException &e) {
            qWarning().noquote() << "The saved password of connection" << m_connectionName
                                 << "cannot be read:" << e.what();
            return m_password;
        }
    }
    return m_decryptedPassword;
}

void ConnectionDO::setStoredPasswordForm(const QString &storedForm)
{
    m_savedPassword = storedForm;
    m_decryptedPassword.clear();
}

namespace {
using TextField = RecordField<ConnectionDO, QString>;
using BoolField = RecordField<ConnectionDO, bool>;
} // namespace

// The persisted fields. The stored password form is in the list so that the
// file keeps its layout; it is always written empty.
#define PELTAR_TEXT(f) TextField{#f, &ConnectionDO::m_##f}
#define PELTAR_BOOL(f) BoolField{#f, &ConnectionDO::m_##f}
struct ConnectionDOFields
{
    static inline const TextField texts[] = {
        PELTAR_TEXT(connectionName), PELTAR_TEXT(hostName), PELTAR_TEXT(baseDn),   PELTAR_TEXT(port),
        PELTAR_TEXT(protocol),       PELTAR_TEXT(bindDN),   PELTAR_TEXT(savedPassword), PELTAR_TEXT(entryCountLimit),
        PELTAR_TEXT(timeout),        PELTAR_TEXT(filter),   PELTAR_TEXT(exportFileName)};
    static inline const BoolField bools[] = {
        PELTAR_BOOL(ssl),           PELTAR_BOOL(savePassword),    PELTAR_BOOL(enableReferals),
        PELTAR_BOOL(connectNow),    PELTAR_BOOL(never),           PELTAR_BOOL(searching),
        PELTAR_BOOL(finding),       PELTAR_BOOL(always),          PELTAR_BOOL(anonymousAuthentication),
        PELTAR_BOOL(simpleAuthentication), PELTAR_BOOL(rebingReferrals), PELTAR_BOOL(anonymousReferrals),
        PELTAR_BOOL(authReferrals), PELTAR_BOOL(bindReferrals),   PELTAR_BOOL(baseSearch),
        PELTAR_BOOL(onelevelSearch), PELTAR_BOOL(subTreeSearch),  PELTAR_BOOL(allUserAttributes),
        PELTAR_BOOL(operationalAttributes), PELTAR_BOOL(replaceFile), PELTAR_BOOL(exportDN)};
};
#undef PELTAR_TEXT
#undef PELTAR_BOOL

JavaClassDescPtr ConnectionDO::javaClass()
{
    static const JavaClassDescPtr desc = [] {
        QList<JavaField> fields;
        for (const TextField &f : ConnectionDOFields::texts)
            fields.append({'L', QString::fromLatin1(f.name), QStringLiteral("Ljava/lang/String;")});
        for (const BoolField &f : ConnectionDOFields::bools)
            fields.append({'Z', QString::fromLatin1(f.name), {}});
        fields.append({'[', QStringLiteral("searchAttributes"), QStringLiteral("[Ljava/lang/String;")});
        fields.append({'I', QStringLiteral("batchSize"), {}});
        return std::make_shared<const JavaClassDesc>(QStringLiteral("com.vantrel.wizarddos.ConnectionDO"),
                                                     2778982912904129686LL, JavaClassDesc::Serializable, fields);
    }();
    return desc;
}

JavaRef ConnectionDO::toJava() const
{
    auto o = JavaObject::makeInstance(javaClass());
    for (const TextField &f : ConnectionDOFields::texts)
        o->setRef(QString::fromLatin1(f.name), JavaValues::string(this->*f.member));
    o->setRef(QStringLiteral("savedPassword"), JavaValues::string(QStringLiteral("")));
    for (const BoolField &f : ConnectionDOFields::bools)
        o->setValue(QString::fromLatin1(f.name), this->*f.member);
    if (!m_searchAttributes.isEmpty())
        o->setRef(QStringLiteral("searchAttributes"), JavaValues::stringArray(m_searchAttributes));
    o->setValue(QStringLiteral("batchSize"), m_batchSize);
    return o;
}

std::shared_ptr<ConnectionDO> ConnectionDO::fromJava(const JavaRef &object)
{
    if (!object || !object->isInstanceOf(javaClass()->name))
        throw JavaStreamException(QStringLiteral("not a connection record"));
    auto c = std::make_shared<ConnectionDO>();
    for (const TextField &f : ConnectionDOFields::texts)
        c.get()->*f.member = JavaValues::toString(object->refField(QString::fromLatin1(f.name)), f.name);
    for (const BoolField &f : ConnectionDOFields::bools)
        c.get()->*f.member = object->boolField(QString::fromLatin1(f.name));
    c->m_searchAttributes = JavaValues::toStringArray(object->refField(QStringLiteral("searchAttributes")),
                                                      "searchAttributes");
    c->m_batchSize = object->intField(QStringLiteral("batchSize"));
    return c;
}
