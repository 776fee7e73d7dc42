#pragma once

#include "platform/Keystore.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

class CertificatesContentProvider;
class QPushButton;
class QTableView;
class SortableTableProxy;

// "Manage Trusted Server Certificate": the entries of one keystore file by
// alias, for the trusted and the client keystore alike: view an entry's
// certificate, add one from a file, delete one, give an entry a private key
// or export its key. Every change is stored to the file at once (atomically,
// owner-only). Call failsToOpenKeystore first and open only when it gives
// false. The keystore password is held until the dialog closes.
class KeystoreCertificatesDialog : public QDialog
{
    Q_OBJECT

public:
    // savePassword keeps a password the prompt's "Save Password" asks to keep,
    // as this keystore's own (the trusted or the client keystore's).
    KeystoreCertificatesDialog(QWidget *parent, const QString &path, const QString &type, bool trusted,
                               std::function<void(const QString &)> savePassword);
    ~KeystoreCertificatesDialog() override;

    // Loads the keystore, asking for its password while the one tried does not
    // fit; true when the dialog must not open (no file, Cancel, unreadable).
    bool failsToOpenKeystore(const std::optional<QString> &password);
    int openDialog();

    void viewCertificate();
    void addCertificate();
    void addCertificateFrom(const QString &file);
    void deleteCertificate();
    void setPrivateKey();
    void setPrivateKeyFrom(const QString &file);
    void exportPrivateKey();
    void exportPrivateKeyTo(const QString &file);

    QTableView *table() const { return m_table; }
    const QString &path() const { return m_path; }
    const std::optional<QString> &chosenAlias() const { return m_chosenAlias; }
    bool holdsPassword() const { return m_password.has_value(); }
    QStringList shownAliases() const;
    void selectAlias(const QString &alias);
    QPushButton *setKeyButton() const { return m_setKey; }
    QPushButton *exportKeyButton() const { return m_exportKey; }

protected:
    void done(int result) override;

private:
    bool keystoreFromSettings();
    void promptUniqueAlias(const QString &suggested, bool taken);
    void showError(const std::exception &e, const QString &title, const QString &message);
    std::optional<QString> chooseCertificateFile(const QString &title);
    std::optional<QString> selectedAlias(const QString &nothingSelected);
    void storeKeystore();
    void message(QMessageBox::Icon icon, const QString &title, const QString &text);
    bool ask(const QString &title, const QString &text);
    void fillTable();

    QWidget *m_parentShell;
    QString m_path;
    QString m_type;
    bool m_trusted;
    std::function<void(const QString &)> m_savePassword;
    std::optional<Keystore> m_keystore;
    std::optional<QString> m_password;
    std::optional<QString> m_chosenAlias;
    bool m_cancelled = false;
    bool m_prompted = false;
    bool m_failed = false;
    QTableView *m_table = nullptr;
    CertificatesContentProvider *m_rows = nullptr;
    SortableTableProxy *m_proxy = nullptr;
    QPushButton *m_setKey = nullptr;
    QPushButton *m_exportKey = nullptr;
};
