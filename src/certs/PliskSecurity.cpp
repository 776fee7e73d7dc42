#include "certs/PliskSecurity.h"

#include "certs/PliskBase64.h"

#include <cstdio>

const QByteArray PliskSecurity::PEM_BEGIN("-----BEGIN");
const QByteArray PliskSecurity::PEM_END("-----END");
const QByteArray PliskSecurity::PEM_CERT_HEADER("-----BEGIN CERTIFICATE-----");
const QByteArray PliskSecurity::PEM_CERT_FOOTER("-----END CERTIFICATE-----");
const QByteArray PliskSecurity::PEM_KEY_HEADER("-----BEGIN PRIVATE KEY-----");
const QByteArray PliskSecurity::PEM_KEY_FOOTER("-----END PRIVATE KEY-----");

qsizetype PliskSecurity::indexOf(const QByteArray &octets, char octet, qsizetype from)
{
    return octets.indexOf(octet, qMax<qsizetype>(0, from));
}

qsizetype PliskSecurity::indexOf(const QByteArray &octets, const QByteArray &pattern, qsizetype from)
{
    if (from >= octets.size())
        return (octets.isEmpty() && pattern.isEmpty() && from == 0) ? 0 : -1;
    if (pattern.isEmpty())
        return qMax<qsizetype>(0, from);
    return octets.indexOf(pattern, qMax<qsizetype>(0, from));
}

bool PliskSecurity::isPEM(const QByteArray &octets)
{
    return octets.contains(PEM_BEGIN) && octets.contains(PEM_END);
}

std::optional<QByteArray> PliskSecurity::convertFromPEM(const QByteArray &octets, const QByteArray &header,
                                                        const QByteArray &footer)
{
    const qsizetype headerAt = indexOf(octets, header);
    const qsizetype footerAt = indexOf(octets, footer);
    if (headerAt < 0 || footerAt < 0)
        return std::nullopt;
    qsizetype lineFeed = indexOf(octets, '\n', headerAt);
    qsizetype body = lineFeed < 0 ? 0 : lineFeed + 1;
    // Lines shorter than a full Base64 line are RFC 1421 headers
    // (Proc-Type, DEK-Info) or blank lines.
    while (true) {
        lineFeed = indexOf(octets, '\n', body);
        if (lineFeed < 0 || lineFeed - body >= 64)
            break;
        body = lineFeed + 1;
    }
    if (body > footerAt)
        return std::nullopt;
    return PliskBase64::decode(octets.mid(body, footerAt - body));
}

std::optional<QByteArray> PliskSecurity::convertFromPEMCertificate(const QByteArray &octets)
{
    return convertFromPEM(octets, PEM_CERT_HEADER, PEM_END);
}

std::optional<QByteArray> PliskSecurity::convertToPEM(const QByteArray &der, const QByteArray &header,
                                                      const QByteArray &footer)
{
    try {
        // The formatter ends a body that fills its last line with an empty
        // line, and an empty body with a lone line end; RFC 7468 readers
        // (OpenSSL among them) refuse both.
        QByteArray body = PliskBase64::encodeFormatted(der, 0, 64);
        while (body.endsWith("\n\n"))
            body.chop(1);
        if (body == "\n")
            body.clear();
        return header + '\n' + body + footer + '\n';
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error decoding pem file: %s\n", e.what());
    }
    return std::nullopt;
}

std::optional<QByteArray> PliskSecurity::convertToPEMCertificate(const QByteArray &der)
{
    return convertToPEM(der, PEM_CERT_HEADER, PEM_CERT_FOOTER);
}

std::optional<QByteArray> PliskSecurity::convertToPEMPrivateKey(const QByteArray &der)
{
    return convertToPEM(der, PEM_KEY_HEADER, PEM_KEY_FOOTER);
}
