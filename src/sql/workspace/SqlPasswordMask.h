#pragma once

#include <QString>

// A statement as the SQL history keeps it: every userPassword value it
// names (in a SET item, a condition or an INSERT's value list) is masked as
// the Table View masks a password, keeping only its "{SCHEME}". Parameter
// markers ("?") and empty values stay as they are. The rest of the text is
// unchanged.
namespace SqlPasswordMask {

QString masked(const QString &statement);

} // namespace SqlPasswordMask
