/*
 * Interns the texts of a load: each distinct byte string is appended once to one buffer, with
 * starts_ marking its bounds, and an open-addressing table of references plus one finds an equal
 * string already held. add and addText return the reference; text and convert turn it back into a
 * QString, text through a small cache of converted strings. seal drops the table and the hashes
 * once loading is done, and a later add rebuilds them in grow.
 */
#include "client/messages/rowtexts.h"

#include <QHashFunctions>
#include <cstring>

namespace wren {

RowTexts::RowTexts(const CodePages& pages) : pages_(pages)
{
    // Reference 0 is the empty text with bounds 0 to 0, so count() starts at 1 and add never
    // stores an empty string.
    starts_ = {0, 0};  // text 0: the empty text
    hashes_ = {0};
}

RowTexts::RowTexts() : RowTexts(CodePages{})
{
    unicode_ = true;
}

uint32_t RowTexts::slotOf(QByteArrayView bytes, uint32_t hash) const
{
    // grow only makes tables of 64 times a power of two, so the mask wraps the probe, and because
    // the table is kept at most half full the probe always reaches a free slot.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint32_t entry = slots_[i];
        if (entry == 0)
            return uint32_t(i);
        const uint32_t ref = entry - 1;
        if (hashes_[ref] != hash)
            continue;
        const QByteArrayView held = stored(ref);
        if (held.size() == bytes.size() && std::memcmp(held.data(), bytes.data(), std::size_t(bytes.size())) == 0)
            return uint32_t(i);
    }
}

uint32_t RowTexts::hashOf(QByteArrayView bytes)
{
    return uint32_t(qHashBits(bytes.data(), std::size_t(bytes.size())));
}

void RowTexts::grow()
{
    // After seal() the hashes are gone: a later add makes them again.
    if (hashes_.size() != count()) {
        hashes_.resize(count());
        for (uint32_t ref = 0; ref < count(); ++ref)
            hashes_[ref] = hashOf(stored(ref));
    }
    // Example: 32 texts in a 64-slot table reach the limit in add, and every reference from 1
    // upward is placed again in a 128-slot table.
    const std::size_t size = std::max<std::size_t>(64, slots_.size() * 2);
    slots_.assign(size, 0);
    for (uint32_t ref = 1; ref < count(); ++ref)
        for (std::size_t i = hashes_[ref] & (size - 1);; i = (i + 1) & (size - 1))
            if (slots_[i] == 0) {
                slots_[i] = ref + 1;
                break;
            }
}

uint32_t RowTexts::add(QByteArrayView stored)
{
    if (stored.isEmpty())
        return 0;
    // At most half full, so a probe soon meets a free slot.
    if (std::size_t(count()) * 2 >= slots_.size())
        grow();
    const uint32_t hash = hashOf(stored);
    const uint32_t slot = slotOf(stored, hash);
    // An occupied slot means slotOf found equal bytes, so the existing reference is returned and
    // nothing is stored.
    if (slots_[slot] != 0)
        return slots_[slot] - 1;
    const uint32_t ref = count();
    bytes_.append(stored.data(), std::size_t(stored.size()));
    starts_.push_back(uint32_t(bytes_.size()));
    hashes_.push_back(hash);
    slots_[slot] = ref + 1;
    return ref;
}

uint32_t RowTexts::addText(const QString& text)
{
    const QByteArray bytes = unicode_ ? text.toUtf8() : AnsiToOemText(text, pages_);
    return add(QByteArrayView(bytes));
}

void RowTexts::seal()
{
    std::vector<uint32_t>().swap(slots_);
    std::vector<uint32_t>().swap(hashes_);
    bytes_.shrink_to_fit();
    starts_.shrink_to_fit();
}

QByteArrayView RowTexts::stored(uint32_t ref) const
{
    if (ref >= count())
        return {};
    return QByteArrayView(bytes_.data() + starts_[ref], qsizetype(starts_[ref + 1] - starts_[ref]));
}

QString RowTexts::convert(uint32_t ref) const
{
    const QByteArrayView bytes = stored(ref);
    if (bytes.isEmpty())
        return {};
    return unicode_ ? QString::fromUtf8(bytes) : OemToAnsiText(bytes, pages_);
}

QString RowTexts::text(uint32_t ref) const
{
    if (kept_.empty())
        kept_.resize(kKept);
    // Direct-mapped: references 5 and 517 share a place, so asking for one after the other
    // converts it again.
    Kept& k = kept_[ref % kKept];
    if (k.ref != ref) {
        k.text = convert(ref);
        k.ref = ref;
    }
    return k.text;
}

}  // namespace wren
