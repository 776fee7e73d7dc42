// Feeds arbitrary file content to the filter-row reader: it must never crash,
// and the text it writes back must read back to the same text.
#include "search/FilterRowModel.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                         \
    do {                                                                              \
        if (!(condition)) {                                                           \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                             \
        }                                                                             \
    } while (false)

static void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(installed);
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));

    FilterRowModel fromFile(nullptr);
    const bool read = !fromFile.loadRowsFromBytes(content);
    // Refused content changes nothing: the model holds no rows still.
    FUZZ_CHECK(read || fromFile.rowCount() == 0);
    const QString written = fromFile.serializeRows();
    FilterRowModel again(nullptr);
    FUZZ_CHECK(!again.loadRowsFromBytes(written.toUtf8()));
    FUZZ_CHECK(again.serializeRows() == written);
    FUZZ_CHECK(!read || again.preview() == fromFile.preview() || fromFile.rowCount() != again.rowCount());

    // The settings' raw filter text is cut at "\n" only.
    FilterRowModel fromText(nullptr);
    fromText.loadRows(QString::fromUtf8(content));
    const QString text = fromText.serializeRows();
    FilterRowModel textAgain(nullptr);
    FUZZ_CHECK(!textAgain.loadRows(text));
    FUZZ_CHECK(textAgain.serializeRows() == text);
    return 0;
}
