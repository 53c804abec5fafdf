#include "client/spelling/wordscan.h"

namespace wren {

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

bool IsApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

// A blank-delimited piece that is a web or e-mail address, not words.
bool IsAddressPiece(QStringView piece)
{
    if (piece.contains(u"://") || piece.contains(u'@'))
        return true;
    // Leading brackets and quotes do not hide "www." ("<www.example.com>").
    qsizetype i = 0;
    while (i < piece.size() && !piece[i].isLetterOrNumber())
        ++i;
    return piece.mid(i).startsWith(u"www.", Qt::CaseInsensitive);
}

int LetterCount(const QString& word)
{
    int n = 0;
    for (QChar c : word)
        n += c.isLetter() ? 1 : 0;
    return n;
}

}  // namespace

std::optional<WordSpan> NextWord(const QString& text, qsizetype from)
{
    const qsizetype n = text.size();
    qsizetype i = qMax<qsizetype>(0, from);
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        // The blank-delimited piece around i; it may have begun before from.
        qsizetype pieceStart = i;
        while (pieceStart > 0 && !text[pieceStart - 1].isSpace())
            --pieceStart;
        qsizetype pieceEnd = i;
        while (pieceEnd < n && !text[pieceEnd].isSpace())
            ++pieceEnd;
        if (IsAddressPiece(QStringView(text).mid(pieceStart, pieceEnd - pieceStart))) {
            i = pieceEnd;
            continue;
        }
        for (qsizetype s = i; s < pieceEnd; ++s) {
            if (!IsWordChar(text[s]))
                continue;
            qsizetype e = s + 1;
            while (e < pieceEnd) {
                if (IsWordChar(text[e]))
                    ++e;
                else if (IsApostrophe(text[e]) && e + 1 < pieceEnd && IsWordChar(text[e + 1]))
                    e += 2;
                else
                    break;
            }
            return WordSpan{s, e - s};
        }
        i = pieceEnd;
    }
    return std::nullopt;
}

bool OnlyWhiteSpace(const QString& text, qsizetype from, qsizetype to)
{
    for (qsizetype i = qMax<qsizetype>(0, from); i < to && i < text.size(); ++i) {
        if (!text[i].isSpace())
            return false;
    }
    return true;
}

bool HasDigit(const QString& word)
{
    for (QChar c : word) {
        if (c.isDigit())
            return true;
    }
    return false;
}

bool HasLetter(const QString& word)
{
    return LetterCount(word) > 0;
}

bool IsAllCaps(const QString& word)
{
    bool letter = false;
    for (QChar c : word) {
        if (c.isLower())
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

bool StartsWithCapital(const QString& word)
{
    return !word.isEmpty() && word[0].isUpper();
}

bool IsMixedCase(const QString& word)
{
    bool lower = false;
    bool laterCapital = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        lower = lower || word[i].isLower();
        laterCapital = laterCapital || (i > 0 && word[i].isUpper());
    }
    return lower && laterCapital;
}

QStringList CaseVariants(const QString& word)
{
    const QString lower = word.toLower();
    QString capital = lower;
    if (!capital.isEmpty())
        capital[0] = capital[0].toUpper();
    QStringList variants;
    for (const QString& v : {lower, capital, word.toUpper()}) {
        if (v != word && !variants.contains(v))
            variants << v;
    }
    return variants;
}

QString FollowCase(const QString& pattern, const QString& replacement)
{
    if (replacement.isEmpty())
        return replacement;
    if (LetterCount(pattern) >= 2 && IsAllCaps(pattern))
        return replacement.toUpper();
    if (StartsWithCapital(pattern)) {
        QString result = replacement;
        result[0] = result[0].toUpper();
        return result;
    }
    return replacement;
}

}  // namespace wren
