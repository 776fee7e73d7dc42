#pragma once

// The kinds of word set the colouring scanners ask for. The values are the
// ones the kinds have always carried; lookups go by member, not by value.
enum class KeywordSetKey {
    PP_DIRECTIVE = 8,
    KEYWORDS = 12,
    TYPES = 13,
    ERROR = 14,
    SUCCESSFUL = 15,
    WARNING = 16,
    CONSOLECOMMANDS = 17,
};

inline int getEnumValue(KeywordSetKey key)
{
    return static_cast<int>(key);
}
