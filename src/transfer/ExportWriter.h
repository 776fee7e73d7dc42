#pragma once

#include "ldap/LdapEntry.h"

#include <QString>
#include <QStringList>

#include <functional>

class LdapAttribute;
class SettingsStore;

// The file work of an export in one format (LDIF, CSV, Excel), without a
// window: the format's output on a temporary file, one entry after another,
// and the finished file moved into place, so a failed export never leaves a
// half file that looks finished. The export job drives it on its worker
// thread; a writer is used by one thread at a time.
class ExportWriter
{
public:
    // Tells whether an attribute is exported as "{Binary Data}".
    using BinaryTest = std::function<bool(const LdapAttribute &)>;
    // Binary when the values are not text, or when the settings give the
    // attribute a password, file or image editor.
    static BinaryTest binaryTestFor(const SettingsStore *store);

    // Hears that the writing of the finished file begins: the title line
    // and how far before its end the progress bar stands.
    using FinishingNotice = std::function<void(const QString &title, int fromEnd)>;

    explicit ExportWriter(const QString &fileName);
    virtual ~ExportWriter();
    ExportWriter(const ExportWriter &) = delete;
    ExportWriter &operator=(const ExportWriter &) = delete;

    const QString &fileName() const { return m_fileName; }
    // Before the first entry.
    void setExportsDn(bool exportsDn) { m_exportDn = exportsDn; }
    void setBinaryTest(BinaryTest test) { m_isBinary = std::move(test); }
    void setFinishingNotice(FinishingNotice notice) { m_finishing = std::move(notice); }

    // discardOutput() drops everything and never throws. finishOutput()
    // runs only when the reading was not stopped.
    virtual void openOutput() = 0;
    virtual void writeEntry(const LdapEntry &entry) = 0;
    virtual void finishOutput() = 0;
    virtual void discardOutput() = 0;
    // After a stop: LDIF keeps the records written so far; the others discard.
    virtual void stoppedOutput() { discardOutput(); }

protected:
    // With the DN column: the record asks for it, or (wizard form) the
    // attribute list names "dn".
    bool exportsDn() const { return m_exportDn; }
    bool isBinary(const LdapAttribute &attribute) const;
    void noticeFinishing(const QString &title, int fromEnd) const;

    // CSV and Excel: the entry's cells in column order ("dn" first when the
    // DN is exported, then each attribute by its lower-cased name, values
    // joined by "|"), the columns growing as new names appear. Only columns
    // known by now get a cell; a missing one is empty.
    QStringList cellsOf(const LdapEntry &entry, const QString &binaryText);
    const QStringList &columns() const { return m_columns; }

private:
    QString m_fileName;
    bool m_exportDn = false;
    BinaryTest m_isBinary;
    FinishingNotice m_finishing;
    QStringList m_columns;
};
