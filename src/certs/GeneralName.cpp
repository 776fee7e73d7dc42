/*
 * Holds one GeneralName, built from a caller's value or read from a context-tagged ASN.1 tree, and
 * turns it back into such a tree. The constructors settle m_generalNameID and fill at most the one
 * optional member that belongs to it; getValue and toASN1Object then read that member. A tree that
 * is no context-specific value leaves the type at -1 with nothing stored, so toASN1Object gives a
 * null pointer.
 */
#include "certs/GeneralName.h"

#include "certs/DERCoder.h"

#include <QHash>

#include <cstdio>

namespace {

// Built on the first call, so it does not depend on the initialisation order of statics. 0, 3 and
// 5 have no entry.
const QHash<int, QString> &idName()
{
    static const QHash<int, QString> table = {
        {1, QStringLiteral("rfc822Name")}, {2, QStringLiteral("dNSName")},
        {4, QStringLiteral("directoryName")}, {6, QStringLiteral("uRID")},
        {7, QStringLiteral("ipAddress")}, {8, QStringLiteral("registeredOID")}};
    return table;
}

} // namespace

// Types 0, 3 and 5 pass the range check but have no member here, so they end at the last throw, as
// does a mismatched value such as a Name for type 2.
GeneralName::GeneralName(const Value &value, int type)
{
    if (type < 0 || type > 8)
        throw ASN1Exception(QStringLiteral("Wrong type"));
    const auto *text = std::get_if<QString>(&value);
    const auto *name = std::get_if<Name>(&value);
    m_generalNameID = type;
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
        if (!text)
            break;
        (type == 1 ? m_rfc822Name : type == 2 ? m_dNSName : type == 6 ? m_uRID : type == 7 ? m_ipAddress
                                                                                            : m_registeredOID) = *text;
        return;
    case 4:
        if (!name)
            break;
        m_directoryName = *name;
        return;
    default:
        break;
    }
    throw ASN1Exception(QStringLiteral("Wrong Type"));
}

GeneralName::GeneralName(const ASN1Ptr &tree)
{
    init(tree);
}

GeneralName::GeneralName(const QByteArray &octets)
{
    const ASN1Ptr tree = ASN1Object::fromBytes(octets);
    if (!tree)
        throw ASN1Exception(QStringLiteral("cannot construct a GeneralName from input byte array"));
    init(tree);
}

void GeneralName::init(const ASN1Ptr &tree)
{
    auto *context = dynamic_cast<Context *>(tree.get());
    if (!context || !context->isASN1Type(ASN1Type::ContextSpecific))
        return;
    const int t = context->getTag();
    // The tag still carries the constructed bit, 32: a directoryName arrives as 36 and becomes
    // type 4, while a primitive dNSName stays 2. The switch below tests the raw tag, hence its
    // case 36.
    m_generalNameID = t <= 8 ? t : t - 32;
    const ASN1Ptr inner = context->underlying();
    auto octets = [&inner]() -> QByteArray {
        if (!inner || !inner->isASN1Type(ASN1Type::OCTET_STRING))
            throw std::invalid_argument("general name value is not an OCTET STRING");
        const ASN1Value v = inner->getValue();
        if (const auto *o = std::get_if<QByteArray>(&v))
            return *o;
        throw std::invalid_argument("general name value is not an OCTET STRING");
    };
    switch (t) {
    case 1:
        m_rfc822Name = QString::fromLatin1(octets());
        break;
    case 2:
        m_dNSName = QString::fromLatin1(octets());
        break;
    case 6:
        m_uRID = QString::fromLatin1(octets());
        break;
    case 7:
        // One character per octet, not dotted text: C0 A8 01 0A gives four characters, which
        // toLatin1() in toASN1Object turns back into the same octets.
        m_ipAddress = QString::fromLatin1(octets());
        break;
    case 8: {
        const QByteArray o = octets();
        m_registeredOID = DERCoder::decodeOIDContent(o, 0, o.size());
        break;
    }
    case 36:
        m_directoryName = Name(inner);
        break;
    case 0:
    case 3:
    case 5:
        std::fprintf(stdout, "not Implemented\n");
        std::fflush(stdout);
        break;
    default:
        break;
    }
}

// An empty text reads as no value, although toASN1Object still encodes it because it tests only
// for presence. Types other than the stored one give std::monostate.
GeneralName::Value GeneralName::getValue(int type) const
{
    auto text = [](const std::optional<QString> &s) -> Value {
        if (s && !s->isEmpty())
            return *s;
        return std::monostate();
    };
    switch (type) {
    case 1:
        return text(m_rfc822Name);
    case 2:
        return text(m_dNSName);
    case 4:
        return m_directoryName ? Value(*m_directoryName) : Value();
    case 6:
        return text(m_uRID);
    case 7:
        return text(m_ipAddress);
    case 8:
        return text(m_registeredOID);
    default:
        return std::monostate();
    }
}

ASN1Ptr GeneralName::toASN1Object()
{
    ASN1Ptr result;
    auto implicitText = [&](const std::optional<QString> &s) {
        if (s)
            result = std::make_shared<Context>(m_generalNameID, true,
                                               ASN1Object::create(ASN1Type::IA5String, *s));
    };
    switch (m_generalNameID) {
    case 1:
        implicitText(m_rfc822Name);
        break;
    case 2:
        implicitText(m_dNSName);
        break;
    case 6:
        implicitText(m_uRID);
        break;
    case 7:
        if (m_ipAddress)
            result = std::make_shared<Context>(7, true,
                                               ASN1Object::create(ASN1Type::OCTET_STRING, m_ipAddress->toLatin1()));
        break;
    case 8:
        if (m_registeredOID)
            result = std::make_shared<Context>(8, true, ASN1Object::create(ASN1Type::OBJECT_ID, *m_registeredOID));
        break;
    case 4:
        if (m_directoryName) {
            // Not implicit, unlike the other choices: Name is itself a CHOICE, which cannot take
            // an implicit tag, so the tag wraps the whole Name.
            if (const ASN1Ptr tree = m_directoryName->toASN1Object())
                result = std::make_shared<Context>(4, false, tree);
        }
        break;
    default:
        break;
    }
    if (result)
        result->initByteArray();
    return result;
}

std::optional<QString> GeneralName::lookUpName(int number)
{
    const auto it = idName().constFind(number);
    return it == idName().constEnd() ? std::nullopt : std::optional<QString>(*it);
}

// Replaces the content of value with the arcs read from a slice of octets; 2A 86 48, for example,
// gives 1 2 840.
void GeneralName::decodeOBJECTID(ASN1Object &value, const QByteArray &octets, qint64 offset, qint64 length)
{
    value.setValue(DERCoder::decodeOIDContent(octets, offset, length));
}
