#pragma once

#include "ldap/LdapEntry.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class LdapAttribute;
class SchemaCache;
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
    // Binary when the values are not text, or when the attribute's value
    // editor is the password, file or image editor: the settings' editor
    // for its name, else for its syntax in the schema (as the Table View
    // finds it). Built on the thread that owns the settings and the schema,
    // from copies of their tables, so a worker may use it while they change;
    // it remembers the tables' answer for each name, so one thread at a time
    // asks it (each writer has its own). Either may be null.
    static BinaryTest binaryTestFor(const SettingsStore *store, const SchemaCache *schema);

    // Hears that the writing of the finished file begins: the title line
    // and how far before its end the progress bar stands.
    using FinishingNotice = std::function<void(const QString &title, int fromEnd)>;
    // Tells, while the finished file is written, whether the export was
    // cancelled meanwhile.
    using StopTest = std::function<bool()>;
    // Puts the finished file in place by running commit, unless the export
    // was cancelled first (then it returns false and commit does not run);
    // a Cancel that comes later changes nothing.
    using CommitGate = std::function<bool(const std::function<void()> &commit)>;

    explicit ExportWriter(const QString &fileName);
    virtual ~ExportWriter();
    ExportWriter(const ExportWriter &) = delete;
    ExportWriter &operator=(const ExportWriter &) = delete;

    const QString &fileName() const { return m_fileName; }
    // Before the first entry.
    void setExportsDn(bool exportsDn) { m_exportDn = exportsDn; }
    void setBinaryTest(BinaryTest test) { m_isBinary = std::move(test); }
    void setFinishingNotice(FinishingNotice notice) { m_finishing = std::move(notice); }
    void setStopTest(StopTest test) { m_stopTest = std::move(test); }
    void setCommitGate(CommitGate gate) { m_commitGate = std::move(gate); }

    // discardOutput() drops everything, leaving the export file as it was,
    // and never throws; a stopped export ends with it. finishOutput() runs
    // only when the reading was not stopped; it returns false, having
    // discarded everything, when the export was cancelled before the file
    // was in place.
    virtual void openOutput() = 0;
    virtual void writeEntry(const LdapEntry &entry) = 0;
    virtual bool finishOutput() = 0;
    virtual void discardOutput() = 0;

protected:
    // With the DN column: the record asks for it, or (wizard form) the
    // attribute list names "dn".
    bool exportsDn() const { return m_exportDn; }
    bool isBinary(const LdapAttribute &attribute) const;
    void noticeFinishing(const QString &title, int fromEnd) const;
    bool isStopped() const { return m_stopTest && m_stopTest(); }
    // Runs commit through the gate; true when it ran.
    bool commitUnlessStopped(const std::function<void()> &commit) const;

    // CSV and Excel: the entry's cells in column order in UTF-8 ("dn" first
    // when the DN is exported, then each attribute by its lower-cased name,
    // values joined by "|"), the columns growing as new names appear. Only
    // columns known by now get a cell; a missing one is empty.
    QList<QByteArray> cellsOf(const LdapEntry &entry, const QByteArray &binaryText);
    const QStringList &columns() const { return m_columns; }

private:
    QString m_fileName;
    bool m_exportDn = false;
    BinaryTest m_isBinary;
    FinishingNotice m_finishing;
    StopTest m_stopTest;
    CommitGate m_commitGate;
    qsizetype columnOf(const QString &name);

    QStringList m_columns;
    QHash<QString, qsizetype> m_columnOfName; // by the name as the entries spell it
};
