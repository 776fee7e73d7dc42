/*
 * Decides whether bytes can stand unencoded in LDIF, testing both ends first and then each byte on
 * its own.
 */
#include "LdifSafety.h"

bool LdifSafety::isSafeString(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return true;
    const char first = bytes.front();
    if (first == ' ' || first == ':' || first == '<' || bytes.back() == ' ')
        return false;
    for (const char byte : bytes) {
        if (byte == '\0' || byte == '\n' || byte == '\r' || uchar(byte) >= 0x80)
            return false;
    }
    return true;
}
