#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

// The object model of the Java object-serialisation stream (protocol version
// 5) that the settings and SQL history files are written in. JavaObjectWriter
// turns a graph of these into a stream and JavaObjectReader turns a stream
// back into one; the settings records map themselves to and from it.
//
// Only classes without a serialisable superclass occur in our files, so an
// object has exactly one level of class data.
//
// The standard classes the files use, with the stream forms of JDK 17:
//   java.util.Vector     -2767605614048989439  I capacityIncrement, I elementCount,
//                         [ elementData ([Ljava/lang/Object;); write method:
//                         the fields only, then the end of the annotation.
//                         Used for Preferences.connectionsVector.
//   java.util.ArrayList  8683452581122892189   I size; write method: an int
//                         block (capacity) then the elements. Used for every
//                         other list (recent lists, the SQL history).
//   java.util.HashMap    362498820763181265    F loadFactor, I threshold; write
//                         method: an 8-byte block (bucket count, size) then
//                         key and value of each mapping. Used for every map.
//   java.awt.Color       118526816881161077    F falpha, I value (0xAARRGGBB),
//                         L cs, [ frgbvalue, [ fvalue (all null for a colour
//                         made from red, green and blue). Used for the colours.
//   arrays [Ljava.lang.Object; -8012369246846506644,
//          [Ljava.lang.String; -5921575005990323385,
//          [Ljava.awt.Color;   4045880353309156309.
// Field descriptors follow the stream's canonical order: primitive fields
// first, then references, each group by name (compared by UTF-16 units).

class JavaStreamException : public std::runtime_error
{
public:
    explicit JavaStreamException(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct JavaField
{
    char typeCode = 0;    // B C D F I J S Z, or L / [ for references
    QString name;
    QString typeName;     // references only: the JVM signature, "Ljava/lang/String;"

    bool isPrimitive() const { return typeCode != 'L' && typeCode != '['; }
};

struct JavaClassDesc
{
    static constexpr quint8 WriteMethod = 0x01;
    static constexpr quint8 Serializable = 0x02;

    QString name;                  // "java.util.Vector", "[Ljava.lang.String;"
    qint64 serialVersionUid = 0;
    quint8 flags = Serializable;
    QList<JavaField> fields;       // in canonical order (see sortFields)

    JavaClassDesc() = default;
    JavaClassDesc(const QString &className, qint64 uid, quint8 classFlags, QList<JavaField> classFields);

    bool isArray() const { return name.startsWith(QLatin1Char('[')); }
    bool hasWriteMethod() const { return flags & WriteMethod; }
    // Index of the named field in fields, or -1.
    int fieldIndex(const QString &fieldName) const;
    int primitiveCount() const;
    // Puts the fields into the order the stream carries them in.
    static void sortFields(QList<JavaField> &fields);

    static std::shared_ptr<const JavaClassDesc> vector();
    static std::shared_ptr<const JavaClassDesc> arrayList();
    static std::shared_ptr<const JavaClassDesc> hashMap();
    static std::shared_ptr<const JavaClassDesc> color();
    static std::shared_ptr<const JavaClassDesc> objectArray();
    static std::shared_ptr<const JavaClassDesc> stringArray();
    static std::shared_ptr<const JavaClassDesc> colorArray();
};
using JavaClassDescPtr = std::shared_ptr<const JavaClassDesc>;

struct JavaObject;
// A reference in the stream; a null pointer is Java's null.
using JavaRef = std::shared_ptr<const JavaObject>;

struct JavaObject
{
    enum class Kind { String, Instance, Array };

    Kind kind = Kind::Instance;
    JavaClassDescPtr desc;         // instances and arrays
    QString string;                // strings
    // Instances: one value per field of desc in its order (primitives as
    // bool/int/qlonglong/float/double/ushort QVariants, references in refs at
    // the same index). Arrays: the elements, in values for primitive element
    // types, in refs otherwise.
    QList<QVariant> values;
    QList<JavaRef> refs;
    // Write-method classes: what the class wrote after its fields.
    QByteArray blockData;
    QList<JavaRef> annotation;

    static JavaRef makeString(const QString &text);
    // An instance with every field at Java's default (false, 0, null).
    static std::shared_ptr<JavaObject> makeInstance(const JavaClassDescPtr &desc);
    static std::shared_ptr<JavaObject> makeArray(const JavaClassDescPtr &desc, const QList<JavaRef> &elements);

    bool isString() const { return kind == Kind::String; }
    bool isInstanceOf(const QString &className) const
    {
        return kind == Kind::Instance && desc && desc->name == className;
    }

    // Field access by name on instances. Setters expect the field to exist.
    void setValue(const QString &field, const QVariant &value);
    void setRef(const QString &field, const JavaRef &ref);
    // A missing field reads as the default, as the platform's reader does
    // for fields an older class did not have; a field of the wrong type is
    // an error.
    bool boolField(const QString &field, bool fallback = false) const;
    qint32 intField(const QString &field, qint32 fallback = 0) const;
    JavaRef refField(const QString &field) const;
};

// Small helpers shared by the record mappings.
namespace JavaValues {
// A string, or null for a null QString.
JavaRef string(const QString &text);
// The text of a string reference: null gives a null QString; anything but a
// string is an error.
QString toString(const JavaRef &ref, const char *what);
// A list as ArrayList (or Vector when asVector) of the given elements.
JavaRef list(const QList<JavaRef> &elements, bool asVector = false);
// The elements of a Vector or ArrayList; null gives an empty list.
QList<JavaRef> listElements(const JavaRef &ref, const char *what);
JavaRef stringList(const QStringList &texts, bool asVector = false);
QStringList toStringList(const JavaRef &ref, const char *what);
// A HashMap of the given keys and values, in order.
JavaRef map(const QList<std::pair<JavaRef, JavaRef>> &entries);
QList<std::pair<JavaRef, JavaRef>> mapEntries(const JavaRef &ref, const char *what);
JavaRef stringArray(const QStringList &texts);
QStringList toStringArray(const JavaRef &ref, const char *what);
}
