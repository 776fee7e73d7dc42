#include "certs/ASN1Object.h"

#include "certs/ASN1Util.h"
#include "certs/PliskParse.h"

#include <cstdio>

namespace {

QHash<int, QString> &asn1Types()
{
    static QHash<int, QString> table = [] {
        QHash<int, QString> t;
        t.reserve(27);
        const std::pair<int, const char *> rows[] = {
            {1, "BOOLEAN"}, {2, "INTEGER"}, {3, "BIT STRING"}, {4, "OCTET STRING"}, {5, "NULL"},
            {6, "OBJECT IDENTIFIER"}, {10, "ENUMERATED"}, {19, "PrintableString"}, {20, "T61String"},
            {22, "IA5String"}, {23, "UTCTime"}, {24, "GeneralizedTime"}, {28, "UniversalString"},
            {30, "BMPString"}, {48, "SEQUENCE"}, {49, "SET"}, {128, "ContextSpecific"}};
        for (const auto &[tag, name] : rows)
            t.insert(tag, QString::fromLatin1(name));
        return t;
    }();
    return table;
}

QHash<int, std::function<ASN1Ptr()>> &asn1ToImpl()
{
    static QHash<int, std::function<ASN1Ptr()>> table = [] {
        QHash<int, std::function<ASN1Ptr()>> t;
        t.reserve(27);
        for (int tag : {1, 2, 4, 5, 6, 3, 22, 20, 19, 23, 24, 10, 28, 30})
            t.insert(tag, [] { return std::make_shared<Primitive>(); });
        for (int tag : {48, 49})
            t.insert(tag, [] { return std::make_shared<Sequence>(); });
        t.insert(128, [] { return std::make_shared<Context>(); });
        return t;
    }();
    return table;
}

void toConsole(const ASN1Exception &e)
{
    std::fprintf(stdout, "ASN1Exception: %s\n", e.what());
    std::fflush(stdout);
}

QString kindName(Primitive::Kind kind)
{
    switch (kind) {
    case Primitive::Kind::Boolean:
        return QStringLiteral("boolean");
    case Primitive::Kind::BigInteger:
        return QStringLiteral("big integer");
    case Primitive::Kind::Text:
        return QStringLiteral("text");
    case Primitive::Kind::Any:
        break;
    }
    return QStringLiteral("any");
}

} // namespace

const ASN1Type ASN1Type::BOOLEAN{1};
const ASN1Type ASN1Type::INTEGER{2};
const ASN1Type ASN1Type::BIT_STRING{3};
const ASN1Type ASN1Type::OCTET_STRING{4};
const ASN1Type ASN1Type::NULL_{5};
const ASN1Type ASN1Type::OBJECT_ID{6};
const ASN1Type ASN1Type::ENUMERATED{10};
const ASN1Type ASN1Type::PrintableString{19};
const ASN1Type ASN1Type::T61String{20};
const ASN1Type ASN1Type::IA5String{22};
const ASN1Type ASN1Type::UTCTime{23};
const ASN1Type ASN1Type::GENERALIZEDTIME{24};
const ASN1Type ASN1Type::UniversalString{28};
const ASN1Type ASN1Type::BMPString{30};
const ASN1Type ASN1Type::SEQUENCE{48};
const ASN1Type ASN1Type::SET{49};
const ASN1Type ASN1Type::ContextSpecific{128};

ASN1Type::ASN1Type(int tag) : m_tag(tag), m_name(asn1Name(tag)) {}

ASN1Type::ASN1Type(int tag, const QString &name) : m_tag(tag), m_name(name)
{
    asn1Types().insert(tag, name);
}

QString ASN1Type::asn1Name(int tag)
{
    return asn1Types().value(tag, QStringLiteral("Unknown"));
}

QString ASN1Type::toString() const
{
    return QStringLiteral("ASN.1 type %1 (%2) [%3] ").arg(m_name, asn1Name(m_tag)).arg(m_tag);
}

QString asn1ValueText(const ASN1Value &value)
{
    if (const auto *b = std::get_if<bool>(&value))
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto *n = std::get_if<BigInteger>(&value))
        return n->toString();
    if (const auto *s = std::get_if<QString>(&value))
        return *s;
    if (const auto *o = std::get_if<QByteArray>(&value))
        return PliskParse::bytes2Hex(*o);
    if (const auto *p = std::get_if<ASN1Ptr>(&value))
        return *p ? (*p)->toString() : QStringLiteral("null");
    return QStringLiteral("null");
}

void ASN1Object::registerImpl(const ASN1Type &type, std::function<ASN1Ptr()> make)
{
    asn1ToImpl().insert(type.getTag(), std::move(make));
}

ASN1Ptr ASN1Object::create(const ASN1Type &type)
{
    const auto it = asn1ToImpl().constFind(type.getTag());
    if (it == asn1ToImpl().constEnd())
        throw ASN1Exception(type.toString() + QStringLiteral(" : no implementation class available"));
    ASN1Ptr value = (*it)();
    value->init(type);
    return value;
}

ASN1Ptr ASN1Object::create(const ASN1Type &type, const ASN1Value &value)
{
    ASN1Ptr made = create(type);
    made->setValue(value);
    return made;
}

ASN1Ptr ASN1Object::fromBytes(const QByteArray &octets)
{
    try {
        return ASN1Util::fromByteArray(octets);
    } catch (const ASN1Exception &e) {
        toConsole(e);
    }
    return nullptr;
}

ASN1Ptr ASN1Object::fromFile(const QString &file)
{
    try {
        return ASN1Util::fromFile(file);
    } catch (const ASN1Exception &e) {
        toConsole(e);
    }
    return nullptr;
}

void ASN1Object::init(const ASN1Type &type)
{
    m_type = type;
    m_byteArray.reset();
}

bool ASN1Object::compByteArray(const std::optional<QByteArray> &a, qsizetype offsetA,
                               const std::optional<QByteArray> &b, qsizetype offsetB, qsizetype count)
{
    if (count <= 0 || !a || !b || offsetA < 0 || offsetB < 0 || a->size() < offsetA + count
        || b->size() < offsetB + count)
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        if (a->at(offsetA + i) != b->at(offsetB + i))
            return false;
    }
    return true;
}

bool ASN1Object::compByteArray(const std::optional<QByteArray> &a, const std::optional<QByteArray> &b)
{
    return a && b && a->size() == b->size() && compByteArray(a, 0, b, 0, a->size());
}

bool ASN1Object::equals(const ASN1Object &other) const
{
    try {
        // The encoding cache is filled on the way, as reading a value's DER does.
        auto *self = const_cast<ASN1Object *>(this);
        auto *that = const_cast<ASN1Object *>(&other);
        return compByteArray(ASN1Util::toByteArrayDER(*self), ASN1Util::toByteArrayDER(*that));
    } catch (const ASN1Exception &e) {
        toConsole(e);
    }
    return false;
}

QString ASN1Object::toString() const
{
    return m_type ? m_type->toString() : QStringLiteral("null");
}

void ASN1Object::addComponent(const ASN1Ptr &component)
{
    m_comps.append(component);
}

void ASN1Object::addComponent(const ASN1Ptr &, int)
{
    throw std::invalid_argument("method not supported");
}

ASN1Ptr ASN1Object::getComponent() const
{
    throw std::invalid_argument("method not supported");
}

ASN1Ptr ASN1Object::getComponent(int index) const
{
    if (index < 0 || index >= m_comps.size())
        throw std::out_of_range("component index out of range");
    return m_comps.at(index);
}

int ASN1Object::size() const
{
    return int(m_comps.size());
}

bool ASN1Object::implicit() const
{
    throw std::invalid_argument("method not supported");
}

int ASN1Object::getTag() const
{
    if (!m_type)
        throw std::invalid_argument("Object not initialised, does not have a type");
    return m_type->getTag();
}

void ASN1Object::initByteArray()
{
    try {
        m_byteArray = ASN1Util::toByteArrayDER(*this);
    } catch (const ASN1Exception &e) {
        toConsole(e);
        m_byteArray.reset();
    }
}

std::optional<QByteArray> ASN1Object::toDERBytes()
{
    try {
        return ASN1Util::toByteArrayDER(*this);
    } catch (const ASN1Exception &e) {
        toConsole(e);
    }
    return std::nullopt;
}

std::optional<QByteArray> ASN1Object::toBase64()
{
    try {
        return ASN1Util::toByteArrayPEM(*this);
    } catch (const ASN1Exception &e) {
        toConsole(e);
    }
    return std::nullopt;
}

bool ASN1Object::toDERFile(const QString &file)
{
    try {
        ASN1Util::saveDER(*this, file);
        return true;
    } catch (const ASN1Exception &e) {
        toConsole(e);
    }
    return false;
}

bool ASN1Object::toPEMFile(const QString &file, const QString &type)
{
    try {
        ASN1Util::savePEM(*this, file, type);
        return true;
    } catch (const ASN1Exception &e) {
        toConsole(e);
    }
    return false;
}

Primitive::Kind Primitive::kindOf(const ASN1Type &type)
{
    switch (type.getTag()) {
    case 1:
        return Kind::Boolean;
    case 2:
    case 10:
        return Kind::BigInteger;
    case 6:
    case 22:
    case 20:
    case 19:
    case 23:
    case 24:
        return Kind::Text;
    default:
        return Kind::Any;
    }
}

void Primitive::init(const ASN1Type &type)
{
    ASN1Object::init(type);
    m_value = std::monostate();
    m_basicType = kindOf(type);
}

void Primitive::setValue(const ASN1Value &value)
{
    bool fits = false;
    switch (m_basicType) {
    case Kind::Boolean:
        fits = std::holds_alternative<bool>(value);
        break;
    case Kind::BigInteger:
        fits = std::holds_alternative<BigInteger>(value);
        break;
    case Kind::Text:
        fits = std::holds_alternative<QString>(value);
        break;
    case Kind::Any:
        fits = !std::holds_alternative<std::monostate>(value);
        break;
    }
    if (!fits)
        throw std::invalid_argument("Incompatible type");
    m_value = value;
}

QString Primitive::toString() const
{
    return ASN1Object::toString() + QStringLiteral("\n\t") + kindName(m_basicType) + QStringLiteral("\tvalue ")
           + asn1ValueText(m_value);
}

void Sequence::init(const ASN1Type &type)
{
    ASN1Object::init(type);
    m_count = 0;
    m_component.assign(initSize, nullptr);
}

void Sequence::addComponent(const ASN1Ptr &component)
{
    addComponent(component, m_count);
}

void Sequence::addComponent(const ASN1Ptr &component, int index)
{
    if (index > m_count)
        throw std::invalid_argument("illegal component index");
    if (index < 0)
        throw std::out_of_range("component index out of range");
    if (m_count == capacity())
        m_component.resize(m_component.size() + 2);
    for (int i = m_count; i > index; --i)
        m_component[size_t(i)] = m_component[size_t(i - 1)];
    m_component[size_t(index)] = component;
    ++m_count;
}

ASN1Ptr Sequence::getComponent(int index) const
{
    if (index > m_count)
        throw std::invalid_argument("illegal component index");
    if (index < 0 || index >= capacity())
        throw std::out_of_range("component index out of range");
    return m_component[size_t(index)];
}

void Sequence::setComponent(const ASN1Ptr &component, int index)
{
    if (index > m_count)
        throw std::invalid_argument("illegal component index");
    if (index < 0 || index >= capacity())
        throw std::out_of_range("component index out of range");
    m_component[size_t(index)] = component;
}

void Sequence::removeComponent(const ASN1Ptr &, int) {}

QString Sequence::toString() const
{
    QString text = ASN1Object::toString();
    for (int i = 0; i < m_count; ++i) {
        const ASN1Ptr &c = m_component[size_t(i)];
        text += QStringLiteral("\n\t[%1]").arg(i) + (c ? c->toString() : QStringLiteral("null"));
    }
    return text;
}

Context::Context(int tag, bool implicit, const ASN1Ptr &value) : m_value(value), m_implicit(implicit), m_tag(tag)
{
    m_type = ASN1Type::ContextSpecific;
    if (!dynamic_cast<Primitive *>(value.get()) && !dynamic_cast<Sequence *>(value.get())
        && !dynamic_cast<Context *>(value.get()))
        throw std::invalid_argument("invalid ContextSpecific underlying object");
}

void Context::init(const ASN1Type &type)
{
    ASN1Object::init(type);
    m_implicit = false;
    m_tag = 0;
    m_value.reset();
}

void Context::setValue(const ASN1Value &value)
{
    const auto *p = std::get_if<ASN1Ptr>(&value);
    const auto *other = p ? dynamic_cast<const Context *>(p->get()) : nullptr;
    if (!other)
        throw std::invalid_argument("incompatible type");
    m_tag = other->m_tag;
    m_value = other->m_value;
    m_implicit = other->m_implicit;
}

QString Context::toString() const
{
    return ASN1Object::toString() + QStringLiteral("\n\tcontext specific tag [%1] implicit? ").arg(m_tag)
           + (m_implicit ? QStringLiteral("true") : QStringLiteral("false"))
           + QStringLiteral("\n\tunderlying type: ") + (m_value ? m_value->toString() : QStringLiteral("null"));
}
