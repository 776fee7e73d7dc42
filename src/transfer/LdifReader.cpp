/*
 * Turns the bytes of an LDIF file into LdapMessage objects, one for each successful readMessage().
 * fill() fetches chunks, readPhysicalLine() cuts them into lines, and nextLine() passes these on
 * after any lines waiting in m_replay. readMessage() unfolds a record's lines into fields,
 * normalise() tidies each field and takes the controls out, and buildMessage() makes the message.
 * The constructor reads ahead to settle, once for the whole file, whether records are content or
 * change requests. Error texts quote line numbers, so a replayed line must be counted again just
 * as when it was first read.
 */
#include "transfer/LdifReader.h"

#include "ldap/LdapException.h"

#include <QIODevice>

#include <cstring>
#include <ios>
#include <stdexcept>

namespace {
constexpr qint64 ChunkSize = 64 * 1024;
const QString Prefix = QStringLiteral("LDAP -.ldif_dsml.LDIFReader");

bool startsWithNoCase(const QByteArray &text, const char *prefix)
{
    const qsizetype n = qsizetype(std::strlen(prefix));
    return text.size() >= n && qstrnicmp(text.constData(), prefix, n) == 0;
}

// Drops only the space character, where QByteArray::trimmed() would also take tabs and other white
// space. Text made of spaces alone gives an empty result.
QByteArray trimSpaces(const QByteArray &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.mid(begin, end - begin);
}

QString quoted(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}
} // namespace

LdifReader::LdifReader(QIODevice *in, int version) : m_in(in)
{
    if (version != 1)
        throw std::runtime_error(
            (Prefix + QStringLiteral(":found: ") + QString::number(version) + QStringLiteral(", Should be: 1"))
                .toStdString());

    // Look ahead to the first record's second line. The lines from its "dn"
    // line on are kept and read again, however long they are. A leading
    // "version: 1" (which RFC 2849 asks every file to start with) is read
    // here and goes.
    QByteArray line;
    bool inComment = false;
    // Running out of lines is an error here, for an empty file as much as for one with nothing
    // after its version line.
    auto nextMeaningful = [&] {
        do {
            if (!nextLine(line))
                throw LdapException(LdapResultCode::LocalError,
                                    Prefix + QStringLiteral(": the LDIF file only contains version line."));
        } while (isSkipped(line, inComment));
    };
    nextMeaningful();
    if (startsWithNoCase(line, "version:")) {
        const QByteArray number = trimSpaces(line.mid(8));
        if (number != "1")
            throw LdapException(LdapResultCode::LocalError,
                                Prefix + QStringLiteral(": unsupported LDIF version '") + quoted(number) +
                                    QStringLiteral("' on line ") + QString::number(m_lineNumber) +
                                    QStringLiteral(" of the file, should be 1."));
        nextMeaningful();
    }
    const int dnLine = m_lineNumber;
    QList<QByteArray> firstRecord{line};
    // Folded parts of the dn line and comments are kept but passed over, so the loop stops at the
    // first line that starts a new field. A blank line or the end of the file before that means
    // the record has only its DN.
    for (;;) {
        if (!nextLine(line) || line.isEmpty())
            throw LdapException(LdapResultCode::LocalError,
                                Prefix + QStringLiteral(": the first record only has dn field(line ") +
                                    QString::number(dnLine) + QStringLiteral(" of the file)"));
        firstRecord.append(line);
        if (!line.startsWith(' ') && !line.startsWith('#'))
            break;
    }
    // The second field of the first record decides how buildMessage() treats all records of the
    // file.
    m_isRequest = startsWithNoCase(line, "changetype") || line.startsWith("control");
    m_replay = firstRecord + m_replay;
    m_lineNumber = dnLine - 1;
}

bool LdifReader::isSkipped(const QByteArray &line, bool &inComment)
{
    // A comment may be folded like any line: its continuation lines are
    // part of it.
    if (line.startsWith('#') || (inComment && line.startsWith(' '))) {
        // The caller must keep inComment between calls: after '# note' the line ' more' is
        // skipped, while after 'cn: Bob' the same line continues the value.
        inComment = true;
        return true;
    }
    inComment = false;
    return line.isEmpty();
}

bool LdifReader::fill()
{
    for (;;) {
        m_chunk.resize(ChunkSize);
        const qint64 n = m_in->read(m_chunk.data(), ChunkSize);
        // A failed read must not look like the end of the file, or a partial import would pass for
        // a complete one.
        if (n < 0)
            throw std::ios_base::failure(m_in->errorString().toStdString());
        m_chunk.resize(n);
        m_pos = 0;
        if (n > 0)
            return true;
        // A pipe or socket ends when it closes, not when it is momentarily empty.
        if (!m_in->isSequential() || !m_in->waitForReadyRead(-1))
            return false;
    }
}

// Gathers a line from as many chunks as it spans. False means that no line was left; started tells
// this from a last line without a line end, which is still returned and counted.
bool LdifReader::readPhysicalLine(QByteArray &line)
{
    // LF, CR or CR LF end a line, as in the files of every platform.
    line.clear();
    bool started = false;
    for (;;) {
        if (m_pos == m_chunk.size()) {
            if (m_eof || !fill()) {
                m_eof = true;
                if (started)
                    ++m_lineNumber;
                return started;
            }
        }
        // A CR has already ended the previous line, so an LF right after it belongs to the same
        // line end. The flag outlives both the call and the chunk: with the CR as last byte of one
        // chunk and the LF as first byte of the next, no empty line appears, which would otherwise
        // end the record early.
        if (m_skipLf) {
            m_skipLf = false;
            if (m_chunk[m_pos] == '\n') {
                ++m_pos;
                continue;
            }
        }
        started = true;
        const char *begin = m_chunk.constData() + m_pos;
        const char *end = m_chunk.constData() + m_chunk.size();
        const char *p = static_cast<const char *>(std::memchr(begin, '\n', size_t(end - begin)));
        if (!p)
            p = end;
        // The nearer line end wins: for 'a', CR, 'b', LF the first search finds the LF, this one
        // the CR before it, and the line is 'a'.
        if (const void *cr = std::memchr(begin, '\r', size_t(p - begin)))
            p = static_cast<const char *>(cr);
        line.append(begin, p - begin);
        if (p == end) {
            m_pos = m_chunk.size();
            continue;
        }
        m_skipLf = *p == '\r';
        m_pos = (p - m_chunk.constData()) + 1;
        ++m_lineNumber;
        return true;
    }
}

bool LdifReader::nextLine(QByteArray &line)
{
    if (!m_replay.isEmpty()) {
        line = m_replay.takeFirst();
        ++m_lineNumber;
        return true;
    }
    return readPhysicalLine(line);
}

// Undoes one nextLine(): the line goes to the front of the replay and the count drops, so reading
// it again restores its number.
void LdifReader::pushBack(const QByteArray &line)
{
    m_replay.prepend(line);
    --m_lineNumber;
}

void LdifReader::fail(const QString &text) const
{
    throw LdapException(LdapResultCode::LocalError, Prefix + text);
}

QString LdifReader::onRecordLine() const
{
    return QStringLiteral(" in the record starting on line ") + QString::number(m_recordLine) +
           QStringLiteral(" of the file.");
}

std::optional<LdapMessage> LdifReader::readMessage()
{
    if (m_done)
        return std::nullopt;
    QByteArray line;
    bool inComment = false;
    do {
        if (!nextLine(line)) {
            m_done = true;
            return std::nullopt;
        }
    } while (isSkipped(line, inComment));

    // Set before the first check that can fail, because the error texts for this record quote it.
    m_recordLine = m_lineNumber;
    if (!line.startsWith("dn:"))
        throw LdapException(LdapResultCode::LocalError,
                            QStringLiteral("LDAP -.ldif_dsml.LDIFReacer: Any record should start with 'dn:'(on line ") +
                                QString::number(m_recordLine) + QStringLiteral(" of the file)."));

    m_controls.clear();
    // The lists run in parallel: fieldLines[i] is the line on which fields[i] begins. A control
    // goes into neither.
    QList<QByteArray> fields;
    QList<int> fieldLines;
    QByteArray current = line;
    int currentLine = m_lineNumber;
    // Finishes the field gathered in current. It can run only once the following line has been
    // read, since only that line shows that no continuation comes; on a failure that line is
    // pushed back. At the end of the file there is none, so haveLine is false.
    auto close = [&](bool haveLine) {
        try {
            if (std::optional<QByteArray> field = normalise(current)) {
                fields.append(*field);
                fieldLines.append(currentLine);
            }
        } catch (const LdapException &) {
            // The rest of the record stays unread.
            if (haveLine)
                pushBack(line);
            throw;
        }
    };
    for (;;) {
        if (!nextLine(line)) {
            close(false);
            break;
        }
        if (line.isEmpty()) {
            close(true);
            break;
        }
        // Must come after the test for an empty line, which isSkipped() would pass over although
        // it ends the record, and before the folding test, so that a folded comment is not joined
        // to the value.
        if (isSkipped(line, inComment))
            continue;
        if (line.startsWith(' ')) {
            // Only the first space marks the fold: 'cn: Ab' followed by '  c' gives 'cn: Ab c'.
            // Joining bytes before any decoding keeps a UTF-8 character whole when the fold cuts
            // through it.
            current.append(line.constData() + 1, line.size() - 1);
            continue;
        }
        close(true);
        current = line;
        currentLine = m_lineNumber;
    }
    return buildMessage(fields, fieldLines);
}

std::optional<QByteArray> LdifReader::normalise(QByteArray field)
{
    const qsizetype colon = field.indexOf(':');
    // The '-' of a modify record passes unchanged; buildMessage() decides where a line without a
    // colon is allowed.
    if (colon < 0)
        return field;
    // Trailing spaces belong to a plain value (RFC 2849); the fields read as
    // names, numbers, DNs or base64 drop them where they are read.
    if (colon == 7 && field.startsWith("control")) {
        m_controls.append(parseControl(trimSpaces(field), colon + 1));
        return std::nullopt;
    }
    // The name, its colon and a following ':' or '<' stay, and the spaces after them go: 'cn:
    // Bob' becomes 'cn:Bob' and 'cn:: Qm9i' becomes 'cn::Qm9i'.
    QByteArray out = field.left(colon + 1);
    qsizetype pos = colon + 1;
    if (pos < field.size() && (field[pos] == ':' || field[pos] == '<'))
        out += field[pos++];
    // For 'cn: <b' the result keeps its space, because valueOf() would refuse 'cn:<b' as a URL.
    // valueOf() drops that space again.
    const bool spaceAfterColon = pos == colon + 1 && pos < field.size() && field[pos] == ' ';
    while (pos < field.size() && field[pos] == ' ')
        ++pos;
    // A plain value that begins with '<' keeps one space, so that it is not
    // taken for a URL.
    if (spaceAfterColon && pos < field.size() && field[pos] == '<')
        out += ' ';
    out.append(field.constData() + pos, field.size() - pos);
    return out;
}

// Reads an OID, then optionally true or false, then optionally a value. For 'control: 1.2.3 true::
// YWJj' pos starts at 8, the OID is '1.2.3', critical is set, and the double colon has 'YWJj'
// decoded to 'abc'. The field must come without trailing spaces, since pos == n is the test for
// its end.
LdapControl LdifReader::parseControl(const QByteArray &field, qsizetype pos) const
{
    const qsizetype n = field.size();
    auto skipSpaces = [&] {
        while (pos < n && field[pos] == ' ')
            ++pos;
    };
    skipSpaces();
    const qsizetype oidStart = pos;
    while (pos < n && ((field[pos] >= '0' && field[pos] <= '9') || field[pos] == '.'))
        ++pos;
    if (pos == oidStart)
        fail(QStringLiteral(": Control with no oid") + onRecordLine());
    LdapControl control;
    control.oid = QString::fromLatin1(field.mid(oidStart, pos - oidStart));
    if (pos == n)
        return control;
    skipSpaces();
    if (field.mid(pos, 4) == "true") {
        control.critical = true;
        pos += 4;
    } else if (field.mid(pos, 5) == "false") {
        pos += 5;
    }
    if (pos == n)
        return control;
    if (field[pos] != ':')
        fail(QStringLiteral(": Unexcepted char '") + QString::fromUtf8(field.mid(pos)).left(1) +
             QStringLiteral("'. Expecting to see ':'") + onRecordLine());
    ++pos;
    if (pos == n)
        fail(QStringLiteral(": No control value after ':'") + onRecordLine());
    const char kind = field[pos];
    if (kind == ':' || kind == '<') {
        ++pos;
        if (pos == n)
            fail(QStringLiteral(": No control value after ':") + QLatin1Char(kind) + QStringLiteral("'") +
                 onRecordLine());
    }
    if (kind == '<')
        fail(QStringLiteral(": the value of a control is given by URL (':<'), which is not read,") + onRecordLine());
    skipSpaces();
    const QByteArray rest = field.mid(pos);
    control.value = kind == ':' ? decodeBase64(rest, "control") : rest;
    return control;
}

QByteArray LdifReader::decodeBase64(const QByteArray &text, const QByteArray &name) const
{
    // Without this option Qt skips characters that are not base64, and a damaged value would go to
    // the server in altered form.
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        fail(QStringLiteral(": malformed base64 value for '") + quoted(name) + QStringLiteral("'") + onRecordLine());
    return *decoded;
}

QByteArray LdifReader::valueOf(const QByteArray &field, qsizetype colon) const
{
    const QByteArray name = field.left(colon);
    const char kind = colon + 1 < field.size() ? field[colon + 1] : '\0';
    // 'cn::Qm9i' with colon 2 hands over 'Qm9i' and returns 'Bob'. The result stays bytes, because
    // an attribute value need not be text.
    if (kind == ':')
        return decodeBase64(trimSpaces(field.mid(colon + 2)), name);
    if (kind == '<')
        fail(QStringLiteral(": the value of '") + quoted(name) +
             QStringLiteral("' is given by URL (':<'), which is not read,") + onRecordLine());
    // Only the space kept before a leading '<' is left of the fill.
    qsizetype begin = colon + 1;
    while (begin < field.size() && field[begin] == ' ')
        ++begin;
    return field.mid(begin);
}

// Serves DNs and RDNs: unlike valueOf() it also drops the trailing spaces of a plain value, and it
// returns text decoded from UTF-8.
QString LdifReader::textOf(const QByteArray &field, qsizetype colon) const
{
    const char kind = colon + 1 < field.size() ? field[colon + 1] : '\0';
    if (kind == ':')
        return QString::fromUtf8(decodeBase64(trimSpaces(field.mid(colon + 2)), field.left(colon)));
    return QString::fromUtf8(trimSpaces(field.mid(colon + 1)));
}

LdapAttributeSet LdifReader::attributesFrom(const QList<QByteArray> &fields, qsizetype first) const
{
    LdapAttributeSet attributes;
    for (qsizetype i = first; i < fields.size(); ++i) {
        const QByteArray &field = fields[i];
        const qsizetype colon = field.indexOf(':');
        if (colon < 0)
            continue;
        attributes.addValues(LdapAttribute(QString::fromUtf8(field.left(colon)), valueOf(field, colon)));
    }
    return attributes;
}

void LdifReader::requireColons(const QList<QByteArray> &fields, const QList<int> &lines, qsizetype first) const
{
    for (qsizetype i = first; i < fields.size(); ++i) {
        if (!fields[i].contains(':'))
            fail(QStringLiteral(": no ':' found on line ") + QString::number(lines[i]) + onRecordLine());
    }
}

LdapMessage LdifReader::buildMessage(const QList<QByteArray> &fields, const QList<int> &lines) const
{
    const QString dn = textOf(fields[0], 2);
    // A line without a colon is neither a name nor a value: the record fails
    // rather than going to the server without it. Only a modify record has
    // such lines of its own ("-"), and it checks its lines itself.
    if (!m_isRequest) {
        requireColons(fields, lines, 1);
        return LdapMessage::searchResultEntry(LdapEntry(dn, attributesFrom(fields, 1)));
    }

    const QString recordLine = QString::number(m_recordLine);
    // Controls have already been taken out, so changetype is the second field even when control
    // lines stand before it.
    if (fields.size() < 2 || !startsWithNoCase(fields[1], "changetype"))
        fail(QStringLiteral(": malformed changetype field in record starting on line ") + recordLine +
             QStringLiteral(" of the file)."));
    QByteArray type = fields[1].mid(10);
    if (type.startsWith(':'))
        type.remove(0, 1);
    type = trimSpaces(type);
    const QByteArray lowerType = type.toLower();
    if (lowerType != "modify")
        requireColons(fields, lines, 2);

    if (lowerType == "add")
        return LdapMessage::addRequest(LdapEntry(dn, attributesFrom(fields, 2)), m_controls);
    if (lowerType == "delete")
        return LdapMessage::deleteRequest(dn, m_controls);
    if (lowerType == "modrdn" || lowerType == "moddn") {
        // The fields are taken by position, so newrdn, deleteoldrdn and newsuperior must come in
        // this order. The number passed to textOf() is the index of the colon, which equals the
        // length of the name.
        if (fields.size() < 3 || !startsWithNoCase(fields[2], "newrdn:"))
            fail(QStringLiteral(": malformed newrdn field in record starting on line ") + recordLine +
                 QStringLiteral(" of the file."));
        const QString newRdn = textOf(fields[2], 6);
        if (fields.size() < 4 || !startsWithNoCase(fields[3], "deleteoldrdn:"))
            fail(QStringLiteral(": malformed deleteoldrdn field in record starting on line ") + recordLine +
                 QStringLiteral(" of the file."));
        // normalise() removed the spaces after the colon, so 'deleteoldrdn: 1' arrives as
        // 'deleteoldrdn:1' and the flag is at index 13.
        const QByteArray flag = fields[3].mid(13, 1);
        if (flag != "0" && flag != "1")
            fail(QStringLiteral(": value for deleteoldrdn field should '0' or '1', found '") +
                 QString::fromUtf8(fields[3].mid(13)).left(1) + QStringLiteral("'") + onRecordLine());
        QString newSuperior;
        if (fields.size() > 4) {
            if (!startsWithNoCase(fields[4], "newsuperior:"))
                fail(QStringLiteral(": malformed newsuperior field") + onRecordLine());
            newSuperior = textOf(fields[4], 11);
        }
        return LdapMessage::modifyDnRequest(dn, newRdn, flag == "1", newSuperior, m_controls);
    }
    if (lowerType == "modify") {
        // The "-" after the last group may be missing where the record ends,
        // as much LDIF is written (the OpenLDAP tools read it so).
        QList<LdapModification> modifications;
        // Each turn takes one group and leaves i at the next. With 'replace:cn', 'cn:Bob' and '-'
        // as fields 2 to 4, the inner loop stores 'Bob' and halts at 4, and i moves on to 5. Where
        // the last '-' is missing, i ends one past the size, which the loop condition allows for.
        for (qsizetype i = 2; i < fields.size();) {
            const QByteArray &head = fields[i++];
            const qsizetype colon = head.indexOf(':');
            if (colon < 0)
                fail(QStringLiteral(": malformed opName:attrName field") + onRecordLine());
            const QByteArray op = head.left(colon);
            const QByteArray attribute = trimSpaces(head.mid(colon + 1));
            QList<QByteArray> values;
            for (; i < fields.size() && fields[i] != "-"; ++i) {
                const QByteArray &field = fields[i];
                const qsizetype c = field.indexOf(':');
                if (c < 0)
                    fail(QStringLiteral(" : no ':' found in attrName:attrValue field") + onRecordLine());
                // This also catches a '-' missing between groups: in 'replace:cn', 'cn:Bob',
                // 'add:sn' the third line has the name 'add' instead of 'cn', and the record fails
                // rather than mixing two changes.
                if (field.left(c).compare(attribute, Qt::CaseInsensitive) != 0)
                    fail(QStringLiteral(" : found attribute name '") + quoted(field.left(c)) +
                         QStringLiteral("', should be '") + quoted(attribute) +
                         QStringLiteral("' in attrName:attrValue field") + onRecordLine());
                values.append(valueOf(field, c));
            }
            ++i; // the "-", where there is one
            // Needs no initial value: fail() throws, so the code after the chain runs only when
            // one of the three operations was set.
            LdapModification::Operation operation;
            const QByteArray lowerOp = op.toLower();
            if (lowerOp == "add")
                operation = LdapModification::Add;
            else if (lowerOp == "delete")
                operation = LdapModification::Delete;
            else if (lowerOp == "replace")
                operation = LdapModification::Replace;
            else
                fail(QStringLiteral(" : Not supported modify  request (") + quoted(op) +
                     QStringLiteral(") specified in record starting on line ") + recordLine +
                     QStringLiteral(" of the file."));
            // In LDAP a delete or a replace without values removes the whole attribute, so only an
            // add must have one.
            if (values.isEmpty() && operation == LdapModification::Add)
                fail(QStringLiteral(": For '") + quoted(op) + QStringLiteral("', no value specified for atribute '") +
                     quoted(attribute) + QStringLiteral("'") + onRecordLine());
            modifications.append(LdapModification(operation, LdapAttribute(QString::fromUtf8(attribute), values)));
        }
        return LdapMessage::modifyRequest(dn, modifications, m_controls);
    }
    // Reached only by a type that no branch above took; fail() throws, so no message has to be
    // returned.
    fail(QStringLiteral(": unsupported request type '") + quoted(type) +
         QStringLiteral("' specified in changetype filed of the record starting on line ") + recordLine +
         QStringLiteral(" of the file."));
}
