#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// "Enter Certificate Alias": the alias a new certificate entry gets. OK only
// with a non-empty alias; taken says the last one is in the keystore already.
class CertificateAliasDialog : public QDialog
{
    Q_OBJECT

public:
    CertificateAliasDialog(QWidget *parent, bool taken, const QString &suggested);

    // Blocks until closed: 0 for OK, 1 for Cancel.
    int openDialog();
    const QString &alias() const { return m_alias; }

    QLabel *messageLine() const { return m_message; }
    QLineEdit *aliasField() const { return m_field; }
    QPushButton *okButton() const { return m_ok; }

private:
    void checkAlias();

    QLabel *m_message = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_alias;
};
