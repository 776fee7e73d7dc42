/*
 * Sets up the rules for message text during construction: createRules turns colour keys into
 * tokens, builds a quote rule, a comment rule and a word rule, and hands them to the
 * RuleBasedScanner base, which does the scanning. Their order matters, because the base takes the
 * first rule that matches.
 */
#include "sql/workspace/MessagesCodeScanner.h"

#include "sql/workspace/CCodeScanner.h"
#include "sql/workspace/ICColorConstants.h"
#include "sql/workspace/ParserFactory.h"
#include "sql/workspace/PatternRule.h"
#include "sql/workspace/TextAttribute.h"
#include "sql/workspace/WordRule.h"

MessagesCodeScanner::MessagesCodeScanner(const CColorManager &manager) : fColorManager(manager)
{
    createRules();
}

const QStringList &MessagesCodeScanner::constantWords()
{
    return CCodeScanner::constantWords();
}

void MessagesCodeScanner::createRules()
{
    using K = ICColorConstants;
    using A = TextAttribute;
    auto color = [this](const QString &key) { return fColorManager.getColor(key); };

    const Token string = A(color(K::C_STRING), {}, A::NORMAL).asToken();
    const Token comment = A(color(K::C_SINGLE_LINE_COMMENT), {}, A::BOLD | A::ITALIC).asToken();
    const Token success = A(color(K::SUCCESSFULL_COLOR), {}, A::BOLD).asToken();
    const Token error = A(color(K::ERROR_COLOR), {}, A::BOLD).asToken();
    const Token warning = A(color(K::WARNING_COLOR), {}, A::BOLD).asToken();
    const Token command = A(color(K::C_MULTI_LINE_COMMENT), {}, A::BOLD).asToken();
    const Token other = A(color(K::C_DEFAULT), {}, A::NORMAL).asToken();

    std::vector<std::unique_ptr<IRule>> rules;
    // A match takes the whole quoted text as one token, so a "--" or a status word inside the
    // quotes never reaches the rules below.
    rules.push_back(std::make_unique<PatternRule>(PatternRule::singleLine("'", "'", string, '\\')));
    rules.push_back(std::make_unique<PatternRule>(PatternRule::endOfLine("--", comment)));

    auto words = std::make_unique<WordRule>(other, true);
    // The constant words are registered as plain words: in a message they are
    // ordinary text.
    for (const QString &word : constantWords())
        words->addWord(word, other);
    auto addAll = [&words](KeywordSetKey key, const Token &token) {
        for (const QString &word : ParserFactory::getKeywordSet(key, ParserLanguage::C))
            words->addWord(word, token);
    };
    addAll(KeywordSetKey::SUCCESSFUL, success);
    addAll(KeywordSetKey::ERROR, error);
    addAll(KeywordSetKey::WARNING, warning);
    addAll(KeywordSetKey::CONSOLECOMMANDS, command);
    // The addAll lambda holds words by reference, so it must not be called once this move has left
    // the pointer null.
    rules.push_back(std::move(words));

    setRules(std::move(rules));
    setDefaultReturnToken(other);
}
