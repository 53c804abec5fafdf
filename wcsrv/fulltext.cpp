#include "wcsrv/fulltext.h"

#include "wcsrv/codepage.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "wcsrv/store.h"

namespace wcsrv {
namespace {

// The folded form of a character, or 0 when it separates words. Letters are
// those of Latin-1 and Latin Extended, Greek and Cyrillic: every letter the
// supported code pages have. Everything else (punctuation, symbols, box
// drawing, superscripts, fractions) separates words.
char32_t Fold(char32_t c) {
    if (c < 0x80) {
        if (c >= 'a' && c <= 'z') return c;
        if (c >= '0' && c <= '9') return c;
        if (c >= 'A' && c <= 'Z') return c + 32;
        return 0;
    }
    if (c < 0xC0) {
        switch (c) {
        case 0xAA: return U'a';  // ª
        case 0xBA: return U'o';  // º
        case 0xB5: return 0x3BC; // micro sign: Greek mu
        default: return 0;
        }
    }
    if (c <= 0xFF) {
        if (c == 0xD7 || c == 0xF7) return 0;  // × ÷
        // Latin-1 letters from 0xC0 (upper) and 0xE0 (lower): the plain letter,
        // or the letter itself where there is none.
        static constexpr char32_t kLatin1[32] = {
            U'a', U'a', U'a', U'a', U'a', U'a', 0xE6, U'c', U'e', U'e', U'e', U'e', U'i', U'i', U'i', U'i',
            0xF0, U'n', U'o', U'o', U'o', U'o', U'o', 0,    U'o', U'u', U'u', U'u', U'u', U'y', 0xFE, 0xDF};
        if (c == 0xFF) return U'y';
        return kLatin1[(c - 0xC0) & 31];
    }
    if (c < 0x250) return c == 0x192 ? U'f' : c;  // Latin Extended; ƒ (437) is the florin f
    if (c >= 0x370 && c < 0x530) {
        if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;  // Greek capitals
        if (c == 0x3C2) return 0x3C3;                                // final sigma
        if (c >= 0x410 && c <= 0x42F) return c + 32;                 // Cyrillic А..Я
        if (c >= 0x400 && c <= 0x40F) c += 80;                       // Ѐ..Џ
        if (c == 0x451) return 0x435;                                // ё is е
        if (c < 0x37A || (c >= 0x384 && c <= 0x387) || c == 0x37E || c == 0x482 || (c >= 0x483 && c <= 0x489))
            return 0;  // Greek and Cyrillic signs and marks
        return c;
    }
    return 0;
}

// Collects folded words, character by character.
class WordSink {
public:
    explicit WordSink(std::string& out) : out_(out) {}
    void put(char32_t c) {
        const char32_t f = Fold(c);
        if (!f) return end();
        if (length_++ == 0) {
            if (!out_.empty()) out_ += ' ';
            start_ = out_.size();
        }
        AppendUtf8(out_, f);
    }
    // Ends the current word; one too long is taken out again.
    void end() {
        if (length_ > kMaxWordLength) out_.resize(start_ > 0 ? start_ - 1 : 0);
        length_ = 0;
    }

private:
    std::string& out_;
    std::size_t start_ = 0;
    std::size_t length_ = 0;
};

// What PostgreSQL keeps of a word's positions in a tsvector: none above
// 16383, and the first 256 of each word.
constexpr std::size_t kMaxPosition = 16383;
constexpr std::size_t kMaxPositionsPerWord = 256;

// Calls f(word, position) for each blank-separated word, positions 1-based
// and held at kMaxPosition once they reach it; f returns false to stop.
template <typename F>
void ForEachWord(std::string_view words, F f) {
    std::size_t position = 0;
    for (std::size_t i = 0; i < words.size();) {
        const std::size_t end = std::min(words.find(' ', i), words.size());
        position = std::min(position + 1, kMaxPosition);
        if (end > i && !f(words.substr(i, end - i), position, i)) return;
        i = end + 1;
    }
}

// Cuts the words before the first one that would make the text's index
// entry larger than kMaxIndexBytes, counted as PostgreSQL counts a tsvector:
// each distinct word once, its length rounded up to even and a 2-byte count,
// and 2 bytes for each position it keeps. The file store indexes the very
// same words, so both find alike.
void CutToIndexBound(std::string& words) {
    const auto count = static_cast<std::size_t>(std::count(words.begin(), words.end(), ' ')) + 1;
    // Every word counted as a new one: most texts stay below it by far.
    if (words.size() + 5 * count <= kMaxIndexBytes) return;
    struct Kept {
        std::size_t positions = 0, last = 0;
    };
    std::unordered_map<std::string_view, Kept> seen;
    std::size_t size = 0, cutAt = std::string::npos;
    ForEachWord(words, [&](std::string_view w, std::size_t position, std::size_t offset) {
        auto [it, fresh] = seen.try_emplace(w);
        const bool keeps = it->second.positions < kMaxPositionsPerWord && it->second.last != position;
        const std::size_t more = (fresh ? w.size() + 1 + 2 : 0) + (keeps ? 2 : 0);
        if (size + more > kMaxIndexBytes) {
            cutAt = offset;
            return false;
        }
        size += more;
        if (keeps) {
            ++it->second.positions;
            it->second.last = position;
        }
        return true;
    });
    if (cutAt != std::string::npos) words.resize(cutAt > 0 ? cutAt - 1 : 0);
}

// Characters of UTF-8, not bytes: every byte but a continuation starts one.
std::size_t Characters(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::vector<std::string> SplitBlanks(std::string_view s) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t j = std::min(s.find(' ', i), s.size());
        if (j > i) words.emplace_back(s.substr(i, j - i));
        i = j + 1;
    }
    return words;
}

}  // namespace

bool IsTransportLine(std::string_view line) {
    return line.starts_with('\x01') || line.starts_with("SEEN-BY:") || line.starts_with("AREA:");
}

std::string IndexWords(std::string_view text, int codePage, bool bounded) {
    std::string out;
    WordSink sink(out);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(i, end - i);
        if (!IsTransportLine(line))
            for (const char b : line) sink.put(CodePageToUnicode(codePage, static_cast<unsigned char>(b)));
        sink.end();
        i = end + 1;
    }
    if (bounded) CutToIndexBound(out);
    return out;
}

std::vector<std::string> FoldedWords(std::string_view utf8) {
    std::string out;
    WordSink sink(out);
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        sink.put(DecodeUtf8(utf8, i, c) ? c : char32_t(0xFFFD));
    }
    sink.end();
    return SplitBlanks(out);
}

bool ParseTextQuery(std::string_view utf8, TextQuery& query, std::string* error, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    auto tooMuch = [&](const std::string& why) {
        if (tooLarge) *tooLarge = true;
        if (error) *error = why;
        return false;
    };
    query.terms.clear();
    if (utf8.size() > kMaxQueryCharacters && Characters(utf8) > kMaxQueryCharacters)
        return tooMuch("it may have at most " + std::to_string(kMaxQueryCharacters) + " characters");
    std::size_t words = 0, prefixes = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (utf8[i] == ' ' || utf8[i] == '\t') {
            ++i;
            continue;
        }
        std::string_view piece;
        if (utf8[i] == '"') {
            const std::size_t close = utf8.find('"', i + 1);
            if (close == std::string_view::npos) return fail("a quote is not closed");
            piece = utf8.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            std::size_t end = i;
            while (end < utf8.size() && utf8[end] != ' ' && utf8[end] != '\t' && utf8[end] != '"' && utf8[end] != '*')
                ++end;
            piece = utf8.substr(i, end - i);
            i = end;
        }
        TextQueryTerm term;
        // Inside quotes the star may end the phrase: "a phr*".
        bool starInside = false;
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '*')) {
            if (piece.back() == '*') {
                if (starInside) return fail("a '*' must end a word, as in wor*");
                starInside = true;
            }
            piece.remove_suffix(1);
        }
        if (piece.find('*') != std::string_view::npos) return fail("a '*' must end a word, as in wor*");
        term.words = FoldedWords(piece);
        if (starInside) {
            if (term.words.empty()) return fail("a '*' must follow a word, as in wor*");
            term.prefix = true;
        }
        if (!term.prefix && i < utf8.size() && utf8[i] == '*') {
            // The star must end the word it follows: "ab*" or "a phrase"*.
            if (term.words.empty() || (piece.size() && Fold(static_cast<unsigned char>(piece.back())) == 0 &&
                                       static_cast<unsigned char>(piece.back()) < 0x80))
                return fail("a '*' must follow a word, as in wor*");
            term.prefix = true;
            ++i;
            if (i < utf8.size() && utf8[i] != ' ' && utf8[i] != '\t')
                return fail("a '*' must end a word, as in wor*");
        }
        if (term.words.empty()) continue;
        if (query.terms.size() == kMaxQueryTerms)
            return tooMuch("it may have at most " + std::to_string(kMaxQueryTerms) + " words or phrases");
        if ((words += term.words.size()) > kMaxQueryWords)
            return tooMuch("it may have at most " + std::to_string(kMaxQueryWords) + " words in all");
        if (term.prefix) {
            if (++prefixes > kMaxQueryPrefixes)
                return tooMuch("it may have at most " + std::to_string(kMaxQueryPrefixes) + " words ending in '*'");
            if (Characters(term.words.back()) < kMinPrefixLength)
                return tooMuch("a word needs at least " + std::to_string(kMinPrefixLength) +
                               " letters before a '*', as in wor*");
        }
        query.terms.push_back(std::move(term));
    }
    if (query.terms.empty()) return fail("the text to look for has no word in it");
    return true;
}

std::string Fts5MatchExpression(const TextQuery& query) {
    std::string out;
    for (const TextQueryTerm& t : query.terms) {
        if (!out.empty()) out += ' ';
        out += '"';
        for (std::size_t w = 0; w < t.words.size(); ++w) out += (w ? " " : "") + t.words[w];
        out += '"';
        if (t.prefix) out += '*';
    }
    return out;
}

std::string PgTsQuery(const TextQuery& query) {
    std::string out;
    for (const TextQueryTerm& t : query.terms) {
        if (!out.empty()) out += " & ";
        out += '(';
        for (std::size_t w = 0; w < t.words.size(); ++w) {
            out += (w ? " <-> '" : "'") + t.words[w] + "'";
            if (t.prefix && w + 1 == t.words.size()) out += ":*";
        }
        out += ')';
    }
    return out;
}

int64_t TextOrderKey(uint64_t msgTime, int32_t id) {
    // File times count 100 ns ticks from 1601, 11,644,473,600 seconds before
    // 1970. The last second is left out so that no key reaches INT64_MAX,
    // the bound that stands above every hit.
    const int64_t seconds = static_cast<int64_t>(msgTime) / 10'000'000 - 11'644'473'600;
    return (std::clamp<int64_t>(seconds, 0, 0xFFFFFFFE) << 31) | (id & 0x7FFFFFFF);
}

std::string NumberList(const std::vector<int32_t>& numbers, char open, char close) {
    std::string out(1, open);
    for (std::size_t i = 0; i < numbers.size(); ++i) out += (i ? "," : "") + std::to_string(numbers[i]);
    return out + close;
}

std::string PgTsVector(std::string_view words) {
    // Each word once with the positions PostgreSQL keeps of it: the value's
    // size then follows the distinct words, not the length of the text.
    struct Entry {
        std::string_view word;
        std::vector<std::size_t> positions;
    };
    std::vector<Entry> entries;
    std::unordered_map<std::string_view, std::size_t> index;
    ForEachWord(words, [&](std::string_view w, std::size_t position, std::size_t) {
        auto [it, fresh] = index.try_emplace(w, entries.size());
        if (fresh) entries.push_back({w, {}});
        std::vector<std::size_t>& p = entries[it->second].positions;
        if (p.size() < kMaxPositionsPerWord && (p.empty() || p.back() != position)) p.push_back(position);
        return true;
    });
    std::string out;
    for (const Entry& e : entries) {
        if (!out.empty()) out += ' ';
        out += '\'';
        out += e.word;
        out += "':";
        for (std::size_t i = 0; i < e.positions.size(); ++i) out += (i ? "," : "") + std::to_string(e.positions[i]);
    }
    return out;
}

bool MessageOfTextKey(std::string_view key, int32_t& conference, int32_t& id) {
    constexpr std::string_view kConf = "wc:\\conf(", kMessage = ")\\message(";
    if (!key.starts_with(kConf) || !key.ends_with(')')) return false;
    const char* p = key.data() + kConf.size();
    const char* end = key.data() + key.size();
    auto [afterConf, e1] = std::from_chars(p, end, conference);
    if (e1 != std::errc() || std::string_view(afterConf, static_cast<std::size_t>(end - afterConf)).substr(0, kMessage.size()) != kMessage)
        return false;
    auto [afterId, e2] = std::from_chars(afterConf + kMessage.size(), end, id);
    // Spelled exactly as the path is made: no leading zeros, nothing after.
    return e2 == std::errc() && afterId == end - 1 && key == FileKey(MessageTextPath(conference, id));
}

}  // namespace wcsrv
