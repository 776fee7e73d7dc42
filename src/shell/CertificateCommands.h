#pragma once

// The Security menu: the keystore certificates dialogs of the trusted and
// the client keystore, and the certificate manager window.
class CertificateCommands
{
public:
    CertificateCommands() = delete;
    static void install();
    // The certificate manager's online help page, in the web browser.
    static void openHelp();
};
