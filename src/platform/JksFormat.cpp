/*
 * Converts between keystore bytes and a list of entries, and separately wraps and unwraps single
 * private keys. Decoding walks the entries with a bounds-checked cursor and compares the digest at
 * the end; encoding appends the same fields in the same order and then the digest over them. The
 * file password only drives that digest. Private keys pass through both directions still
 * protected, and need protectKey or recoverKey with the key password, which share one key stream
 * and one checksum.
 */
#include "platform/JksFormat.h"

#include "platform/OpenSslDer.h"

#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <QtEndian>

#include <memory>

namespace {

constexpr quint32 jksMagic = 0xFEEDFEEDu;
constexpr int digestLength = 20; // SHA-1
constexpr int saltLength = 20;
constexpr quint32 privateKeyTag = 1;
constexpr quint32 trustedCertificateTag = 2;
// protectKey writes this identifier into the wrapper and recoverKey refuses a wrapper with another
// one, so both must use the same text.
const char keyProtectorOid[] = "1.3.6.1.4.1.42.2.17.1.1";

[[noreturn]] void corrupt(const QString &why)
{
    throw KeystoreException(KeystoreException::Corrupt, QStringLiteral("Invalid keystore format: ") + why);
}

// The JDK feeds a password to its digests as the UTF-16 code units, high byte first.
QByteArray passwordBytes(const QString &password)
{
    // Two bytes per code unit and no terminator: "A" becomes 00 41.
    QByteArray bytes;
    bytes.reserve(password.size() * 2);
    for (QChar c : password) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xff));
    }
    return bytes;
}

// Owns one digest context. result() finalises it, so an object serves for a single digest and
// callers create a new one for the next.
class Sha1
{
public:
    Sha1() : m_ctx(EVP_MD_CTX_new())
    {
        if (!m_ctx || EVP_DigestInit_ex(m_ctx.get(), EVP_sha1(), nullptr) != 1)
            throw KeystoreException(KeystoreException::Unsupported, QStringLiteral("SHA-1 is not available"));
    }
    void add(const char *data, qsizetype size) { EVP_DigestUpdate(m_ctx.get(), data, size_t(size)); }
    void add(const QByteArray &data) { add(data.constData(), data.size()); }
    QByteArray result()
    {
        QByteArray out(digestLength, Qt::Uninitialized);
        unsigned int len = 0;
        EVP_DigestFinal_ex(m_ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len);
        return out;
    }

private:
    struct Free { void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); } };
    std::unique_ptr<EVP_MD_CTX, Free> m_ctx;
};

// The order of the three parts is fixed by the format. decode and encode both pass the bytes from
// the magic up to the end of the last entry, so the two results can be compared.
QByteArray integrityDigest(const QString &password, const char *data, qsizetype size)
{
    Sha1 sha;
    sha.add(passwordBytes(password));
    sha.add(QByteArrayLiteral("Mighty Aphrodite"));
    sha.add(data, size);
    return sha.result();
}

// Reads the big-endian fields of the file; every read is checked against
// what is left, and a length is only trusted once the bytes are there.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}

    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }

    quint32 u32()
    {
        need(4, "truncated");
        const quint32 v = qFromBigEndian<quint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    qint64 i64()
    {
        need(8, "truncated");
        const qint64 v = qFromBigEndian<qint64>(m_data.constData() + m_pos);
        m_pos += 8;
        return v;
    }
    QByteArray bytes(quint32 length)
    {
        // The check has to come first: mid() would quietly return fewer bytes, and the position
        // would then move past the end.
        need(length, "length beyond the end of the file");
        QByteArray out = m_data.mid(m_pos, qsizetype(length));
        m_pos += qsizetype(length);
        return out;
    }
    // DataInput.readUTF: a 16-bit byte count, then modified UTF-8.
    QString utf()
    {
        need(2, "truncated");
        const quint16 length = qFromBigEndian<quint16>(m_data.constData() + m_pos);
        m_pos += 2;
        need(length, "text beyond the end of the file");
        const auto *p = reinterpret_cast<const unsigned char *>(m_data.constData() + m_pos);
        const unsigned char *end = p + length;
        m_pos += length;
        QString out;
        // Each character takes at least one byte, so the byte count, at most 65535, is an upper
        // bound for the characters.
        out.reserve(length);
        while (p < end) {
            const unsigned c = *p++;
            if (c < 0x80) {
                out.append(QChar(char16_t(c)));
            } else if ((c & 0xE0) == 0xC0) {
                // The bound is the end of this text, not of the file, so a sequence cut short
                // cannot borrow bytes from the next field. C3 A9 gives (3 << 6) | 0x29, which is
                // 0xE9.
                if (p >= end || (*p & 0xC0) != 0x80)
                    corrupt(QStringLiteral("malformed text"));
                out.append(QChar(char16_t(((c & 0x1F) << 6) | (*p++ & 0x3F))));
            } else if ((c & 0xF0) == 0xE0) {
                if (end - p < 2 || (p[0] & 0xC0) != 0x80 || (p[1] & 0xC0) != 0x80)
                    corrupt(QStringLiteral("malformed text"));
                out.append(QChar(char16_t(((c & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F))));
                p += 2;
            } else {
                // Reached by a stray continuation byte and by lead bytes from F0 up. Modified
                // UTF-8 has no four-byte form; it stores the two surrogates as three bytes each.
                corrupt(QStringLiteral("malformed text"));
            }
        }
        return out;
    }

private:
    void need(quint64 n, const char *why)
    {
        // Compares with what is left instead of adding n to the position, so a huge length cannot
        // overflow the sum. The position only advances after this check, which keeps remaining()
        // from going negative.
        if (n > quint64(remaining()))
            corrupt(QString::fromLatin1(why));
    }

    // A reference, not a copy: the array given to the constructor must outlive the Reader.
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

class Writer
{
public:
    void u32(quint32 v)
    {
        char b[4];
        qToBigEndian(v, b);
        m_out.append(b, 4);
    }
    void i64(qint64 v)
    {
        char b[8];
        qToBigEndian(v, b);
        m_out.append(b, 8);
    }
    void bytes(const QByteArray &b)
    {
        u32(quint32(b.size()));
        m_out.append(b);
    }
    // DataOutput.writeUTF: NUL and code units above 0x7F in two or three
    // bytes, at most 65535 bytes in all.
    void utf(const QString &s)
    {
        // Encoded into a buffer of its own because the byte count goes out before the text and is
        // not known until the end.
        QByteArray enc;
        for (QChar qc : s) {
            const char16_t c = qc.unicode();
            if (c >= 1 && c <= 0x7F) {
                enc.append(char(c));
            } else if (c <= 0x7FF) {
                enc.append(char(0xC0 | (c >> 6)));
                enc.append(char(0x80 | (c & 0x3F)));
            } else {
                enc.append(char(0xE0 | (c >> 12)));
                enc.append(char(0x80 | ((c >> 6) & 0x3F)));
                enc.append(char(0x80 | (c & 0x3F)));
            }
        }
        // The limit applies to encoded bytes: 21845 three-byte characters give exactly 65535 and
        // fit, one more does not.
        if (enc.size() > 0xFFFF)
            throw KeystoreException(KeystoreException::InvalidEntry, QStringLiteral("alias too long"));
        char b[2];
        qToBigEndian(quint16(enc.size()), b);
        m_out.append(b, 2);
        m_out.append(enc);
    }
    QByteArray &data() { return m_out; }

private:
    QByteArray m_out;
};

QByteArray readCertificate(Reader &in, quint32 version)
{
    // Only version 2 puts a type name before each certificate; in version 1 the length follows at
    // once.
    if (version == 2) {
        const QString certType = in.utf();
        if (certType != QLatin1String("X.509"))
            throw KeystoreException(KeystoreException::Unsupported,
                                    QStringLiteral("Unsupported certificate type: ") + certType);
    }
    QByteArray der = in.bytes(in.u32());
    if (!OpenSslDer::isCertificate(der))
        corrupt(QStringLiteral("malformed certificate"));
    return der;
}

// The JKS key protector's XOR stream: digest_0 = salt, digest_i =
// SHA1(password || digest_{i-1}), concatenated and cut to the key length.
QByteArray keyStream(const QByteArray &password, const QByteArray &salt, qsizetype length)
{
    QByteArray stream;
    stream.reserve(length + digestLength);
    // The salt only seeds the chain and is not part of the output; the first 20 bytes are already
    // the digest of password and salt.
    QByteArray digest = salt;
    // For a 50-byte key three rounds give 60 bytes, which are then cut to 50. The extra
    // digestLength reserved above covers this overshoot. A length of zero runs no round.
    while (stream.size() < length) {
        Sha1 sha;
        sha.add(password);
        sha.add(digest);
        digest = sha.result();
        stream.append(digest);
    }
    stream.truncate(length);
    return stream;
}

// Taken over the plain key, so recoverKey can tell after decryption whether the password was
// right.
QByteArray keyChecksum(const QByteArray &password, const QByteArray &plainKey)
{
    Sha1 sha;
    sha.add(password);
    sha.add(plainKey);
    return sha.result();
}

} // namespace

QList<Keystore::Entry> JksFormat::decode(const QByteArray &data, const QString &password)
{
    Reader in(data);
    // Asking for 8 bytes covers magic and version together, so a shorter file is reported as not
    // being a keystore instead of as truncated.
    if (in.remaining() < 8 || in.u32() != jksMagic)
        corrupt(QStringLiteral("not a JKS keystore"));
    const quint32 version = in.u32();
    if (version != 1 && version != 2)
        corrupt(QStringLiteral("unknown version %1").arg(version));

    QList<Keystore::Entry> entries;
    const quint32 count = in.u32();
    // No reserve(count): the count is the file's word, the entries are not yet seen.
    for (quint32 i = 0; i < count; ++i) {
        Keystore::Entry entry;
        const quint32 tag = in.u32();
        if (tag != privateKeyTag && tag != trustedCertificateTag)
            corrupt(QStringLiteral("unrecognized keystore entry: %1").arg(tag));
        // Aliases come out in lower case whatever the file holds; encode writes them as it gets
        // them.
        entry.alias = in.utf().toLower();
        entry.created = QDateTime::fromMSecsSinceEpoch(in.i64(), Qt::UTC);
        if (tag == privateKeyTag) {
            entry.isKey = true;
            // Kept in its protected form. decode neither needs nor checks the key password; that
            // is left to recoverKey.
            entry.protectedKey = in.bytes(in.u32());
            const quint32 chainLength = in.u32();
            for (quint32 j = 0; j < chainLength; ++j)
                entry.chain.append(readCertificate(in, version));
        } else {
            entry.chain.append(readCertificate(in, version));
        }
        entries.append(entry);
    }

    // Must be taken before the stored digest is read, because that read moves the position and the
    // digest does not cover itself.
    const qsizetype signedLength = in.position();
    const QByteArray stored = in.bytes(digestLength);
    const QByteArray computed = integrityDigest(password, data.constData(), signedLength);
    // The comparison takes the same time wherever the bytes differ. A wrong password and an
    // altered byte look alike here, while damage that breaks the structure has already ended as
    // Corrupt above.
    if (CRYPTO_memcmp(stored.constData(), computed.constData(), digestLength) != 0)
        throw KeystoreException(KeystoreException::WrongPassword,
                                QStringLiteral("Keystore was tampered with, or password was incorrect"));
    if (in.remaining() != 0)
        corrupt(QStringLiteral("data after the integrity check"));
    return entries;
}

QByteArray JksFormat::encode(const QList<Keystore::Entry> &entries, const QString &password)
{
    Writer out;
    out.u32(jksMagic);
    out.u32(2);
    out.u32(quint32(entries.size()));
    for (const Keystore::Entry &e : entries) {
        out.u32(e.isKey ? privateKeyTag : trustedCertificateTag);
        out.utf(e.alias);
        out.i64(e.created.toMSecsSinceEpoch());
        // Only key entries carry a chain length. decode reads exactly one certificate for a
        // trusted entry, so the chain of such an entry must hold exactly one.
        if (e.isKey) {
            out.bytes(e.protectedKey);
            out.u32(quint32(e.chain.size()));
        }
        for (const QByteArray &cert : e.chain) {
            out.utf(QStringLiteral("X.509"));
            out.bytes(cert);
        }
    }
    QByteArray &bytes = out.data();
    // The digest is computed in full over the bytes so far before append changes the buffer.
    bytes.append(integrityDigest(password, bytes.constData(), bytes.size()));
    return bytes;
}

QByteArray JksFormat::protectKey(const QByteArray &pkcs8, const QString &keyPassword)
{
    const QByteArray pw = passwordBytes(keyPassword);
    // A fresh random salt for each call, so protecting the same key twice gives different results.
    QByteArray salt(saltLength, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), saltLength) != 1)
        throw KeystoreException(KeystoreException::Unsupported, QStringLiteral("no random source"));
    // Starts out as the bare key stream and becomes the ciphertext through the XOR in place.
    QByteArray encrypted = keyStream(pw, salt, pkcs8.size());
    for (qsizetype i = 0; i < encrypted.size(); ++i)
        encrypted[i] = char(encrypted[i] ^ pkcs8[i]);
    // The layout recoverKey relies on: 20 bytes of salt, the ciphertext as long as the key, 20
    // bytes of checksum. A 1218-byte key gives 1258 bytes.
    const QByteArray blob = salt + encrypted + keyChecksum(pw, pkcs8);

    X509_SIG *sig = X509_SIG_new();
    X509_ALGOR *alg = nullptr;
    ASN1_OCTET_STRING *octets = nullptr;
    X509_SIG_getm(sig, &alg, &octets);
    // alg and octets point into sig and are freed with it. The identifier object passed here also
    // becomes the property of alg, so it must not be freed separately.
    X509_ALGOR_set0(alg, OBJ_txt2obj(keyProtectorOid, 1), V_ASN1_NULL, nullptr);
    ASN1_OCTET_STRING_set(octets, reinterpret_cast<const unsigned char *>(blob.constData()), int(blob.size()));
    // Starting from null makes OpenSSL allocate the output, which therefore has to be released
    // with OPENSSL_free once it is copied.
    unsigned char *der = nullptr;
    const int len = i2d_X509_SIG(sig, &der);
    X509_SIG_free(sig);
    if (len <= 0)
        throw KeystoreException(KeystoreException::InvalidEntry, QStringLiteral("cannot encode the protected key"));
    QByteArray result(reinterpret_cast<const char *>(der), len);
    OPENSSL_free(der);
    return result;
}

QByteArray JksFormat::recoverKey(const QByteArray &protectedKey, const QString &keyPassword)
{
    // The parser advances the pointer it is given, so it gets this local one.
    const auto *p = reinterpret_cast<const unsigned char *>(protectedKey.constData());
    X509_SIG *sig = d2i_X509_SIG(nullptr, &p, long(protectedKey.size()));
    if (!sig)
        throw KeystoreException(KeystoreException::Corrupt, QStringLiteral("malformed protected key"));
    const X509_ALGOR *alg = nullptr;
    const ASN1_OCTET_STRING *octets = nullptr;
    X509_SIG_get0(sig, &alg, &octets);
    const ASN1_OBJECT *oid = nullptr;
    X509_ALGOR_get0(&oid, nullptr, nullptr, alg);
    char oidText[64] = {};
    OBJ_obj2txt(oidText, sizeof oidText, oid, 1);
    // Both the identifier text and the blob are copied out before sig is freed, since octets and
    // oid belong to it. The checks below can then throw without leaking it.
    const QByteArray blob(reinterpret_cast<const char *>(ASN1_STRING_get0_data(octets)), ASN1_STRING_length(octets));
    X509_SIG_free(sig);
    if (qstrcmp(oidText, keyProtectorOid) != 0)
        throw KeystoreException(KeystoreException::Unsupported,
                                QStringLiteral("Unsupported key protection algorithm ") + QLatin1String(oidText));
    // Keeps keyLength below from going negative; exactly 40 bytes means an empty key.
    if (blob.size() < saltLength + digestLength)
        throw KeystoreException(KeystoreException::Corrupt, QStringLiteral("malformed protected key"));

    const QByteArray pw = passwordBytes(keyPassword);
    const QByteArray salt = blob.left(saltLength);
    const qsizetype keyLength = blob.size() - saltLength - digestLength;
    // The same password and salt give the same stream as in protectKey, and a second XOR with it
    // restores the plain key.
    QByteArray plain = keyStream(pw, salt, keyLength);
    for (qsizetype i = 0; i < keyLength; ++i)
        plain[i] = char(plain[i] ^ blob[saltLength + i]);
    const QByteArray check = keyChecksum(pw, plain);
    // Any password yields some bytes from the XOR; only this comparison shows whether they are the
    // key, so nothing is returned before it.
    if (CRYPTO_memcmp(check.constData(), blob.constData() + saltLength + keyLength, digestLength) != 0)
        throw KeystoreException(KeystoreException::WrongPassword, QStringLiteral("Cannot recover key"));
    return plain;
}
