// Feeds arbitrary bytes to the LDIF reader. Whatever it reads must survive
// the writer and read back as the same messages.
#include "ldap/LdapException.h"
#include "transfer/LdifReader.h"
#include "transfer/LdifWriter.h"

#include <QBuffer>

#include <cstdlib>
#include <ios>

namespace {
QList<LdapMessage> readAll(const QByteArray &text, bool &isRequest, bool stopAtError)
{
    QList<LdapMessage> messages;
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    try {
        LdifReader reader(&buffer);
        isRequest = reader.isRequest();
        // Every call consumes at least one line, so this ends; the bound only
        // guards against a reader that stops making progress.
        for (qsizetype calls = 0; calls <= text.size() + 1; ++calls) {
            try {
                std::optional<LdapMessage> m = reader.readMessage();
                if (!m)
                    return messages;
                messages.append(*m);
            } catch (const LdapException &) {
                if (stopAtError)
                    std::abort();
            }
        }
    } catch (const LdapException &) {
        if (stopAtError)
            std::abort();
        return messages;
    }
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    bool isRequest = false;
    const QList<LdapMessage> messages = readAll(input, isRequest, false);

    // A known first record fixes the kind of the copy whatever the records
    // read hold.
    const LdapMessage seed = isRequest ? LdapMessage::deleteRequest(QStringLiteral("cn=seed"))
                                       : LdapMessage::searchResultEntry(
                                             LdapEntry(QStringLiteral("cn=seed"),
                                                       [] {
                                                           LdapAttributeSet a;
                                                           a.insert(LdapAttribute(QStringLiteral("cn"), QStringLiteral("seed")));
                                                           return a;
                                                       }()));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    LdifWriter writer(&out);
    writer.writeMessage(seed);
    for (const LdapMessage &m : messages)
        writer.writeMessage(m);
    writer.finish();

    bool copyIsRequest = false;
    const QList<LdapMessage> back = readAll(out.data(), copyIsRequest, true);
    if (copyIsRequest != isRequest || back.size() != messages.size() + 1 || !(back.first() == seed))
        std::abort();
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (!(back[i + 1] == messages[i]))
            std::abort();
    }
    return 0;
}
