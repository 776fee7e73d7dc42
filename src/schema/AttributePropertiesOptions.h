#pragma once

#include <QString>

// What the Attribute Properties dialog shows of an attribute type; a null
// string is a property the schema does not give.
struct AttributePropertiesOptions
{
    QString syntax;
    QString syntaxDescription;
    QString usage;
    QString modifiable;
    QString collective;
    QString singleValue;
};
