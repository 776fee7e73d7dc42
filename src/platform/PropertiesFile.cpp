/*
 * Reads and writes key=value text in the format of Java properties files, keeping the entries in a
 * list so that their order survives. Parsing joins physical lines into logical ones, splits each
 * at the first unescaped separator and only then resolves the escapes. Serializing escapes
 * whatever parsing would treat specially, so entries come back unchanged; comments and blank lines
 * are not kept. Loading and saving wrap these two around a file and report failure through the
 * return value and an optional error string.
 */
#include "platform/PropertiesFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f';
}

// Natural lines joined into logical lines: comments and blank lines dropped,
// a line ending in an odd number of backslashes continued on the next one
// with that one's leading white space skipped.
QList<QByteArray> logicalLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    QByteArray current;
    bool continuing = false;
    qsizetype i = 0;
    const qsizetype n = data.size();
    while (i < n) {
        qsizetype end = i;
        while (end < n && data[end] != '\n' && data[end] != '\r')
            ++end;
        QByteArray natural = data.mid(i, end - i);
        i = end;
        // CR, LF and CR LF each end one line; taking the pair together avoids an extra empty line,
        // which would end a continuation too early.
        if (i < n && data[i] == '\r') {
            ++i;
            if (i < n && data[i] == '\n')
                ++i;
        } else if (i < n && data[i] == '\n') {
            ++i;
        }
        qsizetype start = 0;
        while (start < natural.size() && isBlank(natural[start]))
            ++start;
        natural = natural.mid(start);
        // Within a continuation a line that is empty or starts with # or ! is data: "a=1\"
        // followed by "#2" gives "a=1#2".
        if (!continuing) {
            if (natural.isEmpty() || natural[0] == '#' || natural[0] == '!')
                continue;
        }
        qsizetype backslashes = 0;
        while (backslashes < natural.size() && natural[natural.size() - 1 - backslashes] == '\\')
            ++backslashes;
        // Backslashes pair up as escaped ones, so only an odd one is left to continue the line.
        // Two at the end close it; of three, the last is removed and the pair stays for unescape.
        if (backslashes % 2 == 1) {
            current += natural.left(natural.size() - 1);
            continuing = true;
            continue;
        }
        current += natural;
        lines << current;
        current.clear();
        continuing = false;
    }
    // The data ended right after a continuation, so what was gathered so far is still a line.
    if (continuing)
        lines << current;
    return lines;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool unescape(const QByteArray &raw, QString *out, QString *error)
{
    const QString text = QString::fromLatin1(raw);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // A single backslash at the very end has nothing to escape and is dropped.
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            if (c != QLatin1Char('\\'))
                result += c;
            continue;
        }
        c = text[++i];
        switch (c.unicode()) {
        case 't': result += QLatin1Char('\t'); break;
        case 'n': result += QLatin1Char('\n'); break;
        case 'r': result += QLatin1Char('\r'); break;
        case 'f': result += QLatin1Char('\f'); break;
        case 'u': {
            ushort code = 0;
            bool ok = i + 4 < text.size();
            for (qsizetype k = i + 1; ok && k <= i + 4; ++k) {
                const int digit = hexDigit(text[k]);
                ok = digit >= 0;
                code = ushort(code * 16 + digit);
            }
            if (!ok) {
                if (error)
                    *error = QStringLiteral("Malformed \\uxxxx encoding.");
                return false;
            }
            result += QChar(code);
            i += 4;
            break;
        }
        // Any other escaped character stands for itself: "\=" gives "=" and "\q" gives "q".
        default: result += c; break;
        }
    }
    *out = result;
    return true;
}

QString escape(const QString &text, bool isKey)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case ' ':
            // In a key every space would end the key. In a value only the first character needs
            // it, because parse skips blanks after the separator but stops at a backslash.
            if (isKey || i == 0)
                out += QLatin1Char('\\');
            out += c;
            break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        case '\\': case '=': case ':': case '#': case '!':
            out += QLatin1Char('\\');
            out += c;
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                out += QStringLiteral("\\u") + QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
            else
                out += c;
        }
    }
    return out;
}

} // namespace

bool PropertiesFile::parse(const QByteArray &data, Entries *entries, QString *error)
{
    Entries parsed;
    for (const QByteArray &line : logicalLines(data)) {
        qsizetype keyEnd = 0;
        bool escaped = false;
        while (keyEnd < line.size()) {
            const char c = line[keyEnd];
            // The character after a backslash is never a separator, so "a\:b=c" has the key "a:b"
            // and the value "c".
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '=' || c == ':' || isBlank(c)) {
                break;
            }
            ++keyEnd;
        }
        qsizetype valueStart = keyEnd;
        while (valueStart < line.size() && isBlank(line[valueStart]))
            ++valueStart;
        // At most one separator is consumed: "a = b" gives "b", "a==b" gives "=b", and "a b" needs
        // none. A line with only a key has an empty value.
        if (valueStart < line.size() && (line[valueStart] == '=' || line[valueStart] == ':')) {
            ++valueStart;
            while (valueStart < line.size() && isBlank(line[valueStart]))
                ++valueStart;
        }
        QString key;
        QString value;
        // Unescaping must follow the split, or an escaped = or : would be taken for the separator.
        if (!unescape(line.left(keyEnd), &key, error) || !unescape(line.mid(valueStart), &value, error))
            return false;
        bool replaced = false;
        // A repeated key keeps its first position and takes the last value.
        for (auto &entry : parsed) {
            if (entry.first == key) {
                entry.second = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            parsed.append({key, value});
    }
    *entries = parsed;
    return true;
}

QString PropertiesFile::escapeKey(const QString &key)
{
    return escape(key, true);
}

QString PropertiesFile::escapeValue(const QString &value)
{
    return escape(value, false);
}

QByteArray PropertiesFile::serialize(const Entries &entries)
{
    QByteArray out;
    // escape leaves only ASCII, so toLatin1 loses nothing.
    for (const auto &entry : entries)
        out += (escapeKey(entry.first) + QLatin1Char('=') + escapeValue(entry.second) + QLatin1Char('\n')).toLatin1();
    return out;
}

bool PropertiesFile::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // parse fills the list only when every line is valid, so a malformed file leaves the current
    // entries as they were.
    return parse(file.readAll(), &m_entries, error);
}

bool PropertiesFile::save(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray data = serialize(m_entries);
    // The target file is replaced only by commit(); after a failed write the temporary file is
    // discarded with the object.
    if (file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool PropertiesFile::contains(const QString &key) const
{
    for (const auto &entry : m_entries)
        if (entry.first == key)
            return true;
    return false;
}

QString PropertiesFile::value(const QString &key, const QString &defaultValue) const
{
    for (const auto &entry : m_entries)
        if (entry.first == key)
            return entry.second;
    return defaultValue;
}

// A known key keeps its place and a new one goes to the end, so saving does not reorder the file
// and keys stay unique.
void PropertiesFile::setValue(const QString &key, const QString &value)
{
    for (auto &entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

void PropertiesFile::remove(const QString &key)
{
    m_entries.removeIf([&](const auto &entry) { return entry.first == key; });
}

QStringList PropertiesFile::keys() const
{
    QStringList names;
    for (const auto &entry : m_entries)
        names << entry.first;
    return names;
}
