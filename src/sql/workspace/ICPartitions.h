/*
 * Gives each partition type its identifying string; the comment and string types share their text
 * with colour keys in ICColorConstants, while c_character has no colour key there.
 */
#pragma once

#include <QString>

// The names of the partition types.
struct ICPartitions {
    static inline const QString DEFAULT_CONTENT_TYPE = QStringLiteral("__dftl_partition_content_type");
    static inline const QString C_MULTI_LINE_COMMENT = QStringLiteral("c_multi_line_comment");
    static inline const QString C_SINGLE_LINE_COMMENT = QStringLiteral("c_single_line_comment");
    static inline const QString C_STRING = QStringLiteral("c_string");
    static inline const QString C_CHARACTER = QStringLiteral("c_character");
};
