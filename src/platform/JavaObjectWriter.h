#pragma once

#include "platform/JavaObject.h"

#include <QByteArray>
#include <QHash>

// Writes one object graph as a Java object-serialisation stream (magic,
// version 5, the root object). Class descriptors and objects met a second
// time are written as back references, as the platform's writer does.
class JavaObjectWriter
{
public:
    static QByteArray write(const JavaRef &root);

private:
    void writeObject(const JavaRef &ref);
    void writeClassDesc(const JavaClassDescPtr &desc);
    void writeTypeString(const QString &type);
    void writeNewString(const QString &text);
    void writePrimitive(char typeCode, const QVariant &value);
    void writeBlockData(const QByteArray &data);
    void writeUtf(const QByteArray &modifiedUtf8);
    void writeReference(qint32 handle);
    qint32 newHandle() { return m_nextHandle++; }

    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v);
    void u32(quint32 v);
    void u64(quint64 v);

    QByteArray m_out;
    qint32 m_nextHandle = 0x7E0000;
    QHash<QString, qint32> m_classHandles;
    QHash<QString, qint32> m_typeStringHandles;
    QHash<const JavaObject *, qint32> m_objectHandles;
};
