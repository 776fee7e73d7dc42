#pragma once

// The active window's wait cursor while a read blocks the user-interface
// thread (an entry read into a table): set when made, when there is an
// active window, and restored when it goes.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_set = false;
};
