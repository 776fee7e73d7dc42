/*
 * Gives the string keys under which a colour is looked up, as MessagesCodeScanner does by passing
 * them to the colour manager's getColor.
 */
#pragma once

#include <QString>

// The colour keys of the SQL and message colouring.
struct ICColorConstants {
    // MessagesCodeScanner also colours its command words with this key.
    static inline const QString C_MULTI_LINE_COMMENT = QStringLiteral("c_multi_line_comment");
    static inline const QString C_SINGLE_LINE_COMMENT = QStringLiteral("c_single_line_comment");
    static inline const QString C_KEYWORD = QStringLiteral("c_keyword");
    static inline const QString C_TYPE = QStringLiteral("c_type");
    static inline const QString C_STRING = QStringLiteral("c_string");
    // A key's text can differ from its constant's name, as here and in C_NUMBER with c_numbers, so
    // look-ups should go through the constant.
    static inline const QString C_OPERATOR = QStringLiteral("c_operators");
    static inline const QString C_BRACES = QStringLiteral("c_braces");
    static inline const QString C_NUMBER = QStringLiteral("c_numbers");
    static inline const QString C_DEFAULT = QStringLiteral("c_default");
    static inline const QString C_STRING_BACKGROUND = QStringLiteral("c_string_background");
    static inline const QString C_NUMBER_BACKGROUND = QStringLiteral("c_number_background");
    static inline const QString ERROR_COLOR = QStringLiteral("error_color");
    static inline const QString SUCCESSFULL_COLOR = QStringLiteral("successfull_color");
    static inline const QString WARNING_COLOR = QStringLiteral("warning_color");
};
