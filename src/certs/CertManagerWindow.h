#pragma once

#include "platform/Keystore.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

// "Keystore and Certificates Management Utility": which files are the
// trusted and the client keystore and of which type, their passwords, their
// certificate lists and new keystores. OK writes the certificate settings
// file. Opened from the main window or as a program of its own.
class CertManagerWindow : public QMainWindow
{
    Q_OBJECT

public:
    // What the window uses of the program above it: the settings store's
    // trusted-keystore password (tried first for that keystore), where a
    // prompt's "Save Password" keeps each keystore's password, and the
    // online help page.
    struct Services
    {
        std::function<QString()> trusted;
        std::function<void(const QString &)> saveTrusted;
        std::function<void(const QString &)> saveClient;
        std::function<void()> openHelp;
    };

    // standalone: the window is the program (closing it releases the images).
    CertManagerWindow(bool standalone, Services services);

    // The keystore certificates dialog on a keystore, trying password first.
    static void manageCertificates(QWidget *parent, const QString &path, const QString &type, bool trusted,
                                   const QString &password, const std::function<void(const QString &)> &save);

    // Fills the fields from the settings file; false when it was not read.
    void showKeystoreSettings();
    std::optional<Keystore> openKeystore(const std::optional<QString> &password, const QString &path,
                                         const QString &type);
    // Stores the keystore under the new password, its keys that the old one
    // opened protected by the new one; the keystore given is left as it is.
    void changeKeystorePassword(const QString &newPassword, const Keystore &keystore, const QString &path,
                                const QString &oldPassword);
    void showError(const std::exception &e, const QString &title, const QString &message);

    void saveAndClose();
    void setKeystorePassword(bool trusted);
    void manageServerCertificates(bool fromMenu);
    void manageClientCertificates();
    void newKeystore();

    QLineEdit *trustedPathField() const { return m_trustedPath; }
    QLineEdit *clientPathField() const { return m_clientPath; }
    QComboBox *trustedTypeBox() const { return m_trustedType; }
    QComboBox *clientTypeBox() const { return m_clientType; }
    QLabel *trustedPasswordLink() const { return m_trustedPasswordLink; }
    QLabel *clientPasswordLink() const { return m_clientPasswordLink; }

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_standalone;
    Services m_services;
    QLineEdit *m_trustedPath = nullptr;
    QLineEdit *m_clientPath = nullptr;
    QComboBox *m_trustedType = nullptr;
    QComboBox *m_clientType = nullptr;
    QLabel *m_trustedPasswordLink = nullptr;
    QLabel *m_clientPasswordLink = nullptr;
};
