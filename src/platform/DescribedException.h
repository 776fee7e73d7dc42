#pragma once

#include <QString>

#include <exception>

// A failure that knows how to describe itself to a user: its full text for
// logs and error dialogs, and the short message an error line leads with.
// The LDAP layer's exceptions are of this kind; the hand-off to the
// user-interface thread reads them without knowing what raised them.
class DescribedException : public std::exception
{
public:
    // The full text: message, code and whatever the peer added.
    virtual QString description() const = 0;
    // The message a user is shown first.
    virtual QString userMessage() const = 0;
};
