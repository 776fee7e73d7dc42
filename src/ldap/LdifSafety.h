#pragma once

#include <QByteArrayView>

// The LDIF "safe string" rule (RFC 2849): text that may follow "attr: " as
// it is. Anything else is written base64-encoded after "attr:: ".
class LdifSafety
{
public:
    // Safe when empty, or when no byte is NUL, LF, CR or 0x80 and above, the
    // first byte is not a space, ":" or "<", and the last is not a space
    // (readers trim it).
    static bool isSafeString(QByteArrayView bytes);
};
