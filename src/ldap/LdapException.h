#pragma once

#include "ldap/LdapResultCode.h"
#include "platform/DescribedException.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

// A failed LDAP operation: the result code (a server's, or a client code such
// as 81 "Server Down" or 91 "Connect Error"), the server's diagnostic message
// and the matched DN. The program raises its own with the codes it needs
// (16, 19, 49, 86, 101, ...). Thrown and caught by reference.
class LdapException : public DescribedException
{
public:
    // message empty: the result code's standard name is the message.
    explicit LdapException(int resultCode, const QString &message = {}, const QString &serverMessage = {},
                           const QString &matchedDn = {});

    int resultCode() const { return m_resultCode; }
    // The standard name of the result code, "Invalid Credentials".
    QString resultName() const { return LdapResultCode::name(m_resultCode); }
    // The message given when raised, else the result code's name.
    const QString &message() const { return m_message; }
    // The server's diagnostic text; may be empty.
    const QString &serverMessage() const { return m_serverMessage; }
    const QString &matchedDn() const { return m_matchedDn; }

    // The full text for logs and error dialogs:
    // "message (code) Name", then "Server Message: ..." and "Matched DN: ..."
    // lines when present.
    QString description() const override;
    // What the server said, else the result code's own name.
    QString userMessage() const override { return m_serverMessage.isEmpty() ? m_message : m_serverMessage; }
    const char *what() const noexcept override { return m_what.constData(); }

    // The failure this one wraps (a referral that could not be followed
    // keeps why), or nullptr.
    const LdapException *cause() const { return m_cause.get(); }
    void setCause(const LdapException &cause) { m_cause = cause.clone(); }
    virtual std::shared_ptr<const LdapException> clone() const { return std::make_shared<LdapException>(*this); }

private:
    int m_resultCode;
    QString m_message;
    QString m_serverMessage;
    QString m_matchedDn;
    QByteArray m_what;
    std::shared_ptr<const LdapException> m_cause;
};

// A referral the layer did not follow (libldap never chases them): a result
// of code 10 or a search continuation reference, with the URLs the server
// named. Following them is the program's decision. Result code 10.
class LdapReferralException : public LdapException
{
public:
    explicit LdapReferralException(const QStringList &urls, const QString &message = {},
                                   const QString &serverMessage = {}, const QString &matchedDn = {})
        : LdapException(LdapResultCode::Referral, message, serverMessage, matchedDn), m_urls(urls)
    {
    }

    const QStringList &referrals() const { return m_urls; }
    // The URL whose following failed, when the program wraps that failure.
    const QString &failedReferral() const { return m_failedReferral; }
    void setFailedReferral(const QString &url) { m_failedReferral = url; }

    std::shared_ptr<const LdapException> clone() const override
    {
        return std::make_shared<LdapReferralException>(*this);
    }

private:
    QStringList m_urls;
    QString m_failedReferral;
};
