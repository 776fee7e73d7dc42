#include "certs/ASN1Util.h"

#include "certs/PliskBase64.h"

#include <QFile>

const DERCoder ASN1Util::derCoder;

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        throw std::runtime_error((path + QStringLiteral(": ") + file.errorString()).toStdString());
}

} // namespace

ASN1Ptr ASN1Util::fromByteArray(const QByteArray &octets)
{
    if (octets.isEmpty())
        return nullptr;
    if (const std::optional<QByteArray> decoded = PliskBase64::decode(octets))
        return derCoder.decode(*decoded);
    return derCoder.decode(octets);
}

ASN1Ptr ASN1Util::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error((path + QStringLiteral(": ") + file.errorString()).toStdString());
    const QByteArray all = file.readAll();
    file.close();
    const QList<QByteArray> lines = all.split('\n');
    qsizetype i = 0;
    while (i < lines.size() && !lines.at(i).startsWith("-----BEGIN"))
        ++i;
    if (i == lines.size())
        return fromByteArray(all);
    QByteArray collected;
    for (++i; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("-----END"))
            return fromByteArray(collected);
        collected += line;
    }
    return nullptr;
}

QByteArray ASN1Util::toByteArrayDER(ASN1Object &value)
{
    if (value.getByteArray())
        return *value.getByteArray();
    const QByteArray der = derCoder.encode(value);
    value.setByteArray(der);
    return der;
}

QByteArray ASN1Util::toByteArrayPEM(ASN1Object &value)
{
    return PliskBase64::encode(toByteArrayDER(value));
}

void ASN1Util::saveDER(ASN1Object &value, const QString &file)
{
    writeFile(file, toByteArrayDER(value));
}

void ASN1Util::savePEM(ASN1Object &value, const QString &file, const QString &type)
{
    savePEM(toByteArrayPEM(value), file, type);
}

void ASN1Util::savePEM(const QByteArray &base64, const QString &file, const QString &type)
{
    QByteArray text = "-----BEGIN " + type.toLatin1() + "-----\n";
    for (qsizetype i = 0; i < base64.size(); i += 64)
        text += base64.mid(i, 64) + '\n';
    text += "-----END " + type.toLatin1() + "-----\n";
    writeFile(file, text);
}
