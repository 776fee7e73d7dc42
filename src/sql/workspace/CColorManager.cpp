/*
 * Keeps a table from colour key to colour, filled with defaults by the constructor. The
 * constructor binds through bindColor, which refuses duplicates, so two key constants with the
 * same text would make construction throw.
 */
#include "sql/workspace/CColorManager.h"

#include "sql/workspace/ICColorConstants.h"

#include <stdexcept>

CColorManager::CColorManager()
{
    using K = ICColorConstants;
    bindColor(K::C_MULTI_LINE_COMMENT, QColor(63, 127, 95));
    bindColor(K::C_SINGLE_LINE_COMMENT, QColor(63, 127, 95));
    bindColor(K::C_KEYWORD, QColor(0, 0, 153));
    bindColor(K::C_TYPE, QColor(255, 128, 64));
    bindColor(K::C_STRING, QColor(153, 0, 0));
    bindColor(K::C_OPERATOR, QColor(0, 0, 0));
    bindColor(K::C_BRACES, QColor(0, 0, 0));
    bindColor(K::C_NUMBER, QColor(204, 0, 51));
    bindColor(K::C_DEFAULT, QColor(0, 0, 0));
    bindColor(K::C_STRING_BACKGROUND, QColor(255, 255, 204));
    bindColor(K::C_NUMBER_BACKGROUND, QColor(240, 240, 255));
    bindColor(K::ERROR_COLOR, QColor(255, 0, 0));
    bindColor(K::SUCCESSFULL_COLOR, QColor(63, 127, 95));
    bindColor(K::WARNING_COLOR, QColor(255, 190, 34));
}

// A missing key yields a default-constructed QColor, which is invalid, and leaves the table
// unchanged.
QColor CColorManager::getColor(const QString &key) const
{
    return fKeyTable.value(key);
}

void CColorManager::bindColor(const QString &key, QColor rgb)
{
    // QHash::insert would silently replace the old colour, hence the check. To change a colour,
    // call unbindColor first and then bindColor.
    if (fKeyTable.contains(key))
        throw std::logic_error("CColorManager: the colour key is already bound");
    fKeyTable.insert(key, rgb);
}

// Removing a key that is not bound does nothing.
void CColorManager::unbindColor(const QString &key)
{
    fKeyTable.remove(key);
}
