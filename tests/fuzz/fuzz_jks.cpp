// Keystore files from disk are outside input: whatever the bytes, reading
// them ends in a KeystoreException or a keystore, never in a crash, an
// unbounded allocation or a read past the end.
#include "platform/JksFormat.h"
#include "platform/Keystore.h"

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>

namespace {

const QString password = QStringLiteral("changeit");

// The input with a valid integrity check appended, so the fuzzer also
// reaches the entries and their key protection behind the check.
QByteArray withIntegrityCheck(const QByteArray &body)
{
    QByteArray salted;
    for (QChar c : password) {
        salted.append(char(c.unicode() >> 8));
        salted.append(char(c.unicode() & 0xff));
    }
    salted += "Mighty Aphrodite" + body;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(salted.constData(), size_t(salted.size()), digest, &len, EVP_sha1(), nullptr);
    return body + QByteArray(reinterpret_cast<const char *>(digest), int(len));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &type : {Keystore::jksType, Keystore::gkrType}) {
        try {
            Keystore ks(type);
            ks.loadFromData(input, password);
        } catch (const KeystoreException &) {
        }
    }
    try {
        // Drop what looks like the stored check and put a valid one in its place.
        const QByteArray body = input.size() > 20 ? input.left(input.size() - 20) : input;
        Keystore ks(Keystore::jksType);
        ks.loadFromData(withIntegrityCheck(body), password);
        for (const QString &alias : ks.aliases()) {
            if (ks.isKeyEntry(alias)) {
                try {
                    ks.privateKey(alias, password);
                } catch (const KeystoreException &) {
                }
            }
        }
        // What was read writes back and reads again to the same entries.
        Keystore again(Keystore::jksType);
        again.loadFromData(ks.toData(password), password);
        if (again.aliases() != ks.aliases())
            __builtin_trap();
    } catch (const KeystoreException &) {
    }
    return 0;
}
