#include "connections/EditorDescription.h"

int EditorDescription::compareTo(const EditorDescription &other) const
{
    const int ignoringCase = description.compare(other.description, Qt::CaseInsensitive);
    return ignoringCase != 0 ? ignoringCase : description.compare(other.description);
}

JavaClassDescPtr EditorDescription::javaClass()
{
    static const auto desc = std::make_shared<const JavaClassDesc>(
        QStringLiteral("com.vantrel.tableeditor.EditorDescription"), 4587206254811563319LL,
        JavaClassDesc::Serializable,
        QList<JavaField>{{'L', QStringLiteral("description"), QStringLiteral("Ljava/lang/String;")},
                         {'L', QStringLiteral("syntax"), QStringLiteral("Ljava/lang/String;")},
                         {'L', QStringLiteral("valueEditors"), QStringLiteral("Ljava/lang/String;")},
                         {'Z', QStringLiteral("custom"), {}}});
    return desc;
}

JavaRef EditorDescription::toJava() const
{
    auto o = JavaObject::makeInstance(javaClass());
    o->setRef(QStringLiteral("description"), JavaValues::string(description));
    o->setRef(QStringLiteral("syntax"), JavaValues::string(syntax));
    o->setRef(QStringLiteral("valueEditors"), JavaValues::string(valueEditors));
    o->setValue(QStringLiteral("custom"), custom);
    return o;
}

EditorDescription EditorDescription::fromJava(const JavaRef &object)
{
    if (!object || !object->isInstanceOf(javaClass()->name))
        throw JavaStreamException(QStringLiteral("not a value-editor row"));
    return EditorDescription(JavaValues::toString(object->refField(QStringLiteral("description")), "description"),
                             JavaValues::toString(object->refField(QStringLiteral("syntax")), "syntax"),
                             JavaValues::toString(object->refField(QStringLiteral("valueEditors")), "valueEditors"),
                             object->boolField(QStringLiteral("custom")));
}
