#include "connections/HistoryListDO.h"

JavaClassDescPtr HistoryListDO::javaClass()
{
    static const auto desc = std::make_shared<const JavaClassDesc>(
        QStringLiteral("com.vantrel.dos.HistoryDO"), -1289501788354534470LL, JavaClassDesc::Serializable,
        QList<JavaField>{{'L', QStringLiteral("sqlHistoryList"), QStringLiteral("Ljava/util/ArrayList;")}});
    return desc;
}

JavaRef HistoryListDO::toJava() const
{
    QList<JavaRef> rows;
    for (const SqlHistoryDO &row : sqlHistoryList)
        rows.append(row.toJava());
    auto o = JavaObject::makeInstance(javaClass());
    o->setRef(QStringLiteral("sqlHistoryList"), JavaValues::list(rows));
    return o;
}

HistoryListDO HistoryListDO::fromJava(const JavaRef &object)
{
    if (!object || !object->isInstanceOf(javaClass()->name))
        throw JavaStreamException(QStringLiteral("not an SQL history"));
    HistoryListDO history;
    for (const JavaRef &row : JavaValues::listElements(object->refField(QStringLiteral("sqlHistoryList")), "sqlHistoryList"))
        history.sqlHistoryList.append(SqlHistoryDO::fromJava(row));
    return history;
}
