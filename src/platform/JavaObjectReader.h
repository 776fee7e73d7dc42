#pragma once

#include "platform/JavaObject.h"

#include <QByteArray>
#include <QList>
#include <QSet>

// Reads the root object of a Java object-serialisation stream (version 5).
// Only the classes it is told about are accepted: any other class, a
// mismatching stream version number, an unsupported type code, a cyclic or
// dangling back reference, truncated data or a length beyond the data ends
// the read with a JavaStreamException. Nothing is allocated beyond what the
// input's own size allows, and nesting is bounded.
class JavaObjectReader
{
public:
    // knownClasses: the classes (with their stream version numbers) that may
    // occur; anyVersion: names among them whose version number is not checked.
    JavaObjectReader(const QList<JavaClassDescPtr> &knownClasses, const QSet<QString> &anyVersion = {});

    JavaRef read(const QByteArray &stream);

private:
    struct Handle
    {
        JavaClassDescPtr desc;
        JavaRef object;
        bool complete = false;
    };

    JavaRef readContent(quint8 tc, int depth);
    JavaRef readObjectRef(int depth);
    JavaClassDescPtr readClassDesc();
    JavaClassDescPtr readNewClassDesc();
    QString readTypeString();
    JavaRef readString(quint8 tc);
    JavaRef readArray(int depth);
    JavaRef readInstance(int depth);
    void readAnnotation(JavaObject &object, int depth);
    QVariant readPrimitive(char typeCode);
    const Handle &handleAt(qint32 wire);
    QString readUtf(quint64 length);

    void need(quint64 n) const;
    quint8 u8();
    quint16 u16();
    quint32 u32();
    quint64 u64();
    [[noreturn]] void fail(const QString &why) const;

    QHash<QString, JavaClassDescPtr> m_known;
    QSet<QString> m_anyVersion;
    QByteArray m_in;
    qsizetype m_pos = 0;
    QList<Handle> m_handles;
};
