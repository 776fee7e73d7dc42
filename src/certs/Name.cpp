#include "certs/Name.h"

#include "certs/ASN1OID.h"

namespace {

bool present(const std::optional<QString> &s)
{
    return s && !s->trimmed().isEmpty();
}

bool shown(const std::optional<QString> &s)
{
    return present(s) && *s != QLatin1String("null");
}

class NameReadError : public std::runtime_error
{
public:
    NameReadError() : std::runtime_error("cannot read name") {}
};

QString textOf(const ASN1Ptr &value)
{
    const ASN1Value v = value ? value->getValue() : ASN1Value();
    if (const auto *s = std::get_if<QString>(&v))
        return *s;
    throw std::invalid_argument("attribute value is not text");
}

} // namespace

Name::Name(const QString &text)
{
    for (const QString &rawPiece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = rawPiece.trimmed().split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        const QString key = parts.at(0).trimmed();
        const QString value = parts.at(1).trimmed();
        if (value.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            continue;
        auto is = [&key](const char *k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
        if (is("C"))
            m_country = value;
        else if (is("S"))
            m_state = value;
        else if (is("L"))
            m_locality = value;
        else if (is("O"))
            m_org = value;
        else if (is("OU"))
            m_orgUnit.append(value);
        else if (is("CN"))
            m_commonName = value;
        else if (is("E") || is("EM") || is("Email") || is("EmailAddress"))
            m_emailAdd = value;
    }
    if (!valid())
        throw std::invalid_argument("invalid parameters for Name object.");
}

Name::Name(const QString &country, const QString &state, const QString &locality, const QString &org,
           const QString &orgUnit, const QString &commonName, const QString &email)
{
    auto opt = [](const QString &s) { return s.isNull() ? std::optional<QString>() : std::optional<QString>(s); };
    m_country = opt(country);
    m_state = opt(state);
    m_locality = opt(locality);
    m_org = opt(org);
    if (!orgUnit.isNull())
        m_orgUnit.append(orgUnit);
    m_commonName = opt(commonName);
    m_emailAdd = opt(email);
    if (!valid())
        throw std::invalid_argument("invalid parameters for Name object.");
}

Name::Name(const ASN1Ptr &tree) : m_name(tree)
{
    try {
        init();
    } catch (const std::exception &) {
        throw std::invalid_argument("cannot construct a Name from input ASN1Object");
    }
}

Name::Name(const QByteArray &octets) : m_name(ASN1Object::fromBytes(octets))
{
    try {
        init();
    } catch (const std::exception &) {
        throw std::invalid_argument("cannot construct a Name from input byte array");
    }
}

void Name::init()
{
    if (!m_name || !m_name->isASN1Type(ASN1Type::SEQUENCE))
        throw NameReadError();
    for (int i = 0; i < m_name->size(); ++i) {
        const ASN1Ptr set = m_name->getComponent(i);
        if (!set || !set->isASN1Type(ASN1Type::SET))
            throw NameReadError();
        for (int j = 0; j < set->size(); ++j) {
            const ASN1Ptr attribute = set->getComponent(j);
            if (!attribute)
                throw NameReadError();
            const QString oid = textOf(attribute->getComponent(0));
            const QString value = textOf(attribute->getComponent(1));
            using O = ASN1OID;
            if (oid == O::commonName)
                m_commonName = value;
            else if (oid == O::country)
                m_country = value;
            else if (oid == O::stateOrProvince)
                m_state = value;
            else if (oid == O::locality)
                m_locality = value;
            else if (oid == O::organization)
                m_org = value;
            else if (oid == O::organizationalUnit)
                m_orgUnit.append(value);
            else if (oid == O::emailAddress)
                m_emailAdd = value;
            else if (oid == O::unstructuredName)
                m_uniqueID = value;
            else if (oid == O::unstructuredAddress)
                m_addressIP = value;
        }
    }
    if (!valid())
        throw NameReadError();
}

void Name::createName()
{
    if (!valid())
        return;
    ASN1Ptr sequence = ASN1Object::create(ASN1Type::SEQUENCE);
    auto add = [&sequence](const QString &oid, const QString &value, const ASN1Type &type) {
        ASN1Ptr attribute = ASN1Object::create(ASN1Type::SEQUENCE);
        attribute->addComponent(ASN1Object::create(ASN1Type::OBJECT_ID, oid));
        attribute->addComponent(ASN1Object::create(type, value));
        ASN1Ptr set = ASN1Object::create(ASN1Type::SET);
        set->addComponent(attribute);
        sequence->addComponent(set);
    };
    using O = ASN1OID;
    if (present(m_country))
        add(O::country, *m_country, ASN1Type::PrintableString);
    if (present(m_state))
        add(O::stateOrProvince, *m_state, ASN1Type::PrintableString);
    if (present(m_locality))
        add(O::locality, *m_locality, ASN1Type::PrintableString);
    if (present(m_org))
        add(O::organization, *m_org, ASN1Type::PrintableString);
    for (const QString &unit : m_orgUnit) {
        if (!unit.trimmed().isEmpty())
            add(O::organizationalUnit, unit, ASN1Type::PrintableString);
    }
    if (present(m_emailAdd))
        add(O::emailAddress, *m_emailAdd, ASN1Type::IA5String);
    if (present(m_commonName))
        add(O::commonName, *m_commonName, ASN1Type::PrintableString);
    if (present(m_uniqueID))
        add(O::unstructuredName, *m_uniqueID, ASN1Type::IA5String);
    if (present(m_addressIP))
        add(O::unstructuredAddress, *m_addressIP, ASN1Type::PrintableString);
    sequence->initByteArray();
    m_name = sequence;
}

ASN1Ptr Name::toASN1Object()
{
    if (!m_name)
        createName();
    return m_name;
}

std::optional<QByteArray> Name::toByteArrayDER()
{
    const ASN1Ptr tree = toASN1Object();
    return tree ? tree->toDERBytes() : std::nullopt;
}

std::optional<QString> Name::organizationalUnit() const
{
    return m_orgUnit.isEmpty() ? std::nullopt : std::optional<QString>(m_orgUnit.first());
}

std::optional<QString> Name::commonName() const
{
    return present(m_commonName) ? m_commonName : toString();
}

void Name::set(const Name &other)
{
    *this = other;
}

bool Name::equals(Name &other)
{
    const ASN1Ptr a = toASN1Object();
    const ASN1Ptr b = other.toASN1Object();
    return a && b && a->equals(*b);
}

bool Name::valid() const
{
    auto nonEmpty = [](const std::optional<QString> &s) { return s && !s->isEmpty(); };
    return nonEmpty(m_country) || nonEmpty(m_state) || nonEmpty(m_locality) || nonEmpty(m_org)
           || nonEmpty(m_commonName) || nonEmpty(m_emailAdd) || !m_orgUnit.isEmpty();
}

std::optional<QString> Name::toString() const
{
    QStringList items;
    auto add = [&items](const char *label, const std::optional<QString> &value) {
        if (shown(value))
            items.append(QLatin1String(label) + QStringLiteral(" = ") + *value);
    };
    add("C", m_country);
    add("ST", m_state);
    add("L", m_locality);
    add("O", m_org);
    for (const QString &unit : m_orgUnit)
        add("OU", unit);
    add("CN", m_commonName);
    add("EM", m_emailAdd);
    add("unstructuredName", m_uniqueID);
    add("unstructuredAddress", m_addressIP);
    if (items.isEmpty())
        return std::nullopt;
    return items.join(QStringLiteral(", "));
}
