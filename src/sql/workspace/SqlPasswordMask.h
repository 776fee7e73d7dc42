#pragma once

#include <QList>
#include <QString>

// A statement as the SQL history keeps it: every userPassword value it
// names (in a SET item, a condition or an INSERT's value list) is masked as
// the Table View masks a password, keeping only its "{SCHEME}". Parameter
// markers ("?") and empty values stay as they are. The rest of the text is
// unchanged.
namespace SqlPasswordMask {

QString masked(const QString &statement);

// A password value of a statement that is still a mask as masked() writes
// it (a statement taken back from the history): run, it would store the mask
// as the password.
struct HeldMask
{
    QString attribute; // as the statement names it
    QString value;     // the mask, without quotes
};
QList<HeldMask> heldMasks(const QString &statement);

} // namespace SqlPasswordMask
