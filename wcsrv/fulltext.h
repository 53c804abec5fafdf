// The text index of message bodies: which lines are indexed, how a text
// becomes the words the index holds, and how a search query is read. Both
// stores index exactly the words made here, so they find exactly alike
// whatever the database's tokenizer or locale would have done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wcsrv {

// A line that carries mail routing, not what the author wrote: kludge lines
// (starting with the character 1), "SEEN-BY:" and "AREA:" lines.
bool IsTransportLine(std::string_view line);

// The indexed words of a message text given as bytes in the code page:
// transport lines left out, each word case-folded, one blank between words,
// as UTF-8. Words are runs of letters and digits. Folding maps upper case to
// lower case, Latin letters with diacritics to the plain letter ("Café" is
// "cafe": people type without the accents), and Cyrillic "ё" to "е", which
// Russian writes interchangeably; other Cyrillic letters ("й", "ї") stay
// themselves, being letters of their own. Words longer than kMaxWordLength
// characters (encoded data, long digit strings) are left out. A text whose
// index entry would grow past kMaxIndexBytes (its distinct words and their
// positions, counted as PostgreSQL stores a tsvector, which holds about
// 1 MB) is indexed from its start up to the word that would pass it: texts
// under some 200 KB never are, nor is one of few words however long; encoded
// attachments of a megabyte or more are.
// Unbounded, every word of the text: what earlier versions indexed, needed
// to take such an entry out again.
std::string IndexWords(std::string_view text, int codePage, bool bounded = true);
constexpr std::size_t kMaxWordLength = 64;
constexpr std::size_t kMaxIndexBytes = 1000000;

// The folded words of a UTF-8 string, as IndexWords splits and folds them.
std::vector<std::string> FoldedWords(std::string_view utf8);

// A parsed "Text contains" query: every term must occur. A term of several
// words is a phrase (the words next to each other, in that order); a prefix
// term matches words that begin with its last word.
struct TextQueryTerm {
    std::vector<std::string> words;
    bool prefix = false;
};
struct TextQuery {
    std::vector<TextQueryTerm> terms;
};

// Reads a query in UTF-8: blank-separated words, "a phrase" in double
// quotes, and a '*' at the end of a word or a phrase for a prefix. Anything
// that is not a letter or a digit separates words, so "e-mail" is the
// phrase "e mail". False, with the reason in error, for a query with no
// word, an unclosed quote, or a '*' that does not end a word; and, with
// tooLarge set, for one that asks more than the bounds below allow.
bool ParseTextQuery(std::string_view utf8, TextQuery& query, std::string* error, bool* tooLarge = nullptr);
// What one query may ask, so that none costs more than a few ordinary ones
// (a prefix of one letter stands for a twentieth of every word there is).
constexpr std::size_t kMaxQueryCharacters = 256;
constexpr std::size_t kMaxQueryTerms = 16;     // words and phrases
constexpr std::size_t kMaxQueryWords = 32;     // words in all, phrases' too
constexpr std::size_t kMaxQueryPrefixes = 4;   // words ending in '*'
constexpr std::size_t kMinPrefixLength = 2;    // letters before a '*'

// The query as an FTS5 MATCH expression: every word in double quotes, so no
// query syntax of the user's reaches FTS5.
std::string Fts5MatchExpression(const TextQuery& query);
// The query as a PostgreSQL tsquery value (bound as a parameter and cast):
// every word quoted, words joined by <-> in a phrase and terms by &.
std::string PgTsQuery(const TextQuery& query);
// IndexWords' result as a PostgreSQL tsvector value: each word once, with
// its positions (1-based) as far as PostgreSQL keeps them: none above 16383,
// the first 256 of a word.
std::string PgTsVector(std::string_view words);

// Where a message stands in the order text search lists hits: newest first
// by date to the second, equal seconds by id. A number that sorts as (date,
// id) sort, so that one index column gives the order and one bound starts a
// page where the last one ended: the seconds since 1970 (dates before it
// count as 1970, those past 2106 as 2106) above 31 bits of id. msgTime is a
// file time, read as the signed number the stores keep.
// The stores' key of the index entry: the file store's FTS5 rowid, the
// PostgreSQL store's text_index.at (made there by wcsrv_text_order, the same
// arithmetic in SQL).
int64_t TextOrderKey(uint64_t msgTime, int32_t id);

// Conference numbers as a list value: "[1,2]" (JSON, for SQLite's
// json_each) or "{1,2}" (a PostgreSQL array).
std::string NumberList(const std::vector<int32_t>& numbers, char open, char close);

// The conference and id whose text a file key ("wc:\\conf(C)\\message(I)", as
// FileKey spells MessageTextPath) holds; false for any other key.
bool MessageOfTextKey(std::string_view key, int32_t& conference, int32_t& id);

}  // namespace wcsrv
