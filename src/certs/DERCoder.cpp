/*
 * Converts ASN.1 octets into a tree of ASN1Object values and back. Decoding moves one cursor
 * through the input: decodeElement reads identifier and length, then hands sequences, sets and
 * context tags to helpers that call it again one level deeper. Encoding runs backwards: content is
 * written before its length and identifier, last component first, into a fixed buffer that the
 * public encode finally reverses. Lengths are thus known when they are written. Indefinite lengths
 * are understood when reading, but only definite ones are written.
 */
#include "certs/DERCoder.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

// Reads one octet with a bounds check. The position is 64-bit so that callers can look one past a
// 32-bit cursor without overflow.
quint8 at(const QByteArray &in, qint64 position)
{
    if (position < 0 || position >= in.size())
        throw std::out_of_range("read past the end of the ASN.1 input");
    return quint8(in[position]);
}

// The content octets [cursor, cursor + length), known to lie in the input
// before anything is copied.
QByteArray content(const QByteArray &in, qint32 cursor, qint32 length)
{
    if (length < 0 || qint64(cursor) + length > in.size())
        throw std::out_of_range("read past the end of the ASN.1 input");
    return in.mid(cursor, length);
}

// Reads the length octets, leaves the cursor on the first content octet and returns -1 for the
// indefinite form. Below 0x80 the octet is the length itself; otherwise its low seven bits count
// the octets that follow. 82 01 00 means two more octets, 0x0100, so 256.
qint32 decodeLength(const QByteArray &in, qint32 &cursor)
{
    const quint8 first = at(in, cursor++);
    if (first < 0x80)
        return first;
    if (first == 0x80)
        return -1;
    const int count = first & 0x7f;
    // More than four octets would not fit the 32-bit result. Leading zeros count too, so a small
    // length spread over five octets is refused.
    if (count > 4)
        throw ASN1Exception(QStringLiteral("ASN.1 Object too large"));
    quint32 length = 0;
    for (int i = 0; i < count; ++i)
        length = (length << 8) | at(in, cursor++);
    // A length of 2^31 or more comes out negative, as a 32-bit signed length does.
    return qint32(length);
}

QString latin1(const QByteArray &octets)
{
    return QString::fromLatin1(octets);
}

// Returns a reference into the variant, so the variant must outlive its use. A value of another
// kind throws instead of being converted.
template<typename T>
const T &valueAs(const ASN1Value &value)
{
    if (const T *v = std::get_if<T>(&value))
        return *v;
    throw std::invalid_argument("ASN.1 value of the wrong kind");
}

// Appends octets to a shared buffer in the reverse of their final order. It holds a pointer and
// not a reference, so it can be assigned: after a nested encode, callers replace it with a new
// Writer at the position returned.
class Writer
{
public:
    Writer(QByteArray &buffer, int position) : m_buffer(&buffer), m_position(position) {}

    // The buffer never grows, so its size is the limit for the whole encoded value, and passing it
    // raises an exception.
    void put(quint8 octet)
    {
        if (m_position < 0 || m_position >= m_buffer->size())
            throw ASN1Exception(QStringLiteral("ASN.1 Object too big"));
        (*m_buffer)[m_position++] = char(octet);
    }
    void putReversed(const QByteArray &octets)
    {
        for (qsizetype i = octets.size() - 1; i >= 0; --i)
            put(quint8(octets[i]));
    }
    // Call this after the content is written. Low octets go first and the count octet last: 300 is
    // 0x012C, written as 2C 01 82, which reads 82 01 2C once reversed.
    void putLength(qint64 length)
    {
        if (length >= 0 && length <= 127) {
            put(quint8(length));
            return;
        }
        int count = 0;
        quint64 rest = quint64(length);
        do {
            put(quint8(rest & 0xff));
            rest >>= 8;
            ++count;
        } while (rest != 0);
        put(quint8(0x80 + count));
    }
    int position() const { return m_position; }

private:
    QByteArray *m_buffer;
    int m_position;
};

// Takes arcs separated by blanks, as decodeOIDContent returns them, and writes them from last to
// first, then the length. Fewer than two arcs cannot form the shared first subidentifier and are
// refused.
void writeOID(Writer &w, const QString &text)
{
    const QStringList arcs = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (arcs.size() < 2)
        throw ASN1Exception(QStringLiteral("ASN.1 Object too big"));
    auto parse = [](const QString &arc) {
        bool ok = false;
        const qint64 v = arc.toLongLong(&ok);
        if (!ok || v < 0)
            throw std::invalid_argument("not a number: " + arc.toStdString());
        return quint64(v);
    };
    const int start = w.position();
    // The lowest seven bits end up last, so they alone go without the continuation bit 0x80. 840
    // is 6 * 128 + 72 and is written as 48 86, which reads 86 48 after the reversal. The first put
    // is unconditional, so that arc 0 still gets its octet.
    auto putBase128 = [&w](quint64 v) {
        w.put(quint8(v & 0x7f));
        v >>= 7;
        while (v) {
            w.put(quint8(0x80 | (v & 0x7f)));
            v >>= 7;
        }
    };
    for (qsizetype i = arcs.size() - 1; i >= 2; --i)
        putBase128(parse(arcs.at(i)));
    // The first two arcs share one subidentifier, itself base 128: 2.48 and
    // up need more than one octet.
    putBase128(40 * parse(arcs.at(0)) + parse(arcs.at(1)));
    w.putLength(w.position() - start);
}

// The content octets and length of a primitive value, backwards.
void writePrimitiveBody(Writer &w, const ASN1Object &value, int tag)
{
    // Held in a local because valueAs returns references into it.
    const ASN1Value v = value.getValue();
    switch (tag) {
    case 1:
        w.put(valueAs<bool>(v) ? 1 : 0);
        w.put(1);
        return;
    case 2:
    case 10: {
        const QByteArray octets = valueAs<BigInteger>(v).toTwosComplement();
        w.putReversed(octets);
        w.putLength(octets.size());
        return;
    }
    case 3: {
        const QByteArray &octets = valueAs<QByteArray>(v);
        w.putReversed(octets);
        // Written after the bits, this octet comes before them in the final order. It is the BIT
        // STRING's count of unused bits and part of the content, hence the length plus one.
        w.put(0);
        w.putLength(octets.size() + 1);
        return;
    }
    case 4:
    case 28:
    case 30: {
        const QByteArray &octets = valueAs<QByteArray>(v);
        w.putReversed(octets);
        w.putLength(octets.size());
        return;
    }
    case 5:
        w.put(0);
        return;
    case 6:
        writeOID(w, valueAs<QString>(v));
        return;
    case 19:
    case 20:
    case 22:
    case 23:
    case 24: {
        const QByteArray octets = valueAs<QString>(v).toLatin1();
        w.putReversed(octets);
        w.putLength(octets.size());
        return;
    }
    default:
        throw ASN1Exception(value.toString() + QStringLiteral(" -- Unknown type"));
    }
}

} // namespace

// Reads the content octets of an object identifier and returns its arcs separated by blanks, such
// as "1 2 840". offset and length describe the content only; identifier and length octets are
// already behind.
QString DERCoder::decodeOIDContent(const QByteArray &octets, qint64 offset, qint64 length)
{
    if (length <= 0)
        throw ASN1Exception(QStringLiteral("Wrong data (OBJECT ID) length"));
    const qint64 end = offset + length;
    qint64 position = offset;
    auto subidentifier = [&] {
        quint64 v = 0;
        quint8 octet = 0;
        do {
            octet = at(octets, position++);
            // Tested before the shift, so that v stays within 63 bits. That is also the largest
            // arc writeOID can parse back.
            if (v > (quint64(std::numeric_limits<qint64>::max()) >> 7))
                throw ASN1Exception(QStringLiteral("Wrong data (OBJECT ID) arc too large"));
            v = (v << 7) | (octet & 0x7f);
        } while (octet & 0x80);
        return v;
    };
    QString text;
    const quint64 first = subidentifier();
    // The first subidentifier is 40 * first arc + second arc. Below 80 the first arc is 0 or 1: 42
    // gives "1 2". From 80 on it is 2 and the second arc may be large: 88 37 is 1079 and gives "2
    // 999".
    if (first < 80)
        text = QString::number(first / 40) + QLatin1Char(' ') + QString::number(first % 40) + QLatin1Char(' ');
    else
        text = QStringLiteral("2 ") + QString::number(first - 80) + QLatin1Char(' ');
    while (position < end)
        text += QString::number(subidentifier()) + QLatin1Char(' ');
    // at() checks against the whole input, not this content. A last octet with its continuation
    // bit set would therefore read into the next element, and this test catches that.
    if (position > end)
        throw ASN1Exception(QStringLiteral("Wrong data (OBJECT ID) length"));
    return text.trimmed();
}

// Decodes the first element only; octets after it are not looked at. The overload with a cursor
// leaves it behind the element read, so a caller can go on from there.
ASN1Ptr DERCoder::decode(const QByteArray &octets) const
{
    qint32 cursor = 0;
    return decode(octets, cursor);
}

ASN1Ptr DERCoder::decode(const QByteArray &octets, qint32 &cursor) const
{
    return decodeElement(octets, cursor, 0);
}

// Decodes one element at the cursor and moves the cursor past what it read. Each nested call
// passes depth + 1.
ASN1Ptr DERCoder::decodeElement(const QByteArray &in, qint32 &cursor, int depth) const
{
    // Nesting is controlled by the input, so without this limit deeply nested octets could exhaust
    // the stack.
    if (depth > maxDepth)
        throw ASN1Exception(QStringLiteral("ASN.1 Object nested too deeply"));
    const qint32 start = cursor;
    const quint8 identifier = at(in, cursor++);
    // All context-specific identifiers, 0x80 to 0xbf, share the type 128, and decodeCONTEXT gets
    // the original octet to tell them apart. Others keep their value as a signed octet: 0x30 is
    // 48, while 0xc0 comes out as -64.
    const int tag = (identifier >= 0x80 && identifier <= 0xbf) ? 128 : int(qint8(identifier));
    ASN1Ptr value = ASN1Object::create(ASN1Type(tag));
    const qint32 length = decodeLength(in, cursor);
    // Catches lengths that turned negative in decodeLength, such as 84 80 00 00 00. A length of -1
    // passes, since it marks the indefinite form that the cases below treat one by one.
    if (length < -1)
        throw ASN1Exception(QStringLiteral("Invalid object length (%1)").arg(length));

    switch (tag) {
    case 1: {
        if (length != 1)
            throw ASN1Exception(QStringLiteral("Wrong data (BOOLEAN) length"));
        value->setValue(at(in, cursor++) != 0);
        break;
    }
    case 2:
    case 10:
        // An integer needs at least one octet, and the same test turns away the indefinite form.
        if (length <= 0)
            throw ASN1Exception(QStringLiteral("Wrong data (INTEGER) length"));
        value->setValue(BigInteger::fromTwosComplement(content(in, cursor, length)));
        cursor += length;
        break;
    case 3:
        if (length == -1)
            break;
        if (length == 0)
            throw ASN1Exception(QStringLiteral("Wrong data (BIT STRING) length"));
        value->setValue(content(in, cursor, length));
        cursor += length;
        break;
    case 4:
    case 28:
    case 30:
        if (length == -1)
            break;
        value->setValue(content(in, cursor, length));
        cursor += length;
        break;
    case 19:
    case 20:
    case 22:
        if (length == -1)
            break;
        value->setValue(latin1(content(in, cursor, length)));
        cursor += length;
        break;
    case 23:
    case 24:
        if (length == -1)
            break;
        // The shortest UTCTime, YYMMDDhhmmZ, has 11 characters. The text itself is not checked
        // here.
        if (length <= 10)
            throw ASN1Exception(tag == 23 ? QStringLiteral("Wrong data (UTCTime) length")
                                          : QStringLiteral("Wrong data (GeneralizedTime) length"));
        value->setValue(latin1(content(in, cursor, length)));
        cursor += length;
        break;
    case 5:
        if (length != 0)
            throw ASN1Exception(QStringLiteral("Wrong data (NULL) length"));
        value->setValue(QString());
        break;
    case 6:
        if (length <= 0)
            throw ASN1Exception(QStringLiteral("Wrong data (OBJECT ID) length"));
        value->setValue(decodeOIDContent(in, cursor, length));
        // decodeOIDContent works on its own copy of the position, so the cursor is moved here.
        cursor += length;
        break;
    case 48:
    case 49:
        decodeSEQUENCE(*value, in, cursor, length, depth);
        break;
    case 128:
        value->setValue(ASN1Ptr(decodeCONTEXT(identifier, in, cursor, length, depth)));
        break;
    default:
        break;
    }
    // Keeps the element's octets as they were read, identifier and length included. This must
    // follow the switch, when the cursor has passed the content.
    value->setByteArray(in.mid(start, cursor - start));
    return value;
}

void DERCoder::decodeSEQUENCE(ASN1Object &value, const QByteArray &in, qint32 &cursor, qint32 length,
                              int depth) const
{
    // An indefinite sequence ends at two zero octets, which belong to it and are skipped. Both
    // must be zero, because a single zero could begin something else.
    if (length == -1) {
        while (!(at(in, cursor) == 0 && at(in, qint64(cursor) + 1) == 0))
            value.addComponent(decodeElement(in, cursor, depth + 1));
        cursor += 2;
        return;
    }
    // Computed in 64 bits, since cursor plus length can exceed the 32-bit range.
    const qint64 end = qint64(cursor) + length;
    while (cursor < end)
        value.addComponent(decodeElement(in, cursor, depth + 1));
    // A component that runs over the declared end leaves the cursor beyond it, which shows that
    // the lengths contradict each other.
    if (cursor != end)
        throw ASN1Exception(QStringLiteral("Wrong data (SEQUENCE) length"));
}

// Decodes a context-specific element, whose identifier does not say what type it holds. Primitive
// content becomes an implicit OCTET STRING. Constructed content becomes an explicit wrapper if
// exactly one element fills it, and an implicit SEQUENCE otherwise. A3 03 02 01 05 is explicit; A3
// 06 02 01 05 02 01 06 is a sequence of two integers.
ASN1Ptr DERCoder::decodeCONTEXT(quint8 identifier, const QByteArray &in, qint32 &cursor, qint32 length,
                                int depth) const
{
    // Keeps the constructed bit 0x20 with the number: A3 gives 0x23, not 3. encode tests that bit
    // and restores the identifier by or-ing 0xa0.
    const int tag = identifier & 0x3f;
    const qint32 contentStart = cursor;
    if (!(identifier & 0x20)) {
        if (length < 0)
            throw ASN1Exception(QStringLiteral("Wrong length(ContextSpecific)"));
        ASN1Ptr octets = ASN1Object::create(ASN1Type::OCTET_STRING, content(in, cursor, length));
        cursor += length;
        return std::make_shared<Context>(tag, true, octets);
    }
    // Reads the rest of the content as sequence components. A first element passed in has already
    // been consumed, so the cursor stands behind it.
    auto implicitSequence = [&](const ASN1Ptr &first) {
        ASN1Ptr sequence = ASN1Object::create(ASN1Type::SEQUENCE);
        if (first)
            sequence->addComponent(first);
        if (length == -1) {
            while (!(at(in, cursor) == 0 && at(in, qint64(cursor) + 1) == 0))
                sequence->addComponent(decodeElement(in, cursor, depth + 1));
            cursor += 2;
        } else {
            // Measured from contentStart, because the cursor may already have moved past the first
            // element.
            const qint64 end = qint64(contentStart) + length;
            while (cursor < end)
                sequence->addComponent(decodeElement(in, cursor, depth + 1));
            if (cursor != end)
                throw ASN1Exception(QStringLiteral("Wrong data (SEQUENCE) length"));
        }
        return std::make_shared<Context>(tag, true, sequence);
    };
    // Empty content holds no explicit element, and an indefinite one that
    // ends at once holds none either: both are empty implicit sequences.
    if (length == 0 || (length == -1 && at(in, cursor) == 0 && at(in, qint64(cursor) + 1) == 0))
        return implicitSequence(nullptr);
    // Explicit tagging first: one element filling the content. Should the
    // content hold more, the element already read is the first component of
    // the implicit sequence, so no element is decoded twice (nested contexts
    // would otherwise cost time exponential in their depth). An element that
    // fails fails the sequence reading the same way, so its error stands.
    const qint64 end = qint64(cursor) + length;
    // The cursor now shows which reading applies: at the end of the content means explicit, before
    // it means more components follow. Past the end, implicitSequence reads nothing more and
    // throws.
    ASN1Ptr element = decodeElement(in, cursor, depth + 1);
    if (length == -1) {
        if (at(in, cursor) == 0 && at(in, qint64(cursor) + 1) == 0) {
            cursor += 2;
            return std::make_shared<Context>(tag, false, element);
        }
        return implicitSequence(element);
    }
    if (cursor == end)
        return std::make_shared<Context>(tag, false, element);
    return implicitSequence(element);
}

// Encodes into a temporary buffer of bufferSize octets and returns the n octets used, turned
// round. A SEQUENCE holding the integer 5 lies in the buffer as 05 01 02 03 30 and comes out as 30
// 03 02 01 05.
QByteArray DERCoder::encode(ASN1Object &value) const
{
    QByteArray buffer(bufferSize, '\0');
    const int n = encode(value, buffer, 0);
    QByteArray result(n, '\0');
    for (int i = 0; i < n; ++i)
        result[i] = buffer[n - 1 - i];
    return result;
}

// Writes the value back to front from position on and returns the position after its last octet,
// which is the identifier. Nested calls share the buffer and continue from that result.
int DERCoder::encode(ASN1Object &value, QByteArray &buffer, int position) const
{
    if (!value.getASN1Type())
        throw ASN1Exception(QStringLiteral("null -- Unknown type"));
    Writer w(buffer, position);
    const int tag = value.getASN1Type()->getTag();
    switch (tag) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 10:
    case 19:
    case 20:
    case 22:
    case 23:
    case 24:
    case 28:
    case 30:
        writePrimitiveBody(w, value, tag);
        w.put(quint8(tag));
        return w.position();
    case 48:
    case 49: {
        const int start = w.position();
        // The last component goes first, so that the reversal restores their order.
        for (int i = value.size() - 1; i >= 0; --i) {
            const ASN1Ptr c = value.getComponent(i);
            if (!c)
                throw ASN1Exception(QStringLiteral("null -- Unknown type"));
            // The nested call wrote through its own Writer, so w has to be set to the new
            // position; otherwise the next octets would overwrite the component.
            w = Writer(buffer, encode(*c, buffer, w.position()));
        }
        w.putLength(w.position() - start);
        w.put(quint8(tag));
        return w.position();
    }
    case 128: {
        auto *context = dynamic_cast<Context *>(&value);
        const ASN1Ptr v = context ? context->underlying() : nullptr;
        if (!v || !v->getASN1Type())
            throw ASN1Exception(value.toString() + QStringLiteral(" -- Unknown type"));
        const int t = context->getTag();
        const int start = w.position();
        // Explicit tagging keeps the inner element whole and puts its own length and identifier
        // around it.
        if (!context->implicit()) {
            w = Writer(buffer, encode(*v, buffer, start));
            w.putLength(w.position() - start);
            w.put(quint8(t | 0xa0));
            return w.position();
        }
        const int innerTag = v->getASN1Type()->getTag();
        // The inner value is encoded in full and only its identifier is replaced. With t = 0x23,
        // as decodeCONTEXT makes it from A3, a sequence's 30 becomes A3 again.
        if ((t & 0x20) || innerTag == 128) {
            // The underlying value's own identifier octet is the last one written.
            const int after = encode(*v, buffer, start);
            buffer[after - 1] = char(t | 0xa0);
            return after;
        }
        // A tag number without the 0x20 bit arrives here. The components are written directly, so
        // the sequence's own identifier never appears and the constructed bit is added.
        if (innerTag == 48 || innerTag == 49) {
            for (int i = v->size() - 1; i >= 0; --i) {
                const ASN1Ptr c = v->getComponent(i);
                if (!c)
                    throw ASN1Exception(QStringLiteral("null -- Unknown type"));
                w = Writer(buffer, encode(*c, buffer, w.position()));
            }
            w.putLength(w.position() - start);
            w.put(quint8(t | 0xa0));
            return w.position();
        }
        // The body comes without an identifier, so the context tag takes its place: t = 2 over an
        // IA5String "a" gives 82 01 61.
        writePrimitiveBody(w, *v, innerTag);
        w.put(quint8(t | 0x80));
        return w.position();
    }
    default:
        throw ASN1Exception(value.getASN1Type()->toString() + QStringLiteral(" -- Unknown type"));
    }
}
