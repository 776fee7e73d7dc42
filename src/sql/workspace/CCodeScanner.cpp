/*
 * Builds the rule list that colours ordinary SQL text. Each colour key is turned into a token
 * carrying a text attribute, and the tokens are handed to pattern, word, number, operator, bracket
 * and directive rules. All of this happens once, during construction, so rebinding a colour in the
 * manager later does not change the rules already built.
 */
#include "sql/workspace/CCodeScanner.h"

#include "sql/workspace/CBraceRule.h"
#include "sql/workspace/COperatorRule.h"
#include "sql/workspace/ICColorConstants.h"
#include "sql/workspace/NumberRule.h"
#include "sql/workspace/ParserFactory.h"
#include "sql/workspace/PatternRule.h"
#include "sql/workspace/PreprocessorRule.h"
#include "sql/workspace/TextAttribute.h"

CCodeScanner::CCodeScanner(const CColorManager &manager) : fColorManager(manager)
{
    createRules();
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QStringList &CCodeScanner::constantWords()
{
    static const QStringList words{QStringLiteral("NULL"),     QStringLiteral("__DATE__"),
                                   QStringLiteral("__LINE__"), QStringLiteral("__TIME__"),
                                   QStringLiteral("__FILE__"), QStringLiteral("__STDC__"),
                                   QStringLiteral("bool"),     QStringLiteral("TRUE"),
                                   QStringLiteral("FALSE"),    QStringLiteral("EXT_TEXT")};
    return words;
}

void CCodeScanner::createRules()
{
    using K = ICColorConstants;
    using A = TextAttribute;
    // Reads through fColorManager, which the constructor has set before it calls createRules. An
    // unbound key gives an invalid colour, not an error.
    auto color = [this](const QString &key) { return fColorManager.getColor(key); };

    const Token keyword = A(color(K::C_KEYWORD), {}, A::BOLD).asToken();
    const Token type = A(color(K::C_TYPE), {}, A::NORMAL).asToken();
    const Token string = A(color(K::C_STRING), {}, A::NORMAL).asToken();
    const Token comment = A(color(K::C_SINGLE_LINE_COMMENT), {}, A::BOLD | A::ITALIC).asToken();
    const Token success = A(color(K::SUCCESSFULL_COLOR), {}, A::BOLD).asToken();
    const Token error = A(color(K::ERROR_COLOR), {}, A::BOLD).asToken();
    const Token warning = A(color(K::WARNING_COLOR), {}, A::BOLD).asToken();
    // Numbers are the one kind with a background of their own; the other tokens pass an empty, and
    // so invalid, background colour.
    const Token number = A(color(K::C_NUMBER), color(K::C_NUMBER_BACKGROUND), A::NORMAL).asToken();
    const Token operators = A(color(K::C_OPERATOR), {}, A::NORMAL).asToken();
    const Token braces = A(color(K::C_BRACES), {}, A::NORMAL).asToken();
    const Token other = A(color(K::C_DEFAULT), {}, A::NORMAL).asToken();

    std::vector<std::unique_ptr<IRule>> rules;
    rules.push_back(std::make_unique<PatternRule>(PatternRule::singleLine("'", "'", string, '\\')));
    // FastCPartitionScanner has no state for "--", so such comments arrive here within ordinary
    // text and need this rule.
    rules.push_back(std::make_unique<PatternRule>(PatternRule::endOfLine("--", comment)));

    auto words = std::make_unique<WordRule>(other, true);
    // The lambda holds words by reference, so every addAll call has to come before words is moved
    // into the rule list below.
    auto addAll = [&words](KeywordSetKey key, const Token &token) {
        for (const QString &word : ParserFactory::getKeywordSet(key, ParserLanguage::C))
            words->addWord(word, token);
    };
    addAll(KeywordSetKey::KEYWORDS, keyword);
    addAll(KeywordSetKey::TYPES, type);
    addAll(KeywordSetKey::SUCCESSFUL, success);
    addAll(KeywordSetKey::ERROR, error);
    addAll(KeywordSetKey::WARNING, warning);
    // These words are not part of the parser's keyword sets requested above; they share the token
    // of the warning words.
    for (const QString &word : constantWords())
        words->addWord(word, warning);
    rules.push_back(std::move(words));

    rules.push_back(std::make_unique<NumberRule>(number));
    rules.push_back(std::make_unique<COperatorRule>(operators));
    rules.push_back(std::make_unique<CBraceRule>(braces));

    // Directive words get the same token as the rule's own default, so both appear in the type
    // colour.
    auto directives = std::make_unique<PreprocessorRule>(type);
    for (const QString &word : ParserFactory::getKeywordSet(KeywordSetKey::PP_DIRECTIVE, ParserLanguage::C))
        directives->addWord(word, type);
    rules.push_back(std::move(directives));

    setRules(std::move(rules));
    // Text that no rule claims gets this token, the same one the word rule was given as its
    // default.
    setDefaultReturnToken(other);
}
