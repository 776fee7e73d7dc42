#pragma once

#include <QByteArray>

#include <optional>

// PEM armour: recognising it, and converting between armoured text and DER
// for certificates and private keys.
class PliskSecurity
{
public:
    PliskSecurity() = delete;

    static const QByteArray PEM_BEGIN;
    static const QByteArray PEM_END;
    static const QByteArray PEM_CERT_HEADER;
    static const QByteArray PEM_CERT_FOOTER;
    static const QByteArray PEM_KEY_HEADER;
    static const QByteArray PEM_KEY_FOOTER;

    static qsizetype indexOf(const QByteArray &octets, char octet, qsizetype from = 0);
    static qsizetype indexOf(const QByteArray &octets, const QByteArray &pattern, qsizetype from = 0);
    static bool isPEM(const QByteArray &octets);

    // The DER octets of the first armoured block; nothing for a missing
    // boundary, a body that does not decode, or a block whose body would
    // start past its footer (all-short lines, footer before header).
    static std::optional<QByteArray> convertFromPEM(const QByteArray &octets, const QByteArray &header = PEM_BEGIN,
                                                    const QByteArray &footer = PEM_END);
    static std::optional<QByteArray> convertFromPEMCertificate(const QByteArray &octets);

    static std::optional<QByteArray> convertToPEM(const QByteArray &der, const QByteArray &header,
                                                  const QByteArray &footer);
    static std::optional<QByteArray> convertToPEMCertificate(const QByteArray &der);
    static std::optional<QByteArray> convertToPEMPrivateKey(const QByteArray &der);
};
