// Cleans a sample file name as session logs clean connection names.
#include "session/SessionLog.h"

#include <QTextStream>

int main()
{
    QTextStream(stdout) << SessionLog::safeFileNameStem(QStringLiteral("ThisFileName*\"_.></+:;+;")) << '\n';
    return 0;
}
