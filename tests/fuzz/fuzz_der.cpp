// DER from servers is outside input: whatever the octets, decoding ends in
// a value tree or an ASN1Exception, std::out_of_range or std::invalid_argument, never in a crash,
// a read past the end, unbounded recursion or an allocation sized by a
// length the input does not hold. What decodes is walked, encoded again and
// shown as every extension the detail rows know.
#include "certs/ASN1Object.h"
#include "certs/CertDetails.h"
#include "certs/DERCoder.h"
#include "certs/GeneralName.h"
#include "certs/Name.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The decoders' diagnostics would drown the fuzzer's own output.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    DERCoder coder;
    try {
        const ASN1Ptr tree = coder.decode(input);
        if (!tree->getByteArray() || !input.startsWith(*tree->getByteArray()))
            __builtin_trap();
        (void)tree->toString();
        try {
            coder.encode(*tree);
        } catch (const ASN1Exception &) {
        } catch (const std::invalid_argument &) {
        }
        try {
            Name name(tree);
            (void)name.toString();
        } catch (const std::invalid_argument &) {
        }
        GeneralName general(tree);
        (void)general.getValue(general.getType());
    } catch (const ASN1Exception &) {
    } catch (const std::out_of_range &) {
    } catch (const std::invalid_argument &) {
        // (a general name whose directory name is no Name, refused as such)
    }
    // printext catches every failure itself and shows hex.
    const QByteArray wrapped = QByteArray("\x04\x84", 2) + char(size >> 24) + char(size >> 16) + char(size >> 8)
                               + char(size) + input;
    static const QStringList names = {
        "Authority Information Access", "Subject Key Identifier", "Key Usage", "Subject Alternative Name",
        "Issuer Alternative Name", "Basic Constraints", "Name Constraints", "Certificate Policies",
        "Policy Mappings", "Authority Key Identifier", "Policy Constraints", "Extended Key Usage",
        "CRL Distribution Points", "Private Key Usage Period", "Netscape Cert Type"};
    for (const QString &name : names)
        (void)CertDetails::printext(name, wrapped);
    return 0;
}
