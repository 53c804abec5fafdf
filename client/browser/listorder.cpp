#include "client/browser/listorder.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <numeric>
#include <string>

#include "client/browser/messagelistmodel.h"

namespace wren {
namespace {

// A row's key and its place in the list before the sort (which breaks ties).
struct Keyed {
    uint64_t key;
    uint32_t place;
};

// --- Number texts ------------------------------------------------------------
// The number columns show only blanks, "*", ",", "-" and digits, at most 16
// of them. Each character becomes four bits in that order, the first
// character highest, and a shorter text ends in zeros: comparing the packed
// numbers compares the texts.
uint64_t PackNumberText(const char* text, std::size_t length)
{
    uint64_t key = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        uint64_t code = 0;
        if (i < length) {
            const char c = text[i];
            code = c == ' ' ? 1 : c == '*' ? 2 : c == ',' ? 3 : c == '-' ? 4 : uint64_t(5 + (c - '0'));
        }
        key = key << 4 | code;
    }
    return key;
}

// The "Msg #" text: one leading blank before a server message's number.
uint64_t NumberKey(int64_t value, bool leadingBlank)
{
    char buf[24];
    char* p = buf;
    if (leadingBlank)
        *p++ = ' ';
    p = std::to_chars(p, buf + sizeof buf, value).ptr;
    return PackNumberText(buf, std::size_t(p - buf));
}

// The "Size" text: thousands grouped, empty for 0 (as SizeText).
uint64_t SizeKey(int64_t size)
{
    if (size == 0)
        return 0;
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, size < 0 ? -size : size).ptr;
    const std::size_t n = std::size_t(end - digits);
    char buf[32];
    std::size_t out = 0;
    if (size < 0)
        buf[out++] = '-';
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            buf[out++] = ',';
        buf[out++] = digits[i];
    }
    return PackNumberText(buf, out);
}

// --- Dates ---------------------------------------------------------------------
// "Sort Date" shows a four-digit year up to 9999; until then its text sorts
// as the time stamp's whole seconds do. Later years have five digits and
// sort as text.
constexpr uint64_t kFileTicksPerSecond = 10'000'000ull;
uint64_t FirstFileTimeOfYear10000()
{
    static const uint64_t t =
        uint64_t(QDate(1601, 1, 1).daysTo(QDate(10000, 1, 1))) * 86'400ull * kFileTicksPerSecond;
    return t;
}

// --- Name and subject texts ------------------------------------------------------
// QString::compare without regard to case compares the texts code unit by
// code unit after folding each one's case (a low surrogate with the high one
// before it as the whole character), the shorter text first when one begins
// the other. Folded here the same way, each text becomes a string whose
// plain order is that order.
std::u32string FoldedKey(const QString& text)
{
    std::u32string key;
    key.reserve(std::size_t(text.size()));
    char16_t last = 0;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        char32_t ucs4 = c;
        if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(last))
            ucs4 = QChar::surrogateToUcs4(last, c);
        key.push_back(QChar::toCaseFolded(ucs4));
        last = c;
    }
    return key;
}

// The texts of one load, referred to by the column: ranks[ref] is the
// text's place among the distinct texts in the sort's order (equal texts,
// letter case aside, share a rank).
using Ranks = std::vector<uint32_t>;

// Ranks of the texts of one OEM load, from their stored bytes: every byte
// shows as one character, so the folded order of the characters, worked out
// once for the 256 bytes, orders the texts. False when a byte of the code
// page shows as two code units; the texts are then ranked as texts.
bool RankStoredTexts(const RowTexts& texts, const std::vector<uint8_t>& used, Ranks& ranks)
{
    // The byte's place among the folded characters of the code page.
    std::array<char32_t, 256> folded{};
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const QString shown = OemToAnsiText(QByteArrayView(&c, 1), texts.pages());
        if (shown.size() != 1)
            return false;
        folded[std::size_t(b)] = FoldedKey(shown).front();
    }
    std::array<char32_t, 256> distinct = folded;
    std::sort(distinct.begin(), distinct.end());
    std::array<uint8_t, 256> place{};
    for (int b = 0; b < 256; ++b)
        place[std::size_t(b)] =
            uint8_t(std::lower_bound(distinct.begin(), distinct.end(), folded[std::size_t(b)]) - distinct.begin());

    // The used texts with their bytes turned into places, side by side.
    std::vector<uint32_t> refs;
    for (uint32_t ref = 0; ref < used.size(); ++ref)
        if (used[ref])
            refs.push_back(ref);
    std::string keys;
    std::vector<uint32_t> starts(refs.size() + 1, 0);
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const QByteArrayView bytes = texts.stored(refs[i]);
        for (const char b : bytes)
            keys.push_back(char(place[uint8_t(b)]));
        starts[i + 1] = uint32_t(keys.size());
    }
    auto key = [&](std::size_t i) {
        return std::string_view(keys.data() + starts[i], starts[i + 1] - starts[i]);
    };
    std::vector<uint32_t> order(refs.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    ranks.assign(texts.count(), 0);
    uint32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && key(order[i - 1]) != key(order[i]))
            ++rank;
        ranks[refs[order[i]]] = rank;
    }
    return true;
}

uint32_t TextRef(const MessageRow& row, int column)
{
    return column == MessageListModel::ColTo ? row.toRef : column == MessageListModel::ColFrom ? row.fromRef : row.subjectRef;
}

// The keys of a name or subject column: the rank of each row's text among
// the distinct texts of the listed rows.
void TextKeys(const std::vector<MessageRow>& rows, const std::vector<uint32_t>& listed, int column,
              std::vector<Keyed>& keyed)
{
    // The loads the rows come from: nearly always one.
    QHash<const RowTexts*, int> loadIndex;
    std::vector<const RowTexts*> loads;
    std::vector<std::vector<uint8_t>> used;
    std::vector<int> loadOf(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const MessageRow& row = rows[listed[i]];
        const RowTexts* texts = row.texts.data();
        auto it = loadIndex.find(texts);
        if (it == loadIndex.end()) {
            it = loadIndex.insert(texts, int(loads.size()));
            loads.push_back(texts);
            used.emplace_back(texts ? texts->count() : 1, 0);
        }
        loadOf[i] = *it;
        used[std::size_t(*it)][texts ? TextRef(row, column) : 0] = 1;
    }
    std::vector<Ranks> ranks(loads.size());
    const bool oneStoredLoad = loads.size() == 1 && loads[0] && !loads[0]->holdsUnicode();
    if (!oneStoredLoad || !RankStoredTexts(*loads[0], used[0], ranks[0])) {
        // Every distinct text of every load, folded and ranked together.
        struct Text {
            std::u32string key;
            int load;
            uint32_t ref;
        };
        std::vector<Text> all;
        for (std::size_t l = 0; l < loads.size(); ++l) {
            ranks[l].assign(used[l].size(), 0);
            for (uint32_t ref = 0; ref < used[l].size(); ++ref)
                if (used[l][ref])
                    all.push_back({FoldedKey(loads[l] ? loads[l]->convert(ref) : QString()), int(l), ref});
        }
        std::sort(all.begin(), all.end(), [](const Text& a, const Text& b) { return a.key < b.key; });
        uint32_t rank = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (i > 0 && all[i - 1].key != all[i].key)
                ++rank;
            ranks[std::size_t(all[i].load)][all[i].ref] = rank;
        }
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const MessageRow& row = rows[listed[i]];
        keyed[i] = {ranks[std::size_t(loadOf[i])][row.texts ? TextRef(row, column) : 0], uint32_t(i)};
    }
}

// Compact keys for the column; false when some row's text has no compact
// form (a personal folder's dates, a year past 9999).
bool CompactKeys(const std::vector<MessageRow>& rows, const std::vector<uint32_t>& listed, int column,
                 std::vector<Keyed>& keyed)
{
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const MessageRow& row = rows[listed[i]];
        uint64_t key = 0;
        switch (column) {
        case MessageListModel::ColNumber:
            key = NumberKey(row.number, !row.inFolder);
            break;
        case MessageListModel::ColConf:
            key = row.inFolder ? PackNumberText("*", 1) : NumberKey(row.conference, false);
            break;
        case MessageListModel::ColSize:
            key = row.inFolder ? PackNumberText("*", 1) : SizeKey(row.size);
            break;
        case MessageListModel::ColSortDate:
            if (row.inFolder || row.msgTime >= FirstFileTimeOfYear10000())
                return false;
            key = row.msgTime / kFileTicksPerSecond;
            break;
        default:
            return false;
        }
        keyed[i] = {key, uint32_t(i)};
    }
    return true;
}

}  // namespace

std::vector<uint32_t> SortedListing(const std::vector<MessageRow>& rows, const std::vector<uint32_t>& listed,
                                    int column, Qt::SortOrder order)
{
    const bool ascending = order == Qt::AscendingOrder;
    std::vector<uint32_t> out(listed.size());
    std::vector<Keyed> keyed(listed.size());
    const bool textColumn = column == MessageListModel::ColTo || column == MessageListModel::ColFrom ||
                            column == MessageListModel::ColSubject;
    if (textColumn)
        TextKeys(rows, listed, column, keyed);
    if (textColumn || CompactKeys(rows, listed, column, keyed)) {
        std::sort(keyed.begin(), keyed.end(), [ascending](const Keyed& a, const Keyed& b) {
            return a.key != b.key ? (ascending ? a.key < b.key : a.key > b.key) : a.place < b.place;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            out[i] = listed[keyed[i].place];
        return out;
    }
    // The texts themselves, made once each.
    std::vector<QString> texts(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        texts[i] = CellText(rows[listed[i]], column);
    std::vector<uint32_t> places(listed.size());
    std::iota(places.begin(), places.end(), 0u);
    std::stable_sort(places.begin(), places.end(), [&](uint32_t a, uint32_t b) {
        const int c = QString::compare(texts[a], texts[b], Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
    for (std::size_t i = 0; i < places.size(); ++i)
        out[i] = listed[places[i]];
    return out;
}

}  // namespace wren
