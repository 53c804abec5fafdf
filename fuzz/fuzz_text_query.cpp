// The text query parser over any bytes (the Search window hands it what the
// user typed or pasted), and what it makes for the two databases: a query
// taken keeps to the bounds and every word reaches FTS5 and PostgreSQL
// quoted, as plain folded letters; one refused says why.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "wcsrv/fulltext.h"

namespace {

void Check(bool ok, const char* what, std::string_view input) {
    if (ok) return;
    std::fprintf(stderr, "text query check failed: %s (%zu bytes of input)\n", what, input.size());
    std::abort();
}

// A folded word as the index holds it: letters and digits only, never a
// character either database reads as syntax.
bool PlainWord(std::string_view w) {
    if (w.empty()) return false;
    for (char c : w)
        if (c == ' ' || c == '"' || c == '\'' || c == '*' || c == ':' || c == '&' || c == '|' || c == '!' ||
            c == '(' || c == ')' || c == '<' || c == '>' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    wcsrv::TextQuery query;
    std::string error;
    bool tooLarge = true;
    if (!wcsrv::ParseTextQuery(input, query, &error, &tooLarge)) {
        Check(!error.empty(), "refused without a reason", input);
        return 0;
    }
    Check(!tooLarge, "taken and too large at once", input);
    Check(!query.terms.empty() && query.terms.size() <= wcsrv::kMaxQueryTerms, "terms out of bounds", input);
    std::size_t words = 0, prefixes = 0;
    for (const wcsrv::TextQueryTerm& t : query.terms) {
        Check(!t.words.empty(), "a term without words", input);
        words += t.words.size();
        prefixes += t.prefix ? 1 : 0;
        for (const std::string& w : t.words) Check(PlainWord(w), "a word holds syntax", input);
    }
    Check(words <= wcsrv::kMaxQueryWords && prefixes <= wcsrv::kMaxQueryPrefixes, "words out of bounds", input);

    // FTS5: every term one double-quoted string; quotes only around terms.
    const std::string fts5 = wcsrv::Fts5MatchExpression(query);
    std::size_t quotes = 0;
    for (char c : fts5) quotes += c == '"';
    Check(quotes == 2 * query.terms.size(), "FTS5 expression quoted wrongly", input);
    // PostgreSQL: every word one single-quoted lexeme.
    const std::string ts = wcsrv::PgTsQuery(query);
    std::size_t apostrophes = 0;
    for (char c : ts) apostrophes += c == '\'';
    Check(apostrophes == 2 * words, "tsquery quoted wrongly", input);
    return 0;
}
