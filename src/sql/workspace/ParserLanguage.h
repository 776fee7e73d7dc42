#pragma once

// The language a per-language word set belongs to. Every lookup in the
// program passes C; CPP exists so the per-language tables have a second key.
enum class ParserLanguage {
    C = 1,
    CPP = 2,
};

inline int getEnumValue(ParserLanguage language)
{
    return static_cast<int>(language);
}

inline bool isCPP(ParserLanguage language)
{
    return language == ParserLanguage::CPP;
}
