#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// The traditional DES-based crypt(3) of Unix systems, as userPassword values
// of the "CRYPT" scheme store it: a two-character salt followed by eleven
// characters encoding 25 DES encryptions of a zero block keyed by the first
// eight password characters. Pure computation over tables built once, so it
// runs on any thread.
class UnixCrypt
{
public:
    // The 13-character result: the two salt characters, then the encoded
    // block. A null password or salt gives "*", which matches no result.
    static QString crypt(const QString &password, const QString &salt);

    // Developer entry: with exactly a password and a salt, writes
    // "Crypt=" and their crypt to err and returns 0; otherwise writes nothing
    // and returns 1 (the process status).
    static int runFromCommandLine(const QStringList &arguments, QTextStream &err);

    // The 64 characters that encode 6-bit groups, "." first.
    static const char *alphabet();
};
