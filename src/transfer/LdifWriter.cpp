/*
 * Turns directory entries and update requests into LDIF text and hands it to a device in large
 * pieces. A record is built whole in m_record, dn line first, and joined to m_buffer only when it
 * is complete, so an error half way leaves no part of it behind. The append helpers choose between
 * plain and base64 form and send their lines through appendFolded(), which wraps them. Comments
 * skip m_record and go straight to m_buffer. Since the device sees nothing until the buffer
 * reaches FlushThreshold or finish() runs, the caller must end with finish().
 */
#include "transfer/LdifWriter.h"

#include "ldap/LdapException.h"
#include "ldap/LdifSafety.h"

#include <QIODevice>
#include <QVarLengthArray>

#include <cstring>
#include <ios>
#include <stdexcept>

namespace {
// Counted in bytes without the line end; the space that opens a continuation line counts too.
constexpr int LineWidth = 76;
// Enough to keep the device calls few without holding a large export.
constexpr int FlushThreshold = 64 * 1024;
const char LineEnd = '\n';
} // namespace

LdifWriter::LdifWriter(QIODevice *out) : m_out(out) {}

LdifWriter::LdifWriter(QIODevice *out, const QString &version) : m_out(out)
{
    if (version != QLatin1String("1"))
        throw std::runtime_error(
            QStringLiteral("LDAP -.ldif_dsml.LDIFWriter: LDIF version:found: %1, Should be: 1").arg(version).toStdString());
}

bool LdifWriter::isPlainValue(const QByteArray &value)
{
    // Printable ASCII throughout leaves of a safe string's rules only its
    // first and last characters; one pass over the value.
    if (value.isEmpty())
        return true;
    // After the name's colon a reader would take a leading space for padding, a second colon for
    // base64 and "<" for a URL, and a trailing space is easily lost.
    const char first = value.front();
    if (first == ' ' || first == ':' || first == '<' || value.back() == ' ')
        return false;
    for (char c : value) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, the second catches them.
        if (c < 32 || c > 126)
            return false;
    }
    return true;
}

// The parts must not point into out, because growing it may move its bytes.
void LdifWriter::appendFolded(QByteArray &out, std::initializer_list<QByteArrayView> parts)
{
    qsizetype total = 0;
    for (QByteArrayView part : parts)
        total += part.size();
    // Most lines need no folding: the parts are copied in one go.
    if (total > 0 && total <= LineWidth) {
        const qsizetype at = out.size();
        out.resize(at + total + 1);
        char *to = out.data() + at;
        for (QByteArrayView part : parts) {
            if (part.isEmpty())
                continue; // (an empty view may have no data pointer at all)
            std::memcpy(to, part.data(), size_t(part.size()));
            to += part.size();
        }
        *to = LineEnd;
        return;
    }
    // A line of 200 bytes comes out as 76 bytes, then 75 and 49, the last two each behind a space.
    qsizetype room = LineWidth;
    bool empty = true;
    for (QByteArrayView part : parts) {
        while (!part.isEmpty()) {
            // The line is broken only when another byte is waiting, so a line that exactly fills
            // its width gets no empty continuation.
            if (room == 0) {
                out.append(LineEnd).append(' ');
                room = LineWidth - 1;
            }
            const qsizetype n = qMin(room, part.size());
            out.append(part.first(n));
            part = part.sliced(n);
            room -= n;
            empty = false;
        }
    }
    // Without any bytes not even a line end is written, since an empty line would end the record.
    if (!empty)
        out.append(LineEnd);
}

QByteArray LdifWriter::fold(const QByteArray &line)
{
    QByteArray out;
    appendFolded(out, {line});
    return out;
}

void LdifWriter::appendDnLike(QByteArray &out, const char *name, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The base64 text is a temporary that the callee sees through a view; it lives until the
    // call's statement ends, and appendFolded() copies it before that.
    if (LdifSafety::isSafeString(bytes))
        appendFolded(out, {name, ": ", bytes});
    else
        appendFolded(out, {name, ":: ", bytes.toBase64()});
}

void LdifWriter::appendValue(QByteArray &out, QByteArrayView name, const QByteArray &value)
{
    if (isPlainValue(value))
        appendFolded(out, {name, ": ", value});
    else
        appendFolded(out, {name, ":: ", value.toBase64()});
}

// Writes one line for each value with the name repeated; an attribute without values leaves no
// trace.
void LdifWriter::appendAttributes(QByteArray &out, const LdapAttributeSet &attributes)
{
    for (const LdapAttribute &attribute : attributes) {
        // Names are nearly always ASCII, converted on the stack.
        const QString &text = attribute.name();
        QVarLengthArray<char, 64> ascii;
        QByteArray utf8;
        for (QChar c : text) {
            // One character beyond ASCII makes the partly filled stack copy useless, so the whole
            // name is converted instead.
            if (c.unicode() >= 0x80) {
                utf8 = text.toUtf8();
                break;
            }
            ascii.append(char(c.unicode()));
        }
        // A null utf8 means that the loop ran through; a converted name holds at least the
        // character that stopped the loop and so is not null.
        const QByteArrayView name = utf8.isNull() ? QByteArrayView(ascii.data(), ascii.size()) : QByteArrayView(utf8);
        for (const QByteArray &value : attribute.values())
            appendValue(out, name, value);
    }
}

void LdifWriter::appendControls(QByteArray &out, const QList<LdapControl> &controls)
{
    for (const LdapControl &control : controls) {
        // A critical control 1.2.3 with the value "ab" gives "control: 1.2.3 true:: YWI="; the
        // value goes out in base64 even when it is printable.
        QByteArray line = "control: " + control.oid.toUtf8() + (control.critical ? " true" : " false");
        if (!control.value.isEmpty())
            line += ":: " + control.value.toBase64();
        appendFolded(out, {line});
    }
}

void LdifWriter::writeEntry(const LdapEntry &entry, const QList<LdapControl> &)
{
    // Controls belong to requests; a content record has no place for them.
    m_mode = Mode::Content;
    QByteArray &record = m_record;
    // resize(0) empties the array but keeps its memory, which clear() would give up.
    record.resize(0);
    appendDnLike(record, "dn", entry.dn());
    appendAttributes(record, entry.attributes());
    appendRecord(record);
}

void LdifWriter::writeMessage(const LdapMessage &message)
{
    // The kind is settled before any member changes, so a refused message leaves the mode and both
    // buffers as they were.
    Mode kind;
    switch (message.type()) {
    case LdapMessage::SearchResultEntry:
        kind = Mode::Content;
        break;
    case LdapMessage::AddRequest:
    case LdapMessage::ModifyRequest:
    case LdapMessage::DeleteRequest:
    case LdapMessage::ModifyDnRequest:
        kind = Mode::Change;
        break;
    default:
        throw std::runtime_error(("Unsupported request type: " + message.toString()).toStdString());
    }
    if (m_mode == Mode::Unset)
        m_mode = kind;
    if (kind == Mode::Content && m_mode == Mode::Change)
        throw std::runtime_error("Attempting to write content  in a request stream");
    if (kind == Mode::Change && m_mode == Mode::Content)
        throw std::runtime_error("Attempting to write request  in a content stream");

    QByteArray &record = m_record;
    record.resize(0);
    appendDnLike(record, "dn", message.dn());
    if (kind == Mode::Content) {
        appendAttributes(record, message.entry().attributes());
        appendRecord(record);
        return;
    }
    // LDIF places controls between the dn line and the changetype line.
    appendControls(record, message.controls());
    switch (message.type()) {
    case LdapMessage::AddRequest:
        appendFolded(record, {"changetype: add"});
        appendAttributes(record, message.entry().attributes());
        break;
    case LdapMessage::ModifyRequest:
        appendFolded(record, {"changetype: modify"});
        // Each modification is an operation line, its values and a closing "-". A delete without
        // values is just the first and last of these, which in LDIF removes the whole attribute.
        for (const LdapModification &mod : message.modifications()) {
            const QByteArray name = mod.attribute().name().toUtf8();
            switch (mod.operation()) {
            case LdapModification::Add:
                appendFolded(record, {"add: ", name});
                break;
            case LdapModification::Delete:
                appendFolded(record, {"delete: ", name});
                break;
            case LdapModification::Replace:
                appendFolded(record, {"replace: ", name});
                break;
            }
            for (const QByteArray &value : mod.attribute().values())
                appendValue(record, name, value);
            appendFolded(record, {"-"});
        }
        break;
    case LdapMessage::DeleteRequest:
        appendFolded(record, {"changetype: delete"});
        break;
    case LdapMessage::ModifyDnRequest:
        appendFolded(record, {"changetype: moddn"});
        appendDnLike(record, "newrdn", message.newRdn());
        // LDIF lets a value follow its colon without a space.
        appendFolded(record, {message.deleteOldRdn() ? "deleteoldrdn:1" : "deleteoldrdn:0"});
        if (!message.newSuperior().isEmpty())
            appendDnLike(record, "newsuperior", message.newSuperior());
        break;
    default:
        break;
    }
    appendRecord(record);
}

void LdifWriter::writeComments(const QString &text)
{
    // Split as a line reader would: LF, CR or CR LF end a line, and a final
    // line end opens no further line.
    QByteArray out;
    const QByteArray bytes = text.toUtf8();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        // Comment lines are not folded, however long they are.
        out += "# " + bytes.mid(start, end - start) + LineEnd;
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            ++end;
        // The text "ab", CR LF, CR LF, "c" gives "# ab", "# " and "# c": the LF of a pair is
        // stepped over, so it opens no line of its own.
        start = end + 1;
    }
    // No empty line is added, so the comments stand directly before whatever is written next.
    m_buffer += out;
    if (m_buffer.size() >= FlushThreshold)
        flushBuffer();
}

void LdifWriter::writeError(const std::exception &error)
{
    // The tests run in order and the first match names the kind, so a type that fits both casts is
    // reported as a referral.
    if (const auto *referral = dynamic_cast<const LdapReferralException *>(&error))
        writeComments(QStringLiteral("LdapReferralException: ") + referral->description());
    else if (const auto *ldap = dynamic_cast<const LdapException *>(&error))
        writeComments(QStringLiteral("LdapException: ") + ldap->description());
    else
        writeComments(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
}

void LdifWriter::appendRecord(const QByteArray &record)
{
    m_buffer += record;
    // The record already ends its last line, so this second line end makes the empty line that
    // separates it from the next.
    m_buffer += LineEnd;
    if (m_buffer.size() >= FlushThreshold)
        flushBuffer();
}

void LdifWriter::flushBuffer()
{
    if (m_buffer.isEmpty())
        return;
    // The buffer keeps its room for the next records; on a failure its
    // contents are dropped as before.
    const qint64 written = m_out->write(m_buffer);
    // A short write counts as a failure just like the -1 of a device error.
    const bool whole = written == m_buffer.size();
    // Emptied before the throw, so that a later finish() does not send the same bytes twice.
    m_buffer.resize(0);
    if (!whole)
        throw std::ios_base::failure(m_out->errorString().toStdString());
}

void LdifWriter::finish()
{
    flushBuffer();
}
