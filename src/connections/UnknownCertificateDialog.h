#pragma once

#include "platform/TlsTransport.h"

#include <QDialog>

// "Certificate Warning": the server showed a certificate the trusted
// keystore does not vouch for (or one for another host name). Shows the
// server's own certificate and asks: "Always" (1038), "This Session Only"
// (1037, the default), "End Connection" (1039); closing it any other way
// gives Cancel (1).
class UnknownCertificateDialog : public QDialog
{
    Q_OBJECT

public:
    // reasons: the lines that say why it asks (InteractiveTrustManager::warningReasons).
    UnknownCertificateDialog(QWidget *parent, const TlsPeerCheck &check, const QStringList &reasons);

    // Blocks until answered; returns the pressed button's code.
    int openDialog();

    // Through Prompts, so a test answers it: kind "UnknownCertificateDialog",
    // the title, the message line and, as details, the rows the dialog shows.
    static int ask(QWidget *parent, const TlsPeerCheck &check, const QStringList &reasons);

    static QString messageText();
    // The rows under the message: subject, validity and the reasons.
    static QString detailsText(const TlsPeerCheck &check, const QStringList &reasons);
    static QString nameMismatchText(const QString &host);

private:
    void answer(int code);

    int m_code;
};
