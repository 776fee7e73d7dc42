#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

// One row of an attribute table: one value of one attribute (or an attribute
// without value), with what the table shows about it. A plain value type.
struct AttributeRow
{
    QString attributeName;
    // The value as UTF-8 text, "{Binary Data}" for binary values, empty for
    // an attribute without value.
    QString valueText;
    bool required = false;
    QString typeText;
    // The raw bytes, kept for rows whose editor works on bytes (password,
    // file/hex, image, Boolean).
    std::optional<QByteArray> valueObject;
    int size = 0;
    bool multiValued = false;
    // Added in the table and not stored yet.
    bool newValue = false;
    // A secret: the reader sets it for every attribute whose values the
    // settings edit with the Password Editor (AttributeTypeLookup).
    bool secret = false;

    AttributeRow() = default;
    AttributeRow(const QString &name, const QString &value, bool isRequired, const QString &type,
                 const std::optional<QByteArray> &object, int byteSize, bool isMultiValued = false)
        : attributeName(name), valueText(value), required(isRequired), typeText(type), valueObject(object),
          size(byteSize), multiValued(isMultiValued)
    {
    }

    // A value row added by the user: no bytes yet, multi-valued, new.
    static AttributeRow newValueRow(const QString &name, const QString &value, bool isRequired,
                                    const QString &type);

    // Same attribute (ignoring case), same value text (ignoring case, null
    // and empty alike) and same bytes (or both without).
    bool operator==(const AttributeRow &other) const;

    // The order of an entry's rows: objectClass rows, then required, then
    // rows with a value, then by name ignoring case and exactly. Rows of one
    // attribute that all have values compare equal, so a stable sort keeps
    // the order they were read in. A strict weak order for every input.
    int compareTo(const AttributeRow &other) const;
    bool operator<(const AttributeRow &other) const { return compareTo(other) < 0; }

    // Marked secret, or a userPassword by name (with or without options).
    bool isPassword() const;
    // What a table shows and copies as the value: the text itself, except
    // that a password shows only its "{SCHEME}" and bullets.
    QString shownValueText() const;
};

// Binary value editors hand a row back as their value.
Q_DECLARE_METATYPE(AttributeRow)
