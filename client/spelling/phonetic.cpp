/*
 * Gives three ways of comparing words that are written differently. SoundSpelling rewrites a word
 * into a rough sound form. PhoneticKey reduces it to a key of capital consonant codes.
 * EditDistance counts single-letter edits between two words. Both sound functions first pass the
 * word through PlainLetters, so letter case, accents and non-letters do not affect them. The
 * functions keep no state between calls.
 */
#include "client/spelling/phonetic.h"

#include <algorithm>
#include <vector>

namespace wren {

namespace {

// Only the five lower-case vowels count; "y" does not, and callers pass lower-cased letters.
bool IsVowel(QChar c)
{
    return QStringView(u"aeiou").contains(c);
}

// Letters only, lower case, accents dropped.
QString PlainLetters(const QString& word)
{
    QString w;
    // Decomposition splits an accented letter into its base and a combining mark; the mark fails
    // the a–z test, so "é" keeps only "e". Digits, apostrophes and hyphens are dropped too.
    const QString decomposed = word.toLower().normalized(QString::NormalizationForm_D);
    for (QChar c : decomposed) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            w += c;
    }
    return w;
}

}  // namespace

QString SoundSpelling(const QString& word)
{
    QString w = PlainLetters(word);
    // Only the first letter of at most one prefix is dropped: "knight" becomes "night".
    for (const char* silent : {"kn", "gn", "pn", "wr", "ps"}) {
        if (w.startsWith(QLatin1String(silent))) {
            w.remove(0, 1);
            break;
        }
    }
    // A vowel, one consonant and a final "e": the vowel is long, the e silent.
    const qsizetype n = w.size();
    if (n >= 3 && w.endsWith(QLatin1Char('e')) && IsVowel(w[n - 3]) && !IsVowel(w[n - 2])) {
        // Example: "make" becomes "mAk". The capital marks the long vowel and cannot match the
        // lower-case patterns below.
        w[n - 3] = w[n - 3].toUpper();
        w.chop(1);
    }
    static const std::pair<const char*, const char*> groups[] = {
        {"eigh", "A"}, {"igh", "I"}, {"ee", "E"}, {"ea", "E"}, {"ie", "E"}, {"ai", "A"}, {"ay", "A"}, {"ei", "A"},
        {"oa", "O"}, {"oe", "O"}, {"oo", "U"}, {"ue", "U"}, {"ew", "U"}, {"ph", "f"}, {"ck", "k"},
        {"ce", "se"}, {"ci", "si"}, {"cy", "sy"}, {"c", "k"}, {"q", "k"}, {"x", "ks"}, {"z", "s"}, {"wh", "w"}};
    // The pairs run in order over the whole word, so order matters. "eigh" comes before "igh", and
    // "ck", "ce", "ci" and "cy" come before "c", so soft c becomes s. Example: "phOn" becomes
    // "fOn".
    for (const auto& [from, to] : groups)
        w.replace(QLatin1String(from), QLatin1String(to));
    // Doubled letters sound once.
    QString out;
    // Runs of one letter collapse, so "ll" counts as "l".
    for (QChar c : w) {
        if (out.isEmpty() || out.back() != c)
            out += c;
    }
    return out;
}

QString PhoneticKey(const QString& word)
{
    QString w = PlainLetters(word);
    if (w.isEmpty())
        return {};

    // Silent or changed first letters.
    for (const char* silent : {"kn", "gn", "pn", "wr", "ps"}) {
        if (w.startsWith(QLatin1String(silent))) {
            w.remove(0, 1);
            break;
        }
    }
    // An initial x sounds as s, and an initial "wh" becomes "w".
    if (w.startsWith(QLatin1Char('x')))
        w[0] = QLatin1Char('s');
    else if (w.startsWith(QLatin1String("wh")))
        w.remove(1, 1);

    const qsizetype n = w.size();
    // Out of range gives a null QChar, so lookahead past either end compares as no letter.
    auto at = [&](qsizetype i) { return i >= 0 && i < n ? w[i] : QChar(); };
    auto vowelAt = [&](qsizetype i) { return i >= 0 && i < n && IsVowel(w[i]); };

    QString key;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = w[i];
        const QChar next = at(i + 1);
        // Doubled letters sound once.
        if (i > 0 && c == w[i - 1] && c != QLatin1Char('c'))
            continue;
        switch (c.unicode()) {
        case 'a': case 'e': case 'i': case 'o': case 'u':
            // Vowels add nothing except at the start, where each becomes "A".
            if (i == 0)
                key += QLatin1Char('A');
            break;
        case 'b':
            // A final b after m is silent: "lamb" gives "LM".
            if (!(i == n - 1 && at(i - 1) == QLatin1Char('m')))
                key += QLatin1Char('B');
            break;
        case 'c':
            if (next == QLatin1Char('h') || (next == QLatin1Char('i') && at(i + 2) == QLatin1Char('a'))) {
                // "ch" and "cia" give X, but K after s: "school" gives "SKL".
                key += (at(i - 1) == QLatin1Char('s')) ? QLatin1Char('K') : QLatin1Char('X');
                if (next == QLatin1Char('h'))
                    ++i;
            } else if (next == QLatin1Char('i') || next == QLatin1Char('e') || next == QLatin1Char('y')) {
                // A soft c is silent after s: "science" gives "SNS".
                if (at(i - 1) != QLatin1Char('s'))
                    key += QLatin1Char('S');
            } else {
                key += QLatin1Char('K');
            }
            break;
        case 'd':
            // "dge", "dgi" and "dgy" give J and skip the g: "edge" gives "AJ".
            if (next == QLatin1Char('g') && QStringView(u"eiy").contains(at(i + 2))) {
                key += QLatin1Char('J');
                ++i;
            } else {
                key += QLatin1Char('T');
            }
            break;
        case 'g':
            // Example: "night" gives "NT", because gh before a non-vowel is skipped whole.
            if (next == QLatin1Char('h') && !vowelAt(i + 2)) {
                ++i;  // "night", "though": silent
            } else if (next == QLatin1Char('n') && (i + 2 == n || w.mid(i + 1) == QLatin1String("ned"))) {
                // "sign", "signed": silent
            } else if (QStringView(u"eiy").contains(next)) {
                key += QLatin1Char('J');
            } else {
                key += QLatin1Char('K');
            }
            break;
        case 'h':
            // h sounds only before a vowel and not after c, s, p, t or g.
            if (vowelAt(i + 1) && !QStringView(u"csptg").contains(at(i - 1)))
                key += QLatin1Char('H');
            break;
        case 'k':
            if (at(i - 1) != QLatin1Char('c'))
                key += QLatin1Char('K');
            break;
        case 'p':
            if (next == QLatin1Char('h')) {
                key += QLatin1Char('F');
                ++i;
            } else {
                key += QLatin1Char('P');
            }
            break;
        case 'q':
            key += QLatin1Char('K');
            break;
        case 's':
            if (next == QLatin1Char('h')) {
                key += QLatin1Char('X');
                ++i;
            } else if (next == QLatin1Char('i') && (at(i + 2) == QLatin1Char('o') || at(i + 2) == QLatin1Char('a'))) {
                key += QLatin1Char('X');
            } else {
                key += QLatin1Char('S');
            }
            break;
        case 't':
            // "tio" and "tia" give X, and "th" gives "0". A t before "ch" is silent: "match" gives
            // "MX".
            if (next == QLatin1Char('i') && (at(i + 2) == QLatin1Char('o') || at(i + 2) == QLatin1Char('a'))) {
                key += QLatin1Char('X');
            } else if (next == QLatin1Char('h')) {
                key += QLatin1Char('0');
                ++i;
            } else if (!(next == QLatin1Char('c') && at(i + 2) == QLatin1Char('h'))) {
                key += QLatin1Char('T');
            }
            break;
        case 'v':
            key += QLatin1Char('F');
            break;
        case 'w':
        case 'y':
            // w and y count only before a vowel.
            if (vowelAt(i + 1))
                key += c.toUpper();
            break;
        case 'x':
            key += QLatin1String("KS");
            break;
        case 'z':
            key += QLatin1Char('S');
            break;
        default:  // f j l m n r
            key += c.toUpper();
            break;
        }
    }
    return key;
}

// The comparison ignores case. An insertion, deletion, substitution or swap of two neighbouring
// letters each costs 1, so "teh" and "the" are 1 apart.
int EditDistance(const QString& a, const QString& b)
{
    const QString x = a.toLower();
    const QString y = b.toLower();
    const qsizetype n = x.size();
    const qsizetype m = y.size();
    // Three rows: the one before last (for swaps), the last, the current.
    std::vector<int> before(m + 1), last(m + 1), current(m + 1);
    // The row for an empty prefix of x: j insertions. When a is empty, this row is returned and
    // gives m.
    for (qsizetype j = 0; j <= m; ++j)
        last[j] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = x[i - 1] == y[j - 1] ? 0 : 1;
            int d = std::min({last[j] + 1, current[j - 1] + 1, last[j - 1] + cost});
            // Two neighbouring letters written in swapped order count as one edit, taken from two
            // rows back.
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d = std::min(d, before[j - 2] + 1);
            current[j] = d;
        }
        // After the rotation, last holds the finished row and before the one prior. The old before
        // becomes current, and every cell of it is overwritten on the next pass.
        std::swap(before, last);
        std::swap(last, current);
    }
    return last[m];
}

}  // namespace wren
