#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A ".properties" file: key/value lines read and written by the rules of that
// format (ISO 8859-1 text, "=", ":" or white space between key and value, "#"
// and "!" comment lines, backslash escapes and line continuations, \uXXXX).
// Writing escapes whatever the reader would otherwise change, so every value
// written reads back identically.
class PropertiesFile
{
public:
    using Entries = QList<QPair<QString, QString>>;

    // Parses the bytes; a malformed \uXXXX escape fails with a message.
    static bool parse(const QByteArray &data, Entries *entries, QString *error = nullptr);
    // One "key=value" line per entry, each ended by "\n".
    static QByteArray serialize(const Entries &entries);
    static QString escapeKey(const QString &key);
    static QString escapeValue(const QString &value);

    // A missing or unreadable file fails and leaves the entries as they were.
    bool load(const QString &path, QString *error = nullptr);
    // Replaces the file whole, through a temporary file in the same folder.
    bool save(const QString &path, QString *error = nullptr) const;

    bool contains(const QString &key) const;
    QString value(const QString &key, const QString &defaultValue = QString()) const;
    void setValue(const QString &key, const QString &value);
    void remove(const QString &key);
    QStringList keys() const;
    const Entries &entries() const { return m_entries; }

private:
    Entries m_entries; // in file order; a later duplicate key replaces the value in place
};
