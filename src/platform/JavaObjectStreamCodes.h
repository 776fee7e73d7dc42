#pragma once

#include <QtGlobal>

// Type codes and constants of the Java object-serialisation stream protocol.
namespace JavaObjectStreamCodes {
constexpr quint16 Magic = 0xACED;
constexpr quint16 Version = 5;
constexpr qint32 BaseHandle = 0x7E0000;
constexpr quint8 Null = 0x70;
constexpr quint8 Reference = 0x71;
constexpr quint8 ClassDesc = 0x72;
constexpr quint8 Object = 0x73;
constexpr quint8 String = 0x74;
constexpr quint8 Array = 0x75;
constexpr quint8 BlockData = 0x77;
constexpr quint8 EndBlockData = 0x78;
constexpr quint8 BlockDataLong = 0x7A;
constexpr quint8 LongString = 0x7C;
} // namespace JavaObjectStreamCodes
