#include "connections/Preferences.h"

#include "connections/RecordField.h"

namespace {
template <typename T>
using Field = RecordField<Preferences, T>;
#define F(f) {#f, &Preferences::f}
const Field<bool> bools[] = {F(addressEditorRawValue), F(showTypeColumn), F(showSizeColumn), F(showRequiredColumn), F(objectClassAttributeBold), F(requiredAttributeBold), F(optionalAttributeBold), F(operationalAttributeBold), F(errorSizeLimitBold), F(newAttributeBold), F(objectClassAttributeItalic), F(requiredAttributeItalic), F(optionalAttributeItalic), F(operationalAttributeItalic), F(errorSizeLimitItalic), F(newAttributeItalic), F(showRawValues), F(showAttributeTableGridLines), F(showEditBorder), F(readOnlyMode), F(renameEntryKeepOldValue), F(confirmCopy), F(confirmDelete), F(confirmMove), F(confirmDeleteAttribute), F(showSSLTip), F(showLdifTip), F(enableDragNDrop), F(variable1), F(variable_2), F(variable_4), F(variable_5), F(variable_6), F(variable_7), F(variable_8), F(showWelcomeScreen), F(showConnectionDialog), F(showNewConnectionWizard), F(showNothing), F(print_portrait), F(print_landscape), F(headerOnAllPages), F(footerOnAllPages), F(showConfirmExit), F(showRequiredAttributes), F(showAllAttributes), F(showAttributesWithValues), F(showConnectionToolBar), F(showNavigationToolBar), F(showSQLToolBar), F(showBindToolBar), F(showExportToolBar), F(showSearchToolBar), F(showMaxResultsToolBar), F(logToFile)};
const Field<QString> texts[] = {F(saveDialog), F(currentConnectionName), F(string_variable1), F(string_variable_2), F(string_variable_4), F(string_variable_5), F(string_variable_6), F(string_variable_7), F(string_variable_8), F(lastPreferenceScreen), F(testServer1HostName), F(testServer1Port), F(testServer2HostName), F(testServer2Port), F(print_header_left), F(print_header_middle), F(print_header_right), F(print_footer_left), F(print_footer_middle), F(print_footer_right), F(pageSize), F(serverKeyStorePassword), F(clientKeyStorePassword)};
const Field<qint32> ints[] = {F(print_margin_top), F(print_margin_left), F(print_margin_right), F(print_margin_bottom), F(print_header), F(print_footer), F(print_scaling)};
const Field<QStringList> lists[] = {F(hostNames), F(baseDns), F(variable_1_list), F(variable_2_list), F(variable_3_list), F(variable_4_list), F(variable_5_list), F(variable_6_list), F(variable_7_list), F(variable_8_list), F(variable_9_list), F(variable_10_list)};
#undef F

const QString stringType = QStringLiteral("Ljava/lang/String;");
const QString listType = QStringLiteral("Ljava/util/ArrayList;");
const QString mapType = QStringLiteral("Ljava/util/HashMap;");

JavaRef colorToJava(const QColor &c)
{
    auto o = JavaObject::makeInstance(JavaClassDesc::color());
    o->setValue(QStringLiteral("value"), int(0xFF000000u | (uint(c.red()) << 16) | (uint(c.green()) << 8) | uint(c.blue())));
    return o;
}

QColor colorFromJava(const JavaRef &ref)
{
    if (!ref || !ref->isInstanceOf(JavaClassDesc::color()->name))
        throw JavaStreamException(QStringLiteral("attributeColorArray holds something other than a colour"));
    const uint v = uint(ref->intField(QStringLiteral("value")));
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

template <typename V>
JavaRef mapToJava(const QMap<QString, V> &map)
{
    QList<std::pair<JavaRef, JavaRef>> entries;
    for (auto it = map.begin(); it != map.end(); ++it)
        entries.append({JavaValues::string(it.key()), it.value().toJava()});
    return JavaValues::map(entries);
}

template <typename V>
QMap<QString, V> mapFromJava(const JavaRef &ref, const char *what)
{
    QMap<QString, V> map;
    for (const auto &[key, value] : JavaValues::mapEntries(ref, what))
        map.insert(JavaValues::toString(key, what), V::fromJava(value));
    return map;
}
} // namespace

JavaClassDescPtr Preferences::javaClass()
{
    static const JavaClassDescPtr desc = [] {
        QList<JavaField> fields;
        for (const auto &f : bools)
            fields.append({'Z', QString::fromLatin1(f.name), {}});
        for (const auto &f : ints)
            fields.append({'I', QString::fromLatin1(f.name), {}});
        for (const auto &f : texts)
            fields.append({'L', QString::fromLatin1(f.name), stringType});
        for (const auto &f : lists)
            fields.append({'L', QString::fromLatin1(f.name), listType});
        fields.append({'L', QStringLiteral("connectionsVector"), QStringLiteral("Ljava/util/Vector;")});
        fields.append({'L', QStringLiteral("connectionSpecificMap"), mapType});
        fields.append({'L', QStringLiteral("attributeEditors"), mapType});
        fields.append({'L', QStringLiteral("syntaxEditors"), mapType});
        fields.append({'[', QStringLiteral("attributeColorArray"), QStringLiteral("[Ljava/awt/Color;")});
        return std::make_shared<const JavaClassDesc>(QStringLiteral("com.vantrel.preferences.Preferences"),
                                                     -5472496980677191174LL, JavaClassDesc::Serializable, fields);
    }();
    return desc;
}

JavaRef Preferences::toJava() const
{
    auto o = JavaObject::makeInstance(javaClass());
    for (const auto &f : bools)
        o->setValue(QString::fromLatin1(f.name), this->*f.member);
    for (const auto &f : ints)
        o->setValue(QString::fromLatin1(f.name), this->*f.member);
    for (const auto &f : texts)
        o->setRef(QString::fromLatin1(f.name), JavaValues::string(this->*f.member));
    for (const auto &f : lists)
        o->setRef(QString::fromLatin1(f.name), JavaValues::stringList(this->*f.member));
    QList<JavaRef> connections;
    for (const ConnectionPtr &c : connectionsVector)
        connections.append(c->toJava());
    o->setRef(QStringLiteral("connectionsVector"), JavaValues::list(connections, true));
    o->setRef(QStringLiteral("connectionSpecificMap"), mapToJava(connectionSpecificMap));
    o->setRef(QStringLiteral("attributeEditors"), mapToJava(attributeEditors));
    o->setRef(QStringLiteral("syntaxEditors"), mapToJava(syntaxEditors));
    QList<JavaRef> colors;
    for (const QColor &c : attributeColorArray)
        colors.append(colorToJava(c));
    o->setRef(QStringLiteral("attributeColorArray"), JavaObject::makeArray(JavaClassDesc::colorArray(), colors));
    return o;
}

Preferences Preferences::fromJava(const JavaRef &object)
{
    if (!object || !object->isInstanceOf(javaClass()->name))
        throw JavaStreamException(QStringLiteral("not a settings record"));
    Preferences p;
    for (const auto &f : bools)
        p.*f.member = object->boolField(QString::fromLatin1(f.name), p.*f.member);
    for (const auto &f : ints)
        p.*f.member = object->intField(QString::fromLatin1(f.name), p.*f.member);
    for (const auto &f : texts) {
        const QString name = QString::fromLatin1(f.name);
        if (object->desc->fieldIndex(name) >= 0)
            p.*f.member = JavaValues::toString(object->refField(name), f.name);
    }
    for (const auto &f : lists)
        p.*f.member = JavaValues::toStringList(object->refField(QString::fromLatin1(f.name)), f.name);
    p.connectionsVector.clear();
    for (const JavaRef &c : JavaValues::listElements(object->refField(QStringLiteral("connectionsVector")), "connectionsVector"))
        p.connectionsVector.append(ConnectionDO::fromJava(c));
    p.connectionSpecificMap = mapFromJava<ConnectionPreferences>(object->refField(QStringLiteral("connectionSpecificMap")),
                                                                 "connectionSpecificMap");
    p.attributeEditors = mapFromJava<EditorDescription>(object->refField(QStringLiteral("attributeEditors")), "attributeEditors");
    p.syntaxEditors = mapFromJava<EditorDescription>(object->refField(QStringLiteral("syntaxEditors")), "syntaxEditors");
    const JavaRef colors = object->refField(QStringLiteral("attributeColorArray"));
    if (colors) {
        if (colors->kind != JavaObject::Kind::Array || colors->desc->name != JavaClassDesc::colorArray()->name)
            throw JavaStreamException(QStringLiteral("attributeColorArray is not an array of colours"));
        // Six colours are looked up by index, so a shorter array keeps the
        // defaults of the missing ones.
        const QList<QColor> defaults = p.attributeColorArray;
        p.attributeColorArray.clear();
        for (const JavaRef &c : colors->refs)
            p.attributeColorArray.append(colorFromJava(c));
        for (qsizetype i = p.attributeColorArray.size(); i < defaults.size(); ++i)
            p.attributeColorArray.append(defaults[i]);
    }
    return p;
}
