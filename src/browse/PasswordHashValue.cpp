#include "browse/PasswordHashValue.h"

#include "browse/HexCodec.h"
#include "browse/UnixCrypt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr qsizetype kShaLength = 20;
constexpr qsizetype kMd5Length = 16;
constexpr int kRandomSaltLength = 8;

struct SchemeName
{
    const char *word;
    PasswordHashValue::Kind kind;
};

const SchemeName kSchemes[] = {
    {"SHA", PasswordHashValue::Kind::Sha},   {"SSHA", PasswordHashValue::Kind::Ssha},
    {"MD5", PasswordHashValue::Kind::Md5},   {"SMD5", PasswordHashValue::Kind::Smd5},
    {"CRYPT", PasswordHashValue::Kind::Crypt},
};

std::optional<PasswordHashValue::Kind> schemeKind(const QString &word, Qt::CaseSensitivity cs)
{
    for (const SchemeName &s : kSchemes)
        if (word.compare(QLatin1String(s.word), cs) == 0)
            return s.kind;
    return std::nullopt;
}

// Base64 read leniently, as stored values are often wrapped: characters
// outside the alphabet are dropped, and padding ends the data.
QByteArray decodeBase64Lenient(const QString &text)
{
    QByteArray clean;
    clean.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'=')
            break;
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
            c == u'/')
            clean.append(char(c));
    }
    return QByteArray::fromBase64(clean);
}

QByteArray secureRandomBytes(int count)
{
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        throw std::runtime_error("The secure random source gave no data");
    return bytes;
}

qsizetype digestLength(PasswordHashValue::Kind kind)
{
    return kind == PasswordHashValue::Kind::Ssha ? kShaLength : kMd5Length;
}

} // namespace

PasswordHashValue PasswordHashValue::parseHashedPassword(const QByteArray &stored)
{
    return parseHashedPassword(HexCodec::fromUtf8(stored));
}

PasswordHashValue PasswordHashValue::parseHashedPassword(const QString &stored)
{
    if (stored.isNull())
        throw std::invalid_argument("Password is empty");
    PasswordHashValue value;
    const qsizetype close = stored.startsWith(u'{') ? stored.indexOf(u'}', 1) : -1;
    if (close < 0) {
        value.m_hash = HexCodec::utf8Bytes(stored);
        return value;
    }
    value.m_schemeWord = stored.mid(1, close - 1);
    const QString rest = stored.mid(close + 1);
    const std::optional<Kind> kind = schemeKind(value.m_schemeWord, Qt::CaseInsensitive);
    auto unsupported = [&] {
        PasswordHashValue u;
        u.m_kind = Kind::Unsupported;
        u.m_rawText = stored;
        return u;
    };
    if (!kind)
        return unsupported();
    value.m_kind = *kind;
    switch (*kind) {
    case Kind::Sha:
    case Kind::Md5:
        value.m_hash = decodeBase64Lenient(rest);
        break;
    case Kind::Ssha:
    case Kind::Smd5: {
        const QByteArray decoded = decodeBase64Lenient(rest);
        const qsizetype n = digestLength(*kind);
        // Too short to hold a digest: keep the value as it is, matching nothing.
        if (decoded.size() < n)
            return unsupported();
        value.m_hash = decoded.left(n);
        value.m_salt = decoded.mid(n);
        break;
    }
    case Kind::Crypt: {
        const QByteArray bytes = HexCodec::utf8Bytes(rest);
        if (bytes.size() < 2)
            return unsupported();
        value.m_salt = bytes.left(2);
        value.m_hash = bytes.mid(2);
        break;
    }
    case Kind::PlainText:
    case Kind::Unsupported:
        break;
    }
    return value;
}

PasswordHashValue PasswordHashValue::createHashedPassword(const QString &method, const QString &password)
{
    PasswordHashValue value;
    if (!method.isNull() && method != QLatin1String("Plain Text")) {
        const std::optional<Kind> kind = schemeKind(method, Qt::CaseSensitive);
        if (!kind)
            throw std::invalid_argument("Unsupported Hash");
        value.m_kind = *kind;
        value.m_schemeWord = method;
    }
    if (password.isNull())
        throw std::invalid_argument("Empty Password");

    switch (value.m_kind) {
    case Kind::Ssha:
    case Kind::Smd5:
        value.m_salt = secureRandomBytes(kRandomSaltLength);
        break;
    case Kind::Crypt: {
        // 256 is a multiple of 64, so the low six bits of a random byte are uniform.
        const QByteArray random = secureRandomBytes(2);
        QByteArray salt;
        for (char r : random)
            salt.append(UnixCrypt::alphabet()[uchar(r) & 63]);
        value.m_salt = salt;
        break;
    }
    default:
        break;
    }

    if (value.m_kind == Kind::PlainText)
        value.m_hash = HexCodec::utf8Bytes(password);
    else if (value.m_kind == Kind::Crypt)
        value.m_hash = cryptDigest(password, *value.m_salt);
    else
        value.m_hash = digestWithSalt(value.m_kind, HexCodec::utf8Bytes(password), value.m_salt);
    return value;
}

std::optional<QByteArray> PasswordHashValue::digestWithSalt(Kind kind, const QByteArray &password,
                                                            const std::optional<QByteArray> &salt)
{
    const EVP_MD *md = (kind == Kind::Sha || kind == Kind::Ssha) ? EVP_sha1() : EVP_md5();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!md || !ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        return std::nullopt;
    if (EVP_DigestUpdate(ctx.get(), password.constData(), size_t(password.size())) != 1)
        return std::nullopt;
    if (salt && EVP_DigestUpdate(ctx.get(), salt->constData(), size_t(salt->size())) != 1)
        return std::nullopt;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), out, &length) != 1)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(out), int(length));
}

QByteArray PasswordHashValue::cryptDigest(const QString &password, const QByteArray &salt)
{
    return HexCodec::utf8Bytes(UnixCrypt::crypt(password, HexCodec::fromUtf8(salt)).mid(2));
}

bool PasswordHashValue::bytesEqual(const std::optional<QByteArray> &a, const std::optional<QByteArray> &b)
{
    if (!a || !b)
        return !a && !b;
    if (a->size() != b->size())
        return false;
    return CRYPTO_memcmp(a->constData(), b->constData(), size_t(a->size())) == 0;
}

bool PasswordHashValue::verify(const QString &candidate) const
{
    if (candidate.isNull())
        return false;
    switch (m_kind) {
    case Kind::PlainText:
        return m_hash && bytesEqual(HexCodec::utf8Bytes(candidate), m_hash);
    case Kind::Sha:
    case Kind::Ssha:
    case Kind::Md5:
    case Kind::Smd5: {
        // A value without a digest matches nothing.
        if (!m_hash)
            return false;
        return bytesEqual(digestWithSalt(m_kind, HexCodec::utf8Bytes(candidate), m_salt), m_hash);
    }
    case Kind::Crypt:
        return bytesEqual(cryptDigest(candidate, *m_salt), m_hash);
    case Kind::Unsupported:
        return false;
    }
    return false;
}

QString PasswordHashValue::toString() const
{
    switch (m_kind) {
    case Kind::Unsupported:
        return m_rawText;
    case Kind::PlainText:
        return HexCodec::fromUtf8(m_hash.value_or(QByteArray()));
    case Kind::Crypt:
        return QLatin1Char('{') + m_schemeWord + QLatin1Char('}') + HexCodec::fromUtf8(*m_salt) +
               HexCodec::fromUtf8(m_hash.value_or(QByteArray()));
    default: {
        QByteArray data = m_hash.value_or(QByteArray());
        if (m_salt)
            data += *m_salt;
        return QLatin1Char('{') + m_schemeWord + QLatin1Char('}') + QString::fromLatin1(data.toBase64());
    }
    }
}

std::optional<QString> PasswordHashValue::scheme() const
{
    if (m_kind == Kind::PlainText)
        return std::nullopt;
    if (m_kind == Kind::Unsupported)
        return QStringLiteral("Unsup");
    return m_schemeWord;
}

std::optional<QString> PasswordHashValue::hashHex() const
{
    return HexCodec::toHex(m_hash);
}

std::optional<QString> PasswordHashValue::saltHex() const
{
    return HexCodec::toHex(m_salt);
}
