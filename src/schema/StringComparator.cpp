#include "StringComparator.h"

namespace {

char16_t fold(char16_t unit)
{
    // ASCII without the case tables: sorting a large tree level spends most
    // of its time here, and almost every DN is ASCII.
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    return QChar::toLower(QChar::toUpper(unit));
}

template <typename Map>
int walk(QStringView a, QStringView b, Map map)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const char16_t x = map(a[i].unicode());
        const char16_t y = map(b[i].unicode());
        if (x != y)
            return int(x) - int(y);
    }
    return int(a.size() - b.size());
}

} // namespace

int StringComparator::compareIgnoreCase(QStringView a, QStringView b)
{
    return walk(a, b, fold);
}

int StringComparator::compareExact(QStringView a, QStringView b)
{
    return walk(a, b, [](char16_t u) { return u; });
}

int StringComparator::compareIgnoreCaseThenExact(QStringView a, QStringView b)
{
    const int c = compareIgnoreCase(a, b);
    return c != 0 ? c : compareExact(a, b);
}
