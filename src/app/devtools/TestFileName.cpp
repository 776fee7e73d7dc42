// Cleans a sample file name as session logs clean connection names.
#include <QRegularExpression>
#include <QTextStream>

int main()
{
    QString name = QStringLiteral("ThisFileName*\"_.></+:;+;");
    name.replace(QRegularExpression(QStringLiteral("[*<>+/,.:;\"]")), QStringLiteral("_"));
    QTextStream(stdout) << name << '\n';
    return 0;
}
