#pragma once

#include <QByteArray>
#include <QString>

// Stateless text operations of the certificate display: hexadecimal forms of
// octets, UTF-8 and UTF-16 tests, HTML escaping and in-place replacement.
class PliskParse
{
public:
    PliskParse() = delete;

    static QString byte2Hex(quint8 octet);
    static QString char2Hex(QChar character);
    static QString bytes2Hex(const QByteArray &octets);
    static QString string2Hex(const QString &text);
    // A blank after every group-th digit; with line > 0 also a line feed
    // after every line-th digit (after the blank when both fall together).
    static QString bytes2HexSplit(const QByteArray &octets, int group, int line = 0);
    static int hexChar2Byte(QChar character);
    static quint8 hex2Byte(QChar high, QChar low);

    static bool isUTF8(const QByteArray &octets);
    static bool isNonAsciiUTF8(const QByteArray &octets);
    static bool isUnicode(const QByteArray &octets);

    static QString toHTML(const QString &text);

    static int replaceChar(QString &buffer, int index, const QString &text);
    static QString &replaceAllBufferChar(QString &buffer, QChar character, const QString &text);
    static int replaceString(QString &buffer, int start, int length, const QString &text);
    // An empty find text leaves the buffer as it is: there is nothing to find.
    static QString &replaceAllBufferString(QString &buffer, const QString &find, const QString &text);
    static QString replaceAllString(QString buffer, const QString &find, const QString &text);
    static int nextCharIn(int start, const QString &text, const QString &set, bool inSet);
};
