#include "connections/SqlHistoryDO.h"

namespace {
const char *const fieldNames[] = {"dateAndTime", "connectionName", "sqlText", "results", "status"};
QString SqlHistoryDO::*const members[] = {&SqlHistoryDO::dateAndTime, &SqlHistoryDO::connectionName,
                                         &SqlHistoryDO::sqlText, &SqlHistoryDO::results, &SqlHistoryDO::status};
} // namespace

JavaClassDescPtr SqlHistoryDO::javaClass()
{
    static const JavaClassDescPtr desc = [] {
        QList<JavaField> fields;
        for (const char *name : fieldNames)
            fields.append({'L', QString::fromLatin1(name), QStringLiteral("Ljava/lang/String;")});
        return std::make_shared<const JavaClassDesc>(QStringLiteral("com.vantrel.sql.HistoryDO"),
                                                     1492508127043075163LL, JavaClassDesc::Serializable, fields);
    }();
    return desc;
}

JavaRef SqlHistoryDO::toJava() const
{
    auto o = JavaObject::makeInstance(javaClass());
    for (int i = 0; i < 5; ++i)
        o->setRef(QString::fromLatin1(fieldNames[i]), JavaValues::string(this->*members[i]));
    return o;
}

SqlHistoryDO SqlHistoryDO::fromJava(const JavaRef &object)
{
    if (!object || !object->isInstanceOf(javaClass()->name))
        throw JavaStreamException(QStringLiteral("not an SQL history row"));
    SqlHistoryDO row;
    for (int i = 0; i < 5; ++i)
        row.*members[i] = JavaValues::toString(object->refField(QString::fromLatin1(fieldNames[i])), fieldNames[i]);
    return row;
}
