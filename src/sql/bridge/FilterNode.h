#pragma once

#include <QString>

#include <memory>

// One node of a translated WHERE condition. An operator node's kind is its
// precedence, so the parser can compare kinds directly.
struct FilterNode
{
    enum Kind { OpeningParenthesis = 0, Or = 3, And = 4, Not = 5, Comparison = 6 };

    std::shared_ptr<FilterNode> left;
    std::shared_ptr<FilterNode> right;
    int kind = Comparison;
    QString text;

    // Writes the node and its operands depth first: "(|" left right ")",
    // "(&" left right ")", "(!" right ")", "(" text ")".
    void appendTo(QString &buffer) const;
};
