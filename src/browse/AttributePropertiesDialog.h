#pragma once

#include "browse/AttributeRow.h"
#include "browse/PropertiesDialogFrame.h"
#include "schema/AttributePropertiesOptions.h"

class QTableWidget;

// "Attribute Properties": one attribute row of the Table View with what the
// schema says of its type: name, value (a password masked as the table shows
// it), type, size, syntax, usage, and the Modifiable, Collective and Single
// Valued flags, ticked when the schema says "yes".
class AttributePropertiesDialog : public PropertiesDialogFrame
{
    Q_OBJECT
public:
    AttributePropertiesDialog(QWidget *parent, const AttributeRow &row, const AttributePropertiesOptions &options);

    QTableWidget *flagTable() const { return m_flags; }

private:
    QTableWidget *m_flags;
};
