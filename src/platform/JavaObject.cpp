/*
 * Builds and takes apart the in-memory graph that stands for a Java object stream. A class
 * description gives a class its name, version number and sorted field list; an instance made from
 * one keeps values and refs in step with that list, so an index found by field name serves all
 * three. The JavaValues functions come in pairs: one lays out Qt strings, lists and maps as the
 * Java classes store them, the other checks that layout and converts back. A shape that does not
 * fit raises JavaStreamException, while a null reference reads as a null or empty result.
 */
#include "platform/JavaObject.h"

#include <algorithm>

JavaClassDesc::JavaClassDesc(const QString &className, qint64 uid, quint8 classFlags, QList<JavaField> classFields)
    : name(className), serialVersionUid(uid), flags(classFlags), fields(std::move(classFields))
{
    // Callers may list fields in any order. Sorting has to happen before an instance is made,
    // because values and refs are indexed by position in this list.
    sortFields(fields);
}

int JavaClassDesc::fieldIndex(const QString &fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name == fieldName)
            return i;
    }
    return -1;
}

int JavaClassDesc::primitiveCount() const
{
    return int(std::count_if(fields.begin(), fields.end(), [](const JavaField &f) { return f.isPrimitive(); }));
}

void JavaClassDesc::sortFields(QList<JavaField> &fields)
{
    // Color is declared as value, falpha, cs, frgbvalue, fvalue and ends up as falpha, value, cs,
    // frgbvalue, fvalue: primitives ahead of references, then by name within each group.
    std::stable_sort(fields.begin(), fields.end(), [](const JavaField &a, const JavaField &b) {
        if (a.isPrimitive() != b.isPrimitive())
            return a.isPrimitive();
        return a.name < b.name;
    });
}

namespace {
JavaField prim(char code, const char *name)
{
    return {code, QString::fromLatin1(name), {}};
}
JavaField ref(char code, const char *name, const char *type)
{
    return {code, QString::fromLatin1(name), QString::fromLatin1(type)};
}
// 0x02 | 0x01 = 0x03: serializable, with data of its own after the fields. Classes without a write
// method carry only Serializable.
constexpr quint8 kWriting = JavaClassDesc::Serializable | JavaClassDesc::WriteMethod;
} // namespace

JavaClassDescPtr JavaClassDesc::vector()
{
    // Built on the first call and shared from then on, as in the functions below. Descriptions
    // that come from a stream are separate objects, so classes are compared by name and not by
    // pointer.
    static const auto d = std::make_shared<const JavaClassDesc>(
        QStringLiteral("java.util.Vector"), -2767605614048989439LL, kWriting,
        QList<JavaField>{prim('I', "capacityIncrement"), prim('I', "elementCount"),
                         ref('[', "elementData", "[Ljava/lang/Object;")});
    return d;
}

JavaClassDescPtr JavaClassDesc::arrayList()
{
    static const auto d = std::make_shared<const JavaClassDesc>(QStringLiteral("java.util.ArrayList"),
                                                                8683452581122892189LL, kWriting,
                                                                QList<JavaField>{prim('I', "size")});
    return d;
}

JavaClassDescPtr JavaClassDesc::hashMap()
{
    static const auto d = std::make_shared<const JavaClassDesc>(
        QStringLiteral("java.util.HashMap"), 362498820763181265LL, kWriting,
        QList<JavaField>{prim('F', "loadFactor"), prim('I', "threshold")});
    return d;
}

JavaClassDescPtr JavaClassDesc::color()
{
    static const auto d = std::make_shared<const JavaClassDesc>(
        QStringLiteral("java.awt.Color"), 118526816881161077LL, Serializable,
        QList<JavaField>{prim('I', "value"), prim('F', "falpha"), ref('L', "cs", "Ljava/awt/color/ColorSpace;"),
                         ref('[', "frgbvalue", "[F"), ref('[', "fvalue", "[F")});
    return d;
}

JavaClassDescPtr JavaClassDesc::objectArray()
{
    static const auto d = std::make_shared<const JavaClassDesc>(QStringLiteral("[Ljava.lang.Object;"),
                                                                -8012369246846506644LL, Serializable,
                                                                QList<JavaField>{});
    return d;
}

JavaClassDescPtr JavaClassDesc::stringArray()
{
    static const auto d = std::make_shared<const JavaClassDesc>(QStringLiteral("[Ljava.lang.String;"),
                                                                -5921575005990323385LL, Serializable,
                                                                QList<JavaField>{});
    return d;
}

JavaClassDescPtr JavaClassDesc::colorArray()
{
    static const auto d = std::make_shared<const JavaClassDesc>(QStringLiteral("[Ljava.awt.Color;"),
                                                                4045880353309156309LL, Serializable,
                                                                QList<JavaField>{});
    return d;
}

JavaRef JavaObject::makeString(const QString &text)
{
    // A string has no class description; desc stays null, and code that reads desc has to check
    // the kind first.
    auto o = std::make_shared<JavaObject>();
    o->kind = Kind::String;
    o->string = text;
    return o;
}

// The description must not be null. The result is still mutable so that setValue() and setRef()
// can fill it; once held as a JavaRef it is read-only.
std::shared_ptr<JavaObject> JavaObject::makeInstance(const JavaClassDescPtr &desc)
{
    auto o = std::make_shared<JavaObject>();
    o->kind = Kind::Instance;
    o->desc = desc;
    for (const JavaField &f : desc->fields) {
        switch (f.typeCode) {
        case 'Z': o->values.append(false); break;
        case 'J': o->values.append(qlonglong(0)); break;
        case 'F': o->values.append(0.0f); break;
        case 'D': o->values.append(0.0); break;
        case 'C': o->values.append(ushort(0)); break;
        case 'L': case '[': o->values.append(QVariant()); break;
        default: o->values.append(0); break;
        }
        // Every field gets a slot in both lists, and the one that does not apply stays empty. This
        // is what lets one field index work for values and refs alike.
        o->refs.append(nullptr);
    }
    return o;
}

std::shared_ptr<JavaObject> JavaObject::makeArray(const JavaClassDescPtr &desc, const QList<JavaRef> &elements)
{
    auto o = std::make_shared<JavaObject>();
    o->kind = Kind::Array;
    o->desc = desc;
    // Elements go into refs only, so this serves arrays of references; values stays empty.
    o->refs = elements;
    return o;
}

void JavaObject::setValue(const QString &field, const QVariant &value)
{
    const int i = desc->fieldIndex(field);
    // The field must exist and be primitive, which is asserted in debug builds only. The type held
    // by the QVariant is not compared with the field's type code, so the caller has to pass a
    // matching one.
    Q_ASSERT(i >= 0 && desc->fields[i].isPrimitive());
    values[i] = value;
}

void JavaObject::setRef(const QString &field, const JavaRef &ref)
{
    const int i = desc->fieldIndex(field);
    Q_ASSERT(i >= 0 && !desc->fields[i].isPrimitive());
    refs[i] = ref;
}

namespace {
// Finds a field for reading: -1 when it is missing or the object has no class, an exception when
// it is there with another type.
int checkedField(const JavaObject &o, const QString &field, char typeCode)
{
    const int i = o.desc ? o.desc->fieldIndex(field) : -1;
    if (i < 0)
        return -1;
    const char actual = o.desc->fields[i].typeCode;
    // L and [ count as the same kind here. refField() asks for L and can therefore also fetch
    // elementData, which is declared as [.
    const bool bothRefs = (actual == 'L' || actual == '[') && (typeCode == 'L' || typeCode == '[');
    if (actual != typeCode && !bothRefs) {
        throw JavaStreamException(QStringLiteral("field %1 of %2 has type %3, expected %4")
                                      .arg(field, o.desc->name, QChar::fromLatin1(actual), QChar::fromLatin1(typeCode)));
    }
    return i;
}
} // namespace

bool JavaObject::boolField(const QString &field, bool fallback) const
{
    const int i = checkedField(*this, field, 'Z');
    // The fallback stands in for a missing field only; a field that is present with the value
    // false is returned as false.
    return i < 0 ? fallback : values[i].toBool();
}

qint32 JavaObject::intField(const QString &field, qint32 fallback) const
{
    const int i = checkedField(*this, field, 'I');
    return i < 0 ? fallback : values[i].toInt();
}

JavaRef JavaObject::refField(const QString &field) const
{
    const int i = checkedField(*this, field, 'L');
    return i < 0 ? nullptr : refs[i];
}

namespace JavaValues {

JavaRef string(const QString &text)
{
    // A null QString becomes Java's null and an empty one a real empty string; toString() keeps
    // the two apart on the way back.
    return text.isNull() ? nullptr : JavaObject::makeString(text);
}

QString toString(const JavaRef &ref, const char *what)
{
    if (!ref)
        return {};
    if (!ref->isString())
        throw JavaStreamException(QStringLiteral("%1 is not a string").arg(QLatin1String(what)));
    // A read empty string must stay distinct from null.
    return ref->string.isNull() ? QStringLiteral("") : ref->string;
}

JavaRef list(const QList<JavaRef> &elements, bool asVector)
{
    if (asVector) {
        auto v = JavaObject::makeInstance(JavaClassDesc::vector());
        // The count and the array length are equal here, with no spare slots. capacityIncrement
        // keeps its default of 0.
        v->setValue(QStringLiteral("elementCount"), int(elements.size()));
        v->setRef(QStringLiteral("elementData"), JavaObject::makeArray(JavaClassDesc::objectArray(), elements));
        return v;
    }
    auto l = JavaObject::makeInstance(JavaClassDesc::arrayList());
    l->setValue(QStringLiteral("size"), int(elements.size()));
    const quint32 capacity = quint32(elements.size());
    l->blockData = QByteArray(4, '\0');
    // Big-endian, highest byte first: 300 elements are 0x0000012C and give the bytes 00 00 01 2C.
    for (int i = 0; i < 4; ++i)
        l->blockData[i] = char(capacity >> (24 - 8 * i));
    // The elements follow the block one by one as annotation content, not as an array object.
    // Their number has to equal the size field, or listElements() refuses the list.
    l->annotation = elements;
    return l;
}

namespace {
// Reads four big-endian bytes. The caller makes sure that offset + 4 lies within the block.
qint32 blockInt(const QByteArray &block, int offset)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(block[offset + i]);
    return qint32(v);
}
void putBlockInt(QByteArray &block, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        block.append(char(v >> (24 - 8 * i)));
}
} // namespace

QList<JavaRef> listElements(const JavaRef &ref, const char *what)
{
    if (!ref)
        return {};
    if (ref->isInstanceOf(JavaClassDesc::vector()->name)) {
        const int count = ref->intField(QStringLiteral("elementCount"));
        const JavaRef data = ref->refField(QStringLiteral("elementData"));
        // The array may be longer than the count, since a Java Vector keeps spare slots: 3
        // elements in an array of 10 are valid, and only the first 3 are returned. A count above
        // the array length is refused.
        if (!data || data->kind != JavaObject::Kind::Array || count < 0 || count > data->refs.size())
            throw JavaStreamException(QStringLiteral("%1: inconsistent vector").arg(QLatin1String(what)));
        return data->refs.mid(0, count);
    }
    if (ref->isInstanceOf(JavaClassDesc::arrayList()->name)) {
        const int size = ref->intField(QStringLiteral("size"));
        // The block must be there with its four bytes, but the capacity in it is not compared with
        // anything.
        if (size < 0 || size != ref->annotation.size() || ref->blockData.size() != 4)
            throw JavaStreamException(QStringLiteral("%1: inconsistent list").arg(QLatin1String(what)));
        return ref->annotation;
    }
    throw JavaStreamException(QStringLiteral("%1 is not a list").arg(QLatin1String(what)));
}

JavaRef stringList(const QStringList &texts, bool asVector)
{
    QList<JavaRef> elements;
    for (const QString &t : texts)
        elements.append(string(t));
    return list(elements, asVector);
}

QStringList toStringList(const JavaRef &ref, const char *what)
{
    QStringList texts;
    // Null elements are kept as null strings, so positions and length match the Java list.
    for (const JavaRef &e : listElements(ref, what))
        texts.append(toString(e, what));
    return texts;
}

JavaRef map(const QList<std::pair<JavaRef, JavaRef>> &entries)
{
    auto m = JavaObject::makeInstance(JavaClassDesc::hashMap());
    // The bucket count and threshold a HashMap of this size would have.
    quint32 buckets = 16;
    // A HashMap is filled to three quarters at most: 12 entries fit 16 buckets (16 * 3 / 4 = 12),
    // while 13 need 32 buckets with a threshold of 24.
    while (entries.size() > buckets * 3 / 4)
        buckets *= 2;
    m->setValue(QStringLiteral("loadFactor"), 0.75f);
    m->setValue(QStringLiteral("threshold"), int(buckets * 3 / 4));
    // The order matters: bucket count first, then size, which mapEntries() looks for at offset 4.
    putBlockInt(m->blockData, buckets);
    putBlockInt(m->blockData, quint32(entries.size()));
    // Keys are not checked for duplicates; each pair is written as given.
    for (const auto &[key, value] : entries) {
        m->annotation.append(key);
        m->annotation.append(value);
    }
    return m;
}

QList<std::pair<JavaRef, JavaRef>> mapEntries(const JavaRef &ref, const char *what)
{
    if (!ref)
        return {};
    if (!ref->isInstanceOf(JavaClassDesc::hashMap()->name))
        throw JavaStreamException(QStringLiteral("%1 is not a map").arg(QLatin1String(what)));
    // The length test comes first because blockInt() does not check bounds. Each mapping takes two
    // annotation items, so a size of 3 needs 6 of them; 2LL makes the product 64 bits wide, where
    // a large size cannot overflow.
    if (ref->blockData.size() != 8 || blockInt(ref->blockData, 4) < 0
        || blockInt(ref->blockData, 4) * 2LL != ref->annotation.size()) {
        throw JavaStreamException(QStringLiteral("%1: inconsistent map").arg(QLatin1String(what)));
    }
    QList<std::pair<JavaRef, JavaRef>> entries;
    // Pairs come back in stream order, with repeated keys kept.
    for (int i = 0; i + 1 < ref->annotation.size(); i += 2)
        entries.append({ref->annotation[i], ref->annotation[i + 1]});
    return entries;
}

JavaRef stringArray(const QStringList &texts)
{
    QList<JavaRef> elements;
    for (const QString &t : texts)
        elements.append(string(t));
    return JavaObject::makeArray(JavaClassDesc::stringArray(), elements);
}

QStringList toStringArray(const JavaRef &ref, const char *what)
{
    if (!ref)
        return {};
    // The class has to be String[] exactly; an Object[] that holds nothing but strings is refused.
    // A null array and an empty one both read as an empty list.
    if (ref->kind != JavaObject::Kind::Array || ref->desc->name != JavaClassDesc::stringArray()->name)
        throw JavaStreamException(QStringLiteral("%1 is not an array of strings").arg(QLatin1String(what)));
    QStringList texts;
    for (const JavaRef &e : ref->refs)
        texts.append(toString(e, what));
    return texts;
}

} // namespace JavaValues
