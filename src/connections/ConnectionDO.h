#pragma once

#include "platform/JavaObject.h"

#include <QString>
#include <QStringList>

#include <memory>

// One saved LDAP connection: where the server is, how to bind, how searches
// are constrained, and the choices of an export (the export wizards use a
// fresh record as the carrier of their choices). Numbers the user types are
// kept as text. A plain copyable value; the saved list holds shared records
// so that a dialog's changes to a record reach the list.
//
// The password: password() is this session's clear password; when the user
// asked to save it, savedPassword holds its stored form and the settings
// store keeps the password itself in the system's secret store. The
// settings file never carries a decodable password.
class ConnectionDO
{
public:
    ConnectionDO() = default;
    // The form the built-in sample connections are made with.
    ConnectionDO(const QString &connectionName, const QString &hostName, const QString &baseDn, const QString &port,
                 const QString &protocol, const QString &bindDN, const QString &password,
                 const QString &entryCountLimit, const QString &timeout, const QString &filter, bool ssl,
                 bool savePassword, bool enableReferals, bool connectNow, bool never, bool searching, bool finding,
                 bool always, bool anonymousAuthentication, bool simpleAuthentication);

    // Equal when the connection names are equal (case matters); nothing else counts.
    bool equals(const ConnectionDO &other) const { return m_connectionName == other.m_connectionName; }
    bool operator==(const ConnectionDO &other) const { return equals(other); }
    ConnectionDO clone() const { return *this; }

    const QString &getConnectionName() const { return m_connectionName; }
    void setConnectionName(const QString &v) { m_connectionName = v; }
    const QString &getHostName() const { return m_hostName; }
    void setHostName(const QString &v) { m_hostName = v; }
    const QString &getBaseDn() const { return m_baseDn; }
    void setBaseDn(const QString &v) { m_baseDn = v; }
    const QString &getPort() const { return m_port; }
    void setPort(const QString &v) { m_port = v; }
    const QString &getProtocol() const { return m_protocol; }
    void setProtocol(const QString &v) { m_protocol = v; }
    const QString &getBindDN() const { return m_bindDN; }
    void setBindDN(const QString &v) { m_bindDN = v; }
    const QString &getEntryCountLimit() const { return m_entryCountLimit; }
    void setEntryCountLimit(const QString &v) { m_entryCountLimit = v; }
    const QString &getTimeout() const { return m_timeout; }
    void setTimeout(const QString &v) { m_timeout = v; }
    const QString &getFilter() const { return m_filter; }
    void setFilter(const QString &v) { m_filter = v; }
    const QString &getExportFileName() const { return m_exportFileName; }
    void setExportFileName(const QString &v) { m_exportFileName = v; }
    bool isSsl() const { return m_ssl; }
    void setSsl(bool v) { m_ssl = v; }
    bool isSavePassword() const { return m_savePassword; }
    void setSavePassword(bool v) { m_savePassword = v; }
    bool isEnableReferals() const { return m_enableReferals; }
    void setEnableReferals(bool v) { m_enableReferals = v; }
    bool isConnectNow() const { return m_connectNow; }
    void setConnectNow(bool v) { m_connectNow = v; }
    bool isNever() const { return m_never; }
    void setNever(bool v) { m_never = v; }
    bool isSearching() const { return m_searching; }
    void setSearching(bool v) { m_searching = v; }
    bool isFinding() const { return m_finding; }
    void setFinding(bool v) { m_finding = v; }
    bool isAlways() const { return m_always; }
    void setAlways(bool v) { m_always = v; }
    bool isAnonymousAuthentication() const { return m_anonymousAuthentication; }
    void setAnonymousAuthentication(bool v) { m_anonymousAuthentication = v; }
    bool isSimpleAuthentication() const { return m_simpleAuthentication; }
    void setSimpleAuthentication(bool v) { m_simpleAuthentication = v; }
    bool isRebingReferrals() const { return m_rebingReferrals; }
    void setRebingReferrals(bool v) { m_rebingReferrals = v; }
    bool isAnonymousReferrals() const { return m_anonymousReferrals; }
    void setAnonymousReferrals(bool v) { m_anonymousReferrals = v; }
    bool isAuthReferrals() const { return m_authReferrals; }
    void setAuthReferrals(bool v) { m_authReferrals = v; }
    bool isBindReferrals() const { return m_bindReferrals; }
    void setBindReferrals(bool v) { m_bindReferrals = v; }
    bool isBaseSearch() const { return m_baseSearch; }
    void setBaseSearch(bool v) { m_baseSearch = v; }
    bool isOnelevelSearch() const { return m_onelevelSearch; }
    void setOnelevelSearch(bool v) { m_onelevelSearch = v; }
    bool isSubTreeSearch() const { return m_subTreeSearch; }
    void setSubTreeSearch(bool v) { m_subTreeSearch = v; }
    bool isAllUserAttributes() const { return m_allUserAttributes; }
    void setAllUserAttributes(bool v) { m_allUserAttributes = v; }
    bool isExportDN() const { return m_exportDN; }
    void setExportDN(bool v) { m_exportDN = v; }
    const QStringList &getSearchAttributes() const { return m_searchAttributes; }
    void setSearchAttributes(const QStringList &v) { m_searchAttributes = v; }
    qint32 getBatchSize() const { return m_batchSize; }
    void setBatchSize(qint32 v) { m_batchSize = v; }

    // "BIND", "AUTH", "REBIND" or "NO", tested in that order.
    QString getReferral() const;
    // The LDAP alias-dereferencing code: finding 2, always 3, searching 1, else 0.
    int getDereference() const;
    // The LDAP scope code: base 0, one level 1, else subtree 2.
    int getSearchScope() const;

    // Sets the clear password and, when the password is to be saved, its stored form.
    void setPassword(const QString &password);
    // The saved password when there is one, else the clear password.
    QString getPassword() const;
    // Only with savePassword set and a non-empty value: the stored form
    // becomes that of the value. Otherwise nothing changes.
    void setSavedPassword(const QString &password);
    QString getSavedPassword() const;
    // The stored form itself, as an older settings file may carry it.
    const QString &storedPasswordForm() const { return m_savedPassword; }
    void setStoredPasswordForm(const QString &storedForm);

    // The record in the settings file. The stored form of the password is
    // never written: the secret store keeps the password.
    static JavaClassDescPtr javaClass();
    JavaRef toJava() const;
    // Throws JavaStreamException when the object is not a connection record.
    static std::shared_ptr<ConnectionDO> fromJava(const JavaRef &object);

private:
    friend struct ConnectionDOFields;

    QString m_connectionName;
    QString m_hostName;
    QString m_baseDn;
    QString m_port;
    QString m_protocol;
    QString m_bindDN;
    QString m_password;        // this session's clear password, never written
    mutable QString m_decryptedPassword; // cache of the decoded m_savedPassword, never written
    QString m_savedPassword;   // the stored form (EncryptDecrypt)
    QString m_entryCountLimit;
    QString m_timeout;
    QString m_filter;
    bool m_ssl = false;
    bool m_savePassword = false;
    bool m_enableReferals = false;
    bool m_connectNow = false;
    bool m_never = false;
    bool m_searching = false;
    bool m_finding = false;
    bool m_always = false;
    bool m_anonymousAuthentication = false;
    bool m_simpleAuthentication = false;
    bool m_rebingReferrals = false;
    bool m_anonymousReferrals = false;
    bool m_authReferrals = false;
    bool m_bindReferrals = false;
    bool m_baseSearch = false;
    bool m_onelevelSearch = false;
    bool m_subTreeSearch = false;
    QStringList m_searchAttributes;
    QString m_exportFileName;
    bool m_allUserAttributes = false;
    bool m_operationalAttributes = false;
    bool m_replaceFile = false;
    bool m_exportDN = false;
    qint32 m_batchSize = 0;
};

using ConnectionPtr = std::shared_ptr<ConnectionDO>;
