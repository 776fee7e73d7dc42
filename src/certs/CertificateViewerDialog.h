#pragma once

#include "certs/CertificateDetailsDO.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

#include <memory>

class CertificateDetailsContentProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QTabWidget;
class QTreeWidget;
class SortableTableProxy;
class X509Certificate;

// "Certificate": one X.509 certificate in three tabs (General, Details with
// its filterable, sortable detail rows, Certification Path with the validity
// status), and Copy to File as DER or PEM. Reads the certificate only.
class CertificateViewerDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int copyToFileId = 11017;

    // der must be one DER X.509 certificate (else CertificateException).
    // fileName is the suggestion of Copy to File's file dialog.
    CertificateViewerDialog(QWidget *parent, const QByteArray &der, const QString &fileName);
    ~CertificateViewerDialog() override;

    // The five choices of "Show:", "<All>" first.
    static QStringList showChoices();
    // The part of an RFC 2253 name that says whom it names: its first common
    // name, else its first attribute (the whole name without parts).
    static QString shownName(const QString &name);
    static QString statusText(const X509Certificate &certificate);

    // Copy to File: the file dialog, then saveCertificate with its choice.
    void copyToFile();
    // Writes the certificate to path by the naming rules (".pem": PEM; else
    // DER, ".der" appended unless there), asking before it overwrites.
    void saveCertificate(const QString &path);

    const QString &fileName() const { return m_fileName; }
    QComboBox *showCombo() const { return m_combo; }
    QTableView *detailsTable() const { return m_table; }
    QPlainTextEdit *valueText() const { return m_valueText; }
    QLineEdit *statusField() const { return m_status; }
    QTreeWidget *pathTree() const { return m_tree; }
    QTabWidget *tabs() const { return m_tabs; }
    QLabel *issuedTo() const { return m_issuedTo; }

private:
    void applyFilter(const QString &choice);

    QWidget *m_parentShell;
    QByteArray m_der;
    std::unique_ptr<X509Certificate> m_certificate;
    QString m_fileName;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_combo = nullptr;
    QTableView *m_table = nullptr;
    QPlainTextEdit *m_valueText = nullptr;
    QLineEdit *m_status = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_issuedTo = nullptr;
    CertificateDetailsContentProvider *m_rows = nullptr;
    SortableTableProxy *m_proxy = nullptr;
};
