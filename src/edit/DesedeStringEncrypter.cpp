#include "edit/DesedeStringEncrypter.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <mutex>

namespace {

// Single DES only exists in the legacy provider. It is loaded into a
// library context of our own, beside the default provider, so the rest of
// the program keeps OpenSSL's usual set of algorithms.
struct LegacyContext
{
    OSSL_LIB_CTX *context = nullptr;
    OSSL_PROVIDER *legacy = nullptr;
    OSSL_PROVIDER *base = nullptr;
};

const LegacyContext &legacyContext()
{
    static const LegacyContext loaded = [] {
        LegacyContext c;
        c.context = OSSL_LIB_CTX_new();
        if (!c.context)
            return c;
        c.legacy = OSSL_PROVIDER_load(c.context, "legacy");
        c.base = OSSL_PROVIDER_load(c.context, "default");
        return c;
    }();
    return loaded;
}

struct CipherFree
{
    void operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }
};
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

std::unique_ptr<EVP_CIPHER, CipherFree> fetchCipher(bool tripleDes)
{
    if (tripleDes)
        return std::unique_ptr<EVP_CIPHER, CipherFree>(EVP_CIPHER_fetch(nullptr, "DES-EDE3-ECB", nullptr));
    const LegacyContext &legacy = legacyContext();
    if (!legacy.legacy || !legacy.base)
        throw EncryptionException("The DES cipher is not available: OpenSSL's legacy provider could not be loaded");
    return std::unique_ptr<EVP_CIPHER, CipherFree>(EVP_CIPHER_fetch(legacy.context, "DES-ECB", nullptr));
}

} // namespace

DesedeStringEncrypter::DesedeStringEncrypter(const QString &scheme, const QString &key)
{
    if (key.isNull())
        throw std::invalid_argument("encryption key was null");
    if (key.trimmed().size() < 24)
        throw std::invalid_argument("encryption key was less than 24 characters");
    if (scheme == desedeScheme)
        m_tripleDes = true;
    else if (scheme == desScheme)
        m_tripleDes = false;
    else
        throw std::invalid_argument(("Encryption scheme not supported: " + scheme).toStdString());
    m_key = key.toUtf8().left(m_tripleDes ? 24 : 8);
    // The cipher is asked for now, so a missing one fails here and not at
    // the first text.
    if (!fetchCipher(m_tripleDes))
        throw EncryptionException("The cipher library has no " + scheme.toStdString() + " cipher");
}

bool DesedeStringEncrypter::isDesAvailable()
{
    try {
        return fetchCipher(false) != nullptr;
    } catch (const EncryptionException &) {
        return false;
    }
}

QString DesedeStringEncrypter::encrypt(const QString &plainText) const
{
    if (plainText.trimmed().isEmpty())
        throw std::invalid_argument("unencrypted string was null or empty");
    return QString::fromLatin1(run(plainText.toUtf8(), true).toBase64());
}

QString DesedeStringEncrypter::decrypt(const QString &cipherText) const
{
    if (cipherText.trimmed().isEmpty())
        throw std::invalid_argument("encrypted string was null or empty");
    const auto decoded = QByteArray::fromBase64Encoding(cipherText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EncryptionException("The encrypted string is not Base64 text");
    return QString::fromUtf8(run(*decoded, false));
}

QByteArray DesedeStringEncrypter::run(const QByteArray &input, bool encrypting) const
{
    const auto cipher = fetchCipher(m_tripleDes);
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!cipher || !context)
        throw EncryptionException("The cipher could not be set up");
    const auto *key = reinterpret_cast<const unsigned char *>(m_key.constData());
    if (EVP_CipherInit_ex2(context.get(), cipher.get(), key, nullptr, encrypting ? 1 : 0, nullptr) != 1)
        throw EncryptionException("The cipher could not be initialised with the key");
    QByteArray output(input.size() + EVP_CIPHER_get_block_size(cipher.get()), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char *>(input.constData()),
                         int(input.size()))
            != 1
        || EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        throw EncryptionException(encrypting ? "The text could not be encrypted"
                                             : "The text could not be decrypted (wrong key or damaged cipher text)");
    output.truncate(written + last);
    return output;
}
