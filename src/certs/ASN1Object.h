#pragma once

#include "certs/BigInteger.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

// A failure of the ASN.1 model or the DER coder that callers must handle.
// Misuse of an operation is a std::invalid_argument instead, and a read past
// the end of DER input a std::out_of_range: callers that catch only this
// let those pass.
class ASN1Exception : public std::runtime_error
{
public:
    ASN1Exception() : std::runtime_error(std::string()) {}
    explicit ASN1Exception(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A universal type by its whole identifier octet (SEQUENCE is 48 with the
// constructed bit); 128 stands for every context-specific identifier.
class ASN1Type
{
public:
    explicit ASN1Type(int tag);
    ASN1Type(int tag, const QString &name);

    static QString asn1Name(int tag);

    int getTag() const { return m_tag; }
    const QString &getName() const { return m_name; }
    QString toString() const;
    bool operator==(const ASN1Type &other) const { return m_tag == other.m_tag; }

    static const ASN1Type BOOLEAN;
    static const ASN1Type INTEGER;
    static const ASN1Type BIT_STRING;
    static const ASN1Type OCTET_STRING;
    static const ASN1Type NULL_;
    static const ASN1Type OBJECT_ID;
    static const ASN1Type ENUMERATED;
    static const ASN1Type PrintableString;
    static const ASN1Type T61String;
    static const ASN1Type IA5String;
    static const ASN1Type UTCTime;
    static const ASN1Type GENERALIZEDTIME;
    static const ASN1Type UniversalString;
    static const ASN1Type BMPString;
    static const ASN1Type SEQUENCE;
    static const ASN1Type SET;
    static const ASN1Type ContextSpecific;

private:
    int m_tag;
    QString m_name;
};

inline size_t qHash(const ASN1Type &type, size_t seed = 0) { return ::qHash(type.getTag(), seed); }

class ASN1Object;
using ASN1Ptr = std::shared_ptr<ASN1Object>;

// What a value holds: a truth value, a big integer, a text, octets, or (for
// a context-specific value) the tagged value underneath.
using ASN1Value = std::variant<std::monostate, bool, BigInteger, QString, QByteArray, ASN1Ptr>;

// The text form of a held value: a text unchanged, a truth value as "true"
// or "false", a big integer in decimal, octets as hex, a value tree by its
// own text form; nothing gives "null".
QString asn1ValueText(const ASN1Value &value);

// The base of every ASN.1 value: its type, the cached DER encoding and,
// for the base class itself, an unchecked value and a component list.
class ASN1Object
{
public:
    ASN1Object() = default;
    virtual ~ASN1Object() = default;
    ASN1Object(const ASN1Object &) = delete;
    ASN1Object &operator=(const ASN1Object &) = delete;

    static void registerImpl(const ASN1Type &type, std::function<ASN1Ptr()> make);
    // A new empty value of the class registered for the type, initialised to it.
    static ASN1Ptr create(const ASN1Type &type);
    static ASN1Ptr create(const ASN1Type &type, const ASN1Value &value);
    // Decode DER or Base64 octets, or a DER or PEM file; a decoding failure is
    // written to the console and gives nullptr.
    static ASN1Ptr fromBytes(const QByteArray &octets);
    static ASN1Ptr fromFile(const QString &file);

    virtual void init(const ASN1Type &type);
    const std::optional<ASN1Type> &getASN1Type() const { return m_type; }
    const std::optional<QByteArray> &getByteArray() const { return m_byteArray; }
    void setByteArray(const std::optional<QByteArray> &octets) { m_byteArray = octets; }
    bool isASN1Type(const ASN1Type &type) const { return m_type && *m_type == type; }

    static bool compByteArray(const std::optional<QByteArray> &a, qsizetype offsetA,
                              const std::optional<QByteArray> &b, qsizetype offsetB, qsizetype count);
    static bool compByteArray(const std::optional<QByteArray> &a, const std::optional<QByteArray> &b);

    // Equal when the two DER encodings (cached ones as they are) are equal.
    virtual bool equals(const ASN1Object &other) const;
    virtual QString toString() const;

    virtual ASN1Value getValue() const { return m_o; }
    virtual void setValue(const ASN1Value &value) { m_o = value; }
    virtual void addComponent(const ASN1Ptr &component);
    virtual void addComponent(const ASN1Ptr &component, int index);
    virtual ASN1Ptr getComponent() const;
    virtual ASN1Ptr getComponent(int index) const;
    virtual int size() const;
    virtual bool implicit() const;
    virtual int getTag() const;

    void initByteArray();
    std::optional<QByteArray> toDERBytes();
    std::optional<QByteArray> toBase64();
    bool toDERFile(const QString &file);
    bool toPEMFile(const QString &file, const QString &type);

protected:
    std::optional<ASN1Type> m_type;
    std::optional<QByteArray> m_byteArray;

private:
    ASN1Value m_o;
    QList<ASN1Ptr> m_comps;
};

// One scalar value of a primitive universal type.
class Primitive : public ASN1Object
{
public:
    enum class Kind { Boolean, BigInteger, Text, Any };

    void init(const ASN1Type &type) override;
    ASN1Value getValue() const override { return m_value; }
    // Refuses a value of another kind than the type admits ("Incompatible type").
    void setValue(const ASN1Value &value) override;
    QString toString() const override;
    Kind getType() const { return m_basicType; }

    static Kind kindOf(const ASN1Type &type);

private:
    Kind m_basicType = Kind::Any;
    ASN1Value m_value;
};

// A SEQUENCE or SET: components in order, in an array that grows by two.
class Sequence : public ASN1Object
{
public:
    static constexpr int initSize = 2;

    void init(const ASN1Type &type) override;
    void addComponent(const ASN1Ptr &component) override;
    void addComponent(const ASN1Ptr &component, int index) override;
    ASN1Ptr getComponent(int index) const override;
    using ASN1Object::getComponent;
    int size() const override { return m_count; }
    QString toString() const override;
    void removeComponent(const ASN1Ptr &component, int index);
    void setComponent(const ASN1Ptr &component, int index);

    int capacity() const { return int(m_component.size()); }

private:
    std::vector<ASN1Ptr> m_component;
    int m_count = 0;
};

// A context-specific tagged value. The tag is the identifier octet's low six
// bits: the constructed flag (32) plus the tag number.
class Context : public ASN1Object
{
public:
    Context() = default;
    Context(int tag, bool implicit, const ASN1Ptr &value);

    void init(const ASN1Type &type) override;
    // Only another Context: its tag, underlying value and flag are copied.
    void setValue(const ASN1Value &value) override;
    ASN1Value getValue() const override { return m_value; }
    ASN1Ptr underlying() const { return m_value; }
    bool implicit() const override { return m_implicit; }
    int getTag() const override { return m_tag; }
    QString toString() const override;

private:
    ASN1Ptr m_value;
    bool m_implicit = false;
    int m_tag = 0;
};
