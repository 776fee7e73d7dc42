/*
 * Parses a Java object stream in one forward pass over m_in, with m_pos as the cursor. read()
 * checks the header and starts a recursive descent: the type code picks a routine, and those for
 * arrays and instances come back for each nested object. Strings, classes, arrays and instances
 * are entered in m_handles in the order the stream introduces them, because back references name
 * them by that position; each routine must therefore take its handle at the right moment. Input
 * that a routine cannot accept ends in fail(), which throws.
 */
#include "platform/JavaObjectReader.h"

#include "platform/JavaObjectStreamCodes.h"

#include <algorithm>
#include <cstring>

using namespace JavaObjectStreamCodes;

namespace {
// Deeper than any settings file nests; a hostile stream cannot exhaust the stack.
constexpr int MaxDepth = 64;
} // namespace

// The known classes are the only ones a stream may contain. For names in anyVersion the version
// number may differ from the known one.
JavaObjectReader::JavaObjectReader(const QList<JavaClassDescPtr> &knownClasses, const QSet<QString> &anyVersion)
    : m_anyVersion(anyVersion)
{
    for (const JavaClassDescPtr &d : knownClasses)
        m_known.insert(d->name, d);
}

// Never returns. Callers go on without a return or else branch after it and rely on the exception
// to leave them.
void JavaObjectReader::fail(const QString &why) const
{
    throw JavaStreamException(QStringLiteral("invalid object stream at byte %1: %2").arg(m_pos).arg(why));
}

void JavaObjectReader::need(quint64 n) const
{
    // Compares with the bytes left instead of adding n to m_pos, so a huge length from the stream
    // cannot overflow the sum.
    if (n > quint64(m_in.size() - m_pos))
        fail(QStringLiteral("unexpected end of data"));
}

quint8 JavaObjectReader::u8()
{
    need(1);
    return quint8(m_in[m_pos++]);
}

quint16 JavaObjectReader::u16()
{
    // The high half is read in a statement of its own: the operands of | have no fixed order of
    // evaluation, and two reads in one expression could be swapped. u32() and u64() do the same.
    const quint16 hi = u8();
    return quint16((hi << 8) | u8());
}

quint32 JavaObjectReader::u32()
{
    const quint32 hi = u16();
    return (hi << 16) | u16();
}

quint64 JavaObjectReader::u64()
{
    const quint64 hi = u32();
    return (hi << 32) | u32();
}

JavaRef JavaObjectReader::read(const QByteArray &stream)
{
    // Cursor and handles start afresh, so one reader can read several streams in turn, even after
    // a failed one.
    m_in = stream;
    m_pos = 0;
    m_handles.clear();
    if (u16() != Magic)
        fail(QStringLiteral("not an object stream"));
    if (u16() != Version)
        fail(QStringLiteral("unsupported stream version"));
    // A null is valid for nested references but not for the root, so callers always get an object.
    JavaRef root = readObjectRef(0);
    if (!root)
        fail(QStringLiteral("the root object is null"));
    return root;
}

const JavaObjectReader::Handle &JavaObjectReader::handleAt(qint32 wire)
{
    // Handles count up from BaseHandle: BaseHandle + 2 is the third entry, index 2. The
    // subtraction is done in 64 bits so that no wire value can overflow. The reference returned
    // points into m_handles and must be used before anything is appended.
    const qint64 index = qint64(wire) - BaseHandle;
    if (index < 0 || index >= m_handles.size())
        fail(QStringLiteral("back reference to an unknown object"));
    return m_handles[index];
}

QString JavaObjectReader::readUtf(quint64 length)
{
    // Must come before the pointers are formed, since the loops below trust that length bytes are
    // there.
    need(length);
    const auto *p = reinterpret_cast<const quint8 *>(m_in.constData() + m_pos);
    const auto *end = p + length;
    // Names, DNs and host names are mostly ASCII, which reads in one go; a
    // settings file holds a few hundred thousand such texts.
    if (std::all_of(p, end, [](quint8 c) { return c < 0x80; })) {
        m_pos += qsizetype(length);
        // An empty text gives an empty QString, not a null one, because null stands for Java's
        // null elsewhere.
        return length ? QString::fromLatin1(reinterpret_cast<const char *>(p), qsizetype(length)) : QStringLiteral("");
    }
    // No character takes less than one byte, so length is room enough; the surplus is cut off at
    // the end.
    QString out(qsizetype(length), Qt::Uninitialized);
    QChar *to = out.data();
    while (p < end) {
        const quint8 a = *p++;
        if (a < 0x80) {
            *to++ = QChar(a);
        } else if ((a & 0xE0) == 0xC0) {
            // Two bytes, C3 A9: (0x03 << 6) | 0x29 = 0xE9. Java writes U+0000 as C0 80, which this
            // branch turns back into 0, so overlong forms are not refused.
            if (p >= end || (*p & 0xC0) != 0x80)
                fail(QStringLiteral("bad modified UTF-8"));
            *to++ = QChar(ushort(((a & 0x1F) << 6) | (*p++ & 0x3F)));
        } else if ((a & 0xF0) == 0xE0) {
            // Three bytes give one UTF-16 unit. Characters beyond U+FFFF arrive as two surrogates
            // of three bytes each and join up in the QString; there is no four-byte form.
            if (end - p < 2 || (p[0] & 0xC0) != 0x80 || (p[1] & 0xC0) != 0x80)
                fail(QStringLiteral("bad modified UTF-8"));
            *to++ = QChar(ushort(((a & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F)));
            p += 2;
        } else {
            fail(QStringLiteral("bad modified UTF-8"));
        }
    }
    m_pos += qsizetype(length);
    out.truncate(to - out.constData());
    return out;
}

JavaRef JavaObjectReader::readString(quint8 tc)
{
    const qint32 handle = qint32(m_handles.size());
    // Strings take a handle too, and leaving one out would shift every later back reference. The
    // entry is filled in once the text has been read.
    m_handles.append(Handle{});
    const quint64 length = tc == String ? u16() : u64();
    JavaRef s = JavaObject::makeString(readUtf(length));
    m_handles[handle] = {nullptr, s, true};
    return s;
}

JavaRef JavaObjectReader::readObjectRef(int depth)
{
    return readContent(u8(), depth);
}

JavaRef JavaObjectReader::readContent(quint8 tc, int depth)
{
    // Depth 0 is the root, so objects down to level 64 are accepted.
    if (depth > MaxDepth)
        fail(QStringLiteral("objects nested too deeply"));
    switch (tc) {
    case Null:
        return nullptr;
    case Reference: {
        const Handle &h = handleAt(qint32(u32()));
        // The entry belongs to a class, or to one whose description is still being read.
        if (!h.object)
            fail(QStringLiteral("back reference to a class where an object is expected"));
        // The object is still being read, so it would contain itself. With shared pointers such a
        // cycle would never be freed, and walking the graph would not end.
        if (!h.complete)
            fail(QStringLiteral("cyclic back reference"));
        return h.object;
    }
    case String:
    case LongString:
        return readString(tc);
    case Array:
        return readArray(depth);
    case Object:
        return readInstance(depth);
    default:
        fail(QStringLiteral("unexpected type code 0x%1").arg(tc, 2, 16, QLatin1Char('0')));
    }
}

QString JavaObjectReader::readTypeString()
{
    const quint8 tc = u8();
    // The stream writes a type such as "Ljava/lang/String;" once and refers back to it for later
    // fields, so both forms have to be accepted.
    if (tc == Reference) {
        const Handle &h = handleAt(qint32(u32()));
        if (!h.object || !h.object->isString())
            fail(QStringLiteral("field type is not a string"));
        return h.object->string;
    }
    if (tc != String && tc != LongString)
        fail(QStringLiteral("field type is not a string"));
    return readString(tc)->string;
}

JavaClassDescPtr JavaObjectReader::readClassDesc()
{
    const quint8 tc = u8();
    if (tc == ClassDesc)
        return readNewClassDesc();
    if (tc == Reference) {
        const Handle &h = handleAt(qint32(u32()));
        // A class gets its desc only when it has been read to the end, so a reference from inside
        // its own description is refused here as well.
        if (!h.desc)
            fail(QStringLiteral("back reference to an object where a class is expected"));
        return h.desc;
    }
    if (tc == Null)
        fail(QStringLiteral("an object without a class"));
    fail(QStringLiteral("unexpected type code 0x%1 for a class").arg(tc, 2, 16, QLatin1Char('0')));
}

JavaClassDescPtr JavaObjectReader::readNewClassDesc()
{
    const QString name = readUtf(u16());
    const qint64 uid = qint64(u64());
    const auto known = m_known.constFind(name);
    if (known == m_known.constEnd())
        fail(QStringLiteral("unknown class %1").arg(name));
    if (uid != (*known)->serialVersionUid && !m_anyVersion.contains(name))
        fail(QStringLiteral("class %1 has stream version %2, expected %3").arg(name).arg(uid).arg((*known)->serialVersionUid));
    // The handle comes after name and version but before the fields: the type strings of the
    // fields take the numbers that follow.
    const qint32 handle = qint32(m_handles.size());
    m_handles.append(Handle{});

    auto desc = std::make_shared<JavaClassDesc>();
    desc->name = name;
    // Keeps the version found in the stream, which can differ from the known one for classes in
    // anyVersion.
    desc->serialVersionUid = uid;
    desc->flags = u8();
    if (desc->flags != (*known)->flags)
        fail(QStringLiteral("class %1 has unexpected flags 0x%2").arg(name).arg(desc->flags, 0, 16));
    const quint16 count = u16();
    // One byte of type code and two for the length of the name. A count that the remaining data
    // cannot hold fails before the loop.
    need(quint64(count) * 3); // a field takes at least three bytes
    QSet<QString> names;
    for (int i = 0; i < count; ++i) {
        JavaField f;
        f.typeCode = char(u8());
        if (!QByteArrayView("BCDFIJSZL[").contains(f.typeCode))
            fail(QStringLiteral("field with unknown type code"));
        f.name = readUtf(u16());
        if (!f.isPrimitive()) {
            f.typeName = readTypeString();
            // The signature has to agree with the type code: L with "Ljava/awt/color/ColorSpace;",
            // [ with "[F".
            if (!f.typeName.startsWith(QLatin1Char(f.typeCode)))
                fail(QStringLiteral("field %1 has a bad type %2").arg(f.name, f.typeName));
        }
        // Fields are looked up by name, and a second one with the same name could never be
        // reached.
        if (names.contains(f.name))
            fail(QStringLiteral("field %1 appears twice").arg(f.name));
        names.insert(f.name);
        // Fields stay in stream order and are not compared with the known class. A file from an
        // older class may lack some; the field getters then use their defaults.
        desc->fields.append(f);
    }
    if (desc->isArray() && !desc->fields.isEmpty())
        fail(QStringLiteral("an array class with fields"));
    if (u8() != EndBlockData)
        fail(QStringLiteral("class annotations are not supported"));
    if (u8() != Null)
        fail(QStringLiteral("class %1 has an unexpected superclass").arg(name));
    m_handles[handle] = {desc, nullptr, true};
    return desc;
}

JavaRef JavaObjectReader::readArray(int depth)
{
    const JavaClassDescPtr desc = readClassDesc();
    if (!desc->isArray())
        fail(QStringLiteral("array of a class that is not an array"));
    auto array = std::make_shared<JavaObject>();
    array->kind = JavaObject::Kind::Array;
    array->desc = desc;
    const qint32 handle = qint32(m_handles.size());
    // Entered before the elements are read, as incomplete: the elements take later handles, and
    // one that refers back to this array is caught in readContent().
    m_handles.append(Handle{nullptr, array, false});
    const quint32 length = u32();
    // Also keeps a made-up length from reserving far more entries than the stream has bytes.
    // Elements are read as references, each with a type code.
    need(length); // every element takes at least one byte
    array->refs.reserve(length);
    for (quint32 i = 0; i < length; ++i)
        array->refs.append(readObjectRef(depth + 1));
    m_handles[handle].complete = true;
    return array;
}

QVariant JavaObjectReader::readPrimitive(char typeCode)
{
    switch (typeCode) {
    case 'Z': return u8() != 0;
    // Goes through the signed type so that the sign is kept: 0xFF becomes -1, not 255.
    case 'B': return int(qint8(u8()));
    case 'C': return ushort(u16());
    case 'S': return int(qint16(u16()));
    case 'I': return int(qint32(u32()));
    case 'J': return qlonglong(u64());
    case 'F': {
        const quint32 bits = u32();
        float f;
        // Copies the bit pattern; a cast would convert the number instead.
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Only D is left, since readNewClassDesc() lets no other code through.
    default: {
        const quint64 bits = u64();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    }
}

JavaRef JavaObjectReader::readInstance(int depth)
{
    const JavaClassDescPtr desc = readClassDesc();
    if (desc->isArray())
        fail(QStringLiteral("object of an array class"));
    auto object = std::make_shared<JavaObject>();
    object->kind = JavaObject::Kind::Instance;
    object->desc = desc;
    const qint32 handle = qint32(m_handles.size());
    m_handles.append(Handle{nullptr, object, false});
    // Both lists get a slot for every field, so that an index from desc fits either of them.
    object->values.resize(desc->fields.size());
    object->refs.resize(desc->fields.size());
    // The stream carries the primitive values first, then the references.
    for (int i = 0; i < desc->fields.size(); ++i) {
        if (desc->fields[i].isPrimitive())
            object->values[i] = readPrimitive(desc->fields[i].typeCode);
    }
    for (int i = 0; i < desc->fields.size(); ++i) {
        if (!desc->fields[i].isPrimitive())
            object->refs[i] = readObjectRef(depth + 1);
    }
    // Without a write method no annotation or end mark follows, and reading one would swallow the
    // next object's bytes.
    if (desc->hasWriteMethod())
        readAnnotation(*object, depth);
    // Set only after the annotation, because the elements of a list or map are read there and
    // could refer back to their container.
    m_handles[handle].complete = true;
    return object;
}

void JavaObjectReader::readAnnotation(JavaObject &object, int depth)
{
    for (;;) {
        const quint8 tc = u8();
        if (tc == EndBlockData)
            return;
        if (tc == BlockData || tc == BlockDataLong) {
            const quint32 length = tc == BlockData ? u8() : u32();
            need(length);
            // Consecutive blocks are joined into one. Data and objects are collected apart, so
            // their order relative to each other is not kept.
            object.blockData.append(m_in.constData() + m_pos, length);
            m_pos += length;
        } else {
            // The type code has already been consumed, so it is passed on instead of being read
            // again. A null is appended like any other item and keeps the count right for lists
            // and maps.
            object.annotation.append(readContent(tc, depth + 1));
        }
    }
}
