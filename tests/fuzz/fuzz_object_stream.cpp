// Feeds arbitrary bytes to the settings and SQL history file readers: every
// input must end in a record or a JavaStreamException, never in a crash, a
// hang or an unbounded allocation.
#include "connections/SettingsStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const Preferences p = SettingsStore::decodePreferences(bytes);
        SettingsStore::encodePreferences(p);
    } catch (const JavaStreamException &) {
    }
    try {
        SettingsStore::decodeHistory(bytes);
    } catch (const JavaStreamException &) {
    }
    return 0;
}
