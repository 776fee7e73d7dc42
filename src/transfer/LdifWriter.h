#pragma once

#include <QByteArrayView>

#include <initializer_list>

#include "ldap/LdapControl.h"
#include "ldap/LdapEntry.h"
#include "ldap/LdapMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>

class QIODevice;

// Writes entries and update requests as LDIF (RFC 2849 records) in UTF-8:
// no "version:" line and no header, records separated by one empty line,
// lines folded at 76 columns, values that are not plainly printable ASCII in
// base64. A stream holds either content records (entries) or change records
// (requests); the first record decides, and writeEntry() always means content.
//
// Output is buffered: finish() hands everything to the device, which the
// writer never closes. A refused record throws std::runtime_error and leaves
// nothing of itself in the output; a failing device throws
// std::ios_base::failure.
class LdifWriter
{
public:
    explicit LdifWriter(QIODevice *out);
    // version must be "1" (std::runtime_error otherwise).
    LdifWriter(QIODevice *out, const QString &version);

    void writeEntry(const LdapEntry &entry, const QList<LdapControl> &controls = {});
    // A search-result entry as a content record, or an add, modify, delete or
    // modify-DN request as a change record.
    void writeMessage(const LdapMessage &message);
    // Each line of the text as a "# " comment line.
    void writeComments(const QString &text);
    // The exception's kind and message as comments.
    void writeError(const std::exception &error);

    QString version() const { return QStringLiteral("1"); }
    // True once change records are being written.
    bool isRequest() const { return m_mode == Mode::Change; }
    void finish();

    // DNs, new RDNs and new superiors are plain when they are LDIF-safe
    // strings; values must also be printable ASCII throughout.
    static bool isPlainValue(const QByteArray &value);
    // One logical line folded at 76 columns, each physical line ended by "\n".
    static QByteArray fold(const QByteArray &line);

private:
    enum class Mode { Unset, Content, Change };

    void appendRecord(const QByteArray &record);
    // The logical line made of parts, folded as one, without joining them first.
    static void appendFolded(QByteArray &out, std::initializer_list<QByteArrayView> parts);
    static void appendDnLike(QByteArray &out, const char *name, const QString &text);
    static void appendValue(QByteArray &out, QByteArrayView name, const QByteArray &value);
    static void appendAttributes(QByteArray &out, const LdapAttributeSet &attributes);
    static void appendControls(QByteArray &out, const QList<LdapControl> &controls);
    void flushBuffer();

    QIODevice *m_out;
    Mode m_mode = Mode::Unset;
    QByteArray m_buffer;
    QByteArray m_record; // kept, with its room, from one record to the next
};
