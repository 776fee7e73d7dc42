#include "connections/ConnectionPreferences.h"

#include "connections/RecordField.h"
#include "connections/StaticText.h"

void ConnectionPreferences::addRecent(QStringList &list, const QString &value, int limit, bool keepDuplicates)
{
    if (!keepDuplicates)
        list.removeOne(value);
    list.prepend(value);
    while (list.size() > limit)
        list.removeLast();
}

void ConnectionPreferences::addToFilter(const QString &v)
{
    addRecent(filter, v, MaxEntries, v.compare(StaticText::defaultsearchFilter, Qt::CaseInsensitive) == 0);
}

void ConnectionPreferences::clearCsvFormData()
{
    filter.clear();
    rawFilter.clear();
    csvFileName.clear();
    searchBase.clear();
    returningAttributes.clear();
}

namespace {
using ListField = RecordField<ConnectionPreferences, QStringList>;
using TextField = RecordField<ConnectionPreferences, QString>;
using BoolField = RecordField<ConnectionPreferences, bool>;
#define F(f) {#f, &ConnectionPreferences::f}
const ListField lists[] = {F(filter),          F(rawFilter),       F(csvFileName),        F(searchBase),
                           F(returningAttributes), F(excelFileName), F(ldifFileName),      F(ldifImportFileName),
                           F(variable_1_list), F(variable_2_list), F(variable_3_list),    F(variable_4_list)};
const TextField texts[] = {F(string_variable_1), F(string_variable_2), F(string_variable_3), F(string_variable_4),
                           F(textFilter)};
const BoolField bools[] = {F(variable_1), F(variable_2), F(variable_3), F(variable_4), F(csvFinished)};
#undef F
} // namespace

JavaClassDescPtr ConnectionPreferences::javaClass()
{
    static const JavaClassDescPtr desc = [] {
        QList<JavaField> fields;
        for (const ListField &f : lists)
            fields.append({'L', QString::fromLatin1(f.name), QStringLiteral("Ljava/util/ArrayList;")});
        for (const TextField &f : texts)
            fields.append({'L', QString::fromLatin1(f.name), QStringLiteral("Ljava/lang/String;")});
        for (const BoolField &f : bools)
            fields.append({'Z', QString::fromLatin1(f.name), {}});
        return std::make_shared<const JavaClassDesc>(
            QStringLiteral("com.vantrel.connectionpreferences.ConnectionPreferences"), 4332553296812139975LL,
            JavaClassDesc::Serializable, fields);
    }();
    return desc;
}

JavaRef ConnectionPreferences::toJava() const
{
    auto o = JavaObject::makeInstance(javaClass());
    for (const ListField &f : lists)
        o->setRef(QString::fromLatin1(f.name), JavaValues::stringList(this->*f.member));
    for (const TextField &f : texts)
        o->setRef(QString::fromLatin1(f.name), JavaValues::string(this->*f.member));
    for (const BoolField &f : bools)
        o->setValue(QString::fromLatin1(f.name), this->*f.member);
    return o;
}

ConnectionPreferences ConnectionPreferences::fromJava(const JavaRef &object)
{
    if (!object || !object->isInstanceOf(javaClass()->name))
        throw JavaStreamException(QStringLiteral("not a connection's recent values"));
    ConnectionPreferences p;
    for (const ListField &f : lists)
        p.*f.member = JavaValues::toStringList(object->refField(QString::fromLatin1(f.name)), f.name);
    for (const TextField &f : texts)
        p.*f.member = JavaValues::toString(object->refField(QString::fromLatin1(f.name)), f.name);
    for (const BoolField &f : bools)
        p.*f.member = object->boolField(QString::fromLatin1(f.name));
    return p;
}
