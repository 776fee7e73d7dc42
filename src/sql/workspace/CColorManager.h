#pragma once

#include <QColor>
#include <QHash>
#include <QString>

// The colours of one pane's colouring, by key. A new manager binds the
// default colour of every key.
class CColorManager
{
public:
    CColorManager();

    // An invalid colour for a key without binding (the pane keeps its own).
    QColor getColor(const QString &key) const;
    // Throws std::logic_error when key is already bound.
    void bindColor(const QString &key, QColor rgb);
    void unbindColor(const QString &key);

private:
    QHash<QString, QColor> fKeyTable;
};
