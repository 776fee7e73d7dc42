#pragma once

#include "ldap/LdapMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QIODevice;

// Reads LDIF record by record from a byte stream: entries from a content
// file, add, delete, modify-DN and modify requests from a change file. The
// first record decides which the file is. A file may start with
// "version: 1" or not (the program's own export writes none). Only the
// current record is held in memory, whatever the size of the input.
//
// Text is UTF-8. A malformed record throws LdapException with code 82 (Local
// Error) whose message names the line of the record's "dn" line; the next
// readMessage() goes on after what was consumed. A value given by URL (":<")
// is never fetched: its record fails. A failing device throws
// std::ios_base::failure. The caller owns and closes the device.
class LdifReader
{
public:
    // Reads ahead to tell a content file from a change file; version must be
    // 1 (std::runtime_error otherwise).
    explicit LdifReader(QIODevice *in, int version = 1);

    QString version() const { return QStringLiteral("1"); }
    // True for a change file.
    bool isRequest() const { return m_isRequest; }
    // The next record, or nothing at the end of the input (and ever after).
    std::optional<LdapMessage> readMessage();

private:
    bool nextLine(QByteArray &line);
    // An empty line, a comment line or a comment's continuation; inComment
    // carries whether the line before was part of a comment.
    static bool isSkipped(const QByteArray &line, bool &inComment);
    bool readPhysicalLine(QByteArray &line);
    bool fill();
    void pushBack(const QByteArray &line);

    // Turns a gathered field into its normal form; control lines go to
    // m_controls and give nothing.
    std::optional<QByteArray> normalise(QByteArray field);
    LdapControl parseControl(const QByteArray &field, qsizetype pos) const;
    // lines: the line each field starts on.
    LdapMessage buildMessage(const QList<QByteArray> &fields, const QList<int> &lines) const;
    void requireColons(const QList<QByteArray> &fields, const QList<int> &lines, qsizetype first) const;
    LdapAttributeSet attributesFrom(const QList<QByteArray> &fields, qsizetype first) const;
    QByteArray valueOf(const QByteArray &field, qsizetype colon) const;
    QString textOf(const QByteArray &field, qsizetype colon) const;
    QByteArray decodeBase64(const QByteArray &text, const QByteArray &name) const;

    [[noreturn]] void fail(const QString &text) const;
    QString onRecordLine() const;

    QIODevice *m_in;
    bool m_isRequest = false;
    bool m_done = false;

    QByteArray m_chunk;
    qsizetype m_pos = 0;
    bool m_skipLf = false;
    bool m_eof = false;
    // Lines read ahead (the first record during the look-ahead, a line given
    // back after an error), served before the device.
    QList<QByteArray> m_replay;

    int m_lineNumber = 0;
    int m_recordLine = 0;
    QList<LdapControl> m_controls;
};
