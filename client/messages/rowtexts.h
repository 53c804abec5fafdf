// The names and subjects of the message list's rows. A list of a million
// messages holds three small numbers per row instead of three strings: each
// distinct text of a load is kept once, as the base stores it, and turned
// into the windows' text only when it is shown, compared or sorted.
#pragma once

#include <QByteArrayView>
#include <QSharedData>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "common/server/servertext.h"

namespace wren {

class RowTexts : public QSharedData {
public:
    // Texts stored in the base's OEM code page, converted with these pages.
    explicit RowTexts(const CodePages& pages);
    // Texts given as the windows' text (personal folders, rows made by hand).
    RowTexts();

    // The reference of a text: equal texts get the same one; 0 is the empty text.
    uint32_t add(QByteArrayView stored);
    uint32_t addText(const QString& text);
    // The text as the windows show it; the texts of the rows on screen are
    // kept converted, so painting does not convert them again.
    QString text(uint32_t ref) const;
    // Converted without touching the kept texts (a pass over every row).
    QString convert(uint32_t ref) const;
    QByteArrayView stored(uint32_t ref) const;
    // Distinct texts held, the empty one included: references are below it.
    uint32_t count() const { return uint32_t(starts_.size() - 1); }
    // Whether texts are held as given (the second constructor) rather than
    // as stored in the base, and the code pages of the stored ones.
    bool holdsUnicode() const { return unicode_; }
    const CodePages& pages() const { return pages_; }
    // Nothing more will be added: the look-up table is let go.
    void seal();

private:
    static uint32_t hashOf(QByteArrayView bytes);
    uint32_t slotOf(QByteArrayView bytes, uint32_t hash) const;
    void grow();

    CodePages pages_;
    bool unicode_ = false;  // stored as UTF-8
    std::string bytes_;
    std::vector<uint32_t> starts_;  // text r is bytes_[starts_[r], starts_[r + 1])
    std::vector<uint32_t> hashes_;  // per text, while adding
    std::vector<uint32_t> slots_;   // open addressing: reference + 1, 0 free
    // Converted texts by reference modulo their number, made on first use.
    struct Kept {
        uint32_t ref = UINT32_MAX;
        QString text;
    };
    static constexpr std::size_t kKept = 512;
    mutable std::vector<Kept> kept_;
};

using RowTextsPtr = QExplicitlySharedDataPointer<RowTexts>;

}  // namespace wren
