#pragma once

#include "platform/TlsTransport.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

class QObject;

// What a TLS connection asks and tells the user: the keystore password, the
// unknown server certificate, the missing keystore and a connect that
// failed. The program installs the dialogs that do it (TlsPromptDialogs)
// with TlsSocketFactory::install; the TLS road itself shows no window.
// Each call may come from any thread (a referral's handshake runs on a
// worker) and waits for the user's answer on the user-interface thread.
// parent: the window a prompt opens over, or null for the active window.
class TlsPrompts
{
public:
    enum class Trust { Always, ThisSessionOnly, Refused };

    virtual ~TlsPrompts() = default;

    // The window a connection's prompts open over, taken as its set-up starts.
    virtual QObject *activeWindow() const = 0;
    // "Keystore Password" for a keystore the password tried did not open;
    // retry says an earlier one was wrong. Nothing when cancelled.
    virtual std::optional<QString> askKeystorePassword(QObject *parent, bool retry) = 0;
    // "Invalid Keystore": the keystore file does not exist.
    virtual void showKeystoreMissing(QObject *parent) = 0;
    // "Invalid Keystore": the keystore at path is there but cannot be read
    // (damaged, or not a keystore of its type); reason says why.
    virtual void showKeystoreUnreadable(QObject *parent, const QString &path, const QString &reason) = 0;
    // "Certificate Warning": whether to trust a server certificate the
    // trusted keystore does not vouch for (or one for another host); reasons
    // are the lines that say why it is asked (InteractiveTrustManager).
    virtual Trust askTrust(QObject *parent, const TlsPeerCheck &check, const QStringList &reasons) = 0;
    // "Unable to Connect" with the message; does not wait.
    virtual void reportConnectFailure(std::exception_ptr error, const QString &message) = 0;
};
