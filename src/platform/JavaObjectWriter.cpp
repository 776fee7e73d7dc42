/*
 * Turns an object graph into stream bytes by walking it depth-first from the root and appending to
 * one buffer. The stream does not spell out a handle number when it introduces something; a reader
 * counts along, so new class descriptors, strings, arrays and instances must take their numbers
 * here at the same points. Three maps remember the numbers of descriptors, field type strings and
 * objects, and a second meeting becomes a back reference. Numbering starts afresh with each
 * write() call, which uses its own writer.
 */
#include "platform/JavaObjectWriter.h"

#include "platform/JavaObjectStreamCodes.h"

#include <cstring>

using namespace JavaObjectStreamCodes;

namespace {
// Java's "modified UTF-8": UTF-16 units one by one, NUL as two bytes.
QByteArray modifiedUtf8(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const ushort c = ch.unicode();
        if (c >= 0x01 && c <= 0x7F) {
            out.append(char(c));
        } else if (c <= 0x7FF) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            // The euro sign, 0x20AC, becomes E2 82 AC. The two halves of a surrogate pair each
            // pass through here, so such a character takes six bytes.
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}
} // namespace

QByteArray JavaObjectWriter::write(const JavaRef &root)
{
    JavaObjectWriter w;
    w.u16(Magic);
    w.u16(Version);
    w.writeObject(root);
    return w.m_out;
}

void JavaObjectWriter::u16(quint16 v)
{
    u8(quint8(v >> 8));
    u8(quint8(v));
}

void JavaObjectWriter::u32(quint32 v)
{
    u16(quint16(v >> 16));
    u16(quint16(v));
}

void JavaObjectWriter::u64(quint64 v)
{
    u32(quint32(v >> 32));
    u32(quint32(v));
}

void JavaObjectWriter::writeReference(qint32 handle)
{
    u8(Reference);
    u32(quint32(handle));
}

void JavaObjectWriter::writeUtf(const QByteArray &bytes)
{
    u16(quint16(bytes.size()));
    m_out.append(bytes);
}

void JavaObjectWriter::writeNewString(const QString &text)
{
    const QByteArray bytes = modifiedUtf8(text);
    // The limit counts encoded bytes, not characters: 30000 characters of three bytes each make
    // 90000 bytes and need the long form with its 64-bit length.
    if (bytes.size() <= 0xFFFF) {
        u8(String);
        newHandle();
        writeUtf(bytes);
    } else {
        u8(LongString);
        newHandle();
        u64(quint64(bytes.size()));
        m_out.append(bytes);
    }
}

void JavaObjectWriter::writeTypeString(const QString &type)
{
    const auto it = m_typeStringHandles.constFind(type);
    if (it != m_typeStringHandles.constEnd()) {
        writeReference(*it);
        return;
    }
    // Stores the number that writeNewString is about to take from newHandle(), so nothing may
    // claim a handle between these two lines.
    m_typeStringHandles.insert(type, m_nextHandle);
    writeNewString(type);
}

void JavaObjectWriter::writeClassDesc(const JavaClassDescPtr &desc)
{
    const auto it = m_classHandles.constFind(desc->name);
    if (it != m_classHandles.constEnd()) {
        writeReference(*it);
        return;
    }
    u8(ClassDesc);
    writeUtf(modifiedUtf8(desc->name));
    u64(quint64(desc->serialVersionUid));
    // The descriptor takes its handle after the version number and before the fields, because new
    // type strings written for the fields take the numbers that follow.
    m_classHandles.insert(desc->name, newHandle());
    u8(desc->flags);
    u16(quint16(desc->fields.size()));
    for (const JavaField &f : desc->fields) {
        u8(quint8(f.typeCode));
        writeUtf(modifiedUtf8(f.name));
        if (!f.isPrimitive())
            writeTypeString(f.typeName);
    }
    u8(EndBlockData); // no class annotation
    u8(Null);         // no serialisable superclass
}

void JavaObjectWriter::writePrimitive(char typeCode, const QVariant &value)
{
    switch (typeCode) {
    case 'Z': u8(value.toBool() ? 1 : 0); break;
    case 'B': u8(quint8(value.toInt())); break;
    case 'C': u16(quint16(value.toUInt())); break;
    case 'S': u16(quint16(value.toInt())); break;
    case 'I': u32(quint32(value.toInt())); break;
    case 'J': u64(quint64(value.toLongLong())); break;
    case 'F': {
        const float f = value.toFloat();
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        u32(bits);
        break;
    }
    case 'D': {
        const double d = value.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, 8);
        u64(bits);
        break;
    }
    default: Q_ASSERT(false);
    }
}

void JavaObjectWriter::writeBlockData(const QByteArray &data)
{
    // The platform's writer cuts block data into chunks of at most 1024 bytes.
    for (qsizetype at = 0; at < data.size(); at += 1024) {
        // 1100 bytes become a 1024-byte chunk with a four-byte length and a 76-byte chunk with a
        // one-byte length. Empty data writes nothing.
        const QByteArray chunk = data.mid(at, 1024);
        if (chunk.size() <= 0xFF) {
            u8(BlockData);
            u8(quint8(chunk.size()));
        } else {
            u8(BlockDataLong);
            u32(quint32(chunk.size()));
        }
        m_out.append(chunk);
    }
}

void JavaObjectWriter::writeObject(const JavaRef &ref)
{
    if (!ref) {
        u8(Null);
        return;
    }
    // Identity is the object's address, so two separate objects with equal contents are both
    // written in full.
    const auto it = m_objectHandles.constFind(ref.get());
    if (it != m_objectHandles.constEnd()) {
        writeReference(*it);
        return;
    }
    switch (ref->kind) {
    case JavaObject::Kind::String:
        m_objectHandles.insert(ref.get(), m_nextHandle);
        writeNewString(ref->string);
        return;
    case JavaObject::Kind::Array:
        u8(Array);
        writeClassDesc(ref->desc);
        // Registered before the elements are written, so an element that leads back to this array
        // becomes a reference instead of endless recursion.
        m_objectHandles.insert(ref.get(), newHandle());
        u32(quint32(ref->refs.size()));
        for (const JavaRef &e : ref->refs)
            writeObject(e);
        return;
    case JavaObject::Kind::Instance:
        u8(Object);
        writeClassDesc(ref->desc);
        m_objectHandles.insert(ref.get(), newHandle());
        // Primitive fields go first and references after them, each group in descriptor order. In
        // both passes i is the field's index in the descriptor, and values and refs are looked up
        // by that same index.
        for (int i = 0; i < ref->desc->fields.size(); ++i) {
            if (ref->desc->fields[i].isPrimitive())
                writePrimitive(ref->desc->fields[i].typeCode, ref->values.value(i));
        }
        for (int i = 0; i < ref->desc->fields.size(); ++i) {
            if (!ref->desc->fields[i].isPrimitive())
                writeObject(ref->refs.value(i));
        }
        if (ref->desc->hasWriteMethod()) {
            writeBlockData(ref->blockData);
            for (const JavaRef &o : ref->annotation)
                writeObject(o);
            // Written even when there is no block data and no annotation, since this mark tells a
            // reader that the optional part is over.
            u8(EndBlockData);
        }
        return;
    }
}
