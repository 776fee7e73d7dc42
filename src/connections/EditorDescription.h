#pragma once

#include "platform/JavaObject.h"

#include <QString>

// One row of the value-editor tables: which editor edits an attribute (row
// keyed by the lower-case attribute name) or a syntax (keyed by its OID).
class EditorDescription
{
public:
    EditorDescription() = default;
    EditorDescription(const QString &description, const QString &syntax, const QString &valueEditors, bool custom)
        : description(description), syntax(syntax), valueEditors(valueEditors), custom(custom)
    {
    }

    QString description;   // the syntax name, or the attribute's display name
    QString syntax;        // the syntax OID, or the attribute name
    QString valueEditors;  // the editor's name, "Text Editor"
    bool custom = false;   // added by the user; only such rows can be removed

    // Table order: by description ignoring case, then exactly.
    int compareTo(const EditorDescription &other) const;
    bool operator<(const EditorDescription &other) const { return compareTo(other) < 0; }
    bool operator==(const EditorDescription &other) const = default;

    // The class declares no stream version number, so the platform derived
    // one from the class; ours is fixed, and the reader accepts any.
    static JavaClassDescPtr javaClass();
    JavaRef toJava() const;
    static EditorDescription fromJava(const JavaRef &object);
};
