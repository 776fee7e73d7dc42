// Prints the millisecond time of 20 February 2008, midnight, in this
// machine's time zone.
#include <QDateTime>
#include <QTextStream>

int main()
{
    QTextStream(stdout) << QDateTime(QDate(2008, 2, 20), QTime(0, 0)).toMSecsSinceEpoch() << '\n';
    return 0;
}
