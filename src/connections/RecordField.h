#pragma once

// One persisted field of a settings record: its name in the file and the
// member that holds it. The records list theirs in tables that both the
// writer and the reader walk, so the two cannot drift apart.
template <typename Record, typename T>
struct RecordField
{
    const char *name;
    T Record::*member;
};
