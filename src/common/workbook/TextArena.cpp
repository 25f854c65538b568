/*
 * Packs texts one after another into large blocks and finds them again by handle: the high 32 bits
 * pick the block, the low 32 the offset of the text's length.
 */
#include "common/workbook/TextArena.h"

namespace korvane::workbook {

std::uint64_t TextArena::append(QStringView text)
{
    if (text.isEmpty())
        return kNone;
    const std::size_t need = std::size_t(text.size()) + 2;
    // The rest of a block too small for the text stays unused; a text longer than kBlockUnits gets
    // a block of its own size.
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < need) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(kBlockUnits, need)); // appends below never move it
    }
    std::u16string& block = blocks_.back();
    const std::uint64_t handle = (std::uint64_t(blocks_.size() - 1) << 32) | std::uint64_t(block.size());
    // 70000 units are stored as 1 and 4464, since 1 * 65536 + 4464 = 70000.
    const auto length = std::uint32_t(text.size());
    block.push_back(char16_t(length >> 16));
    block.push_back(char16_t(length & 0xFFFF));
    block.append(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    return handle;
}

QStringView TextArena::view(std::uint64_t handle) const
{
    if (handle == kNone)
        return {};
    const std::u16string& block = blocks_[std::size_t(handle >> 32)];
    const std::size_t at = std::size_t(handle & 0xFFFFFFFFu);
    const std::uint32_t length = (std::uint32_t(block[at]) << 16) | std::uint32_t(block[at + 1]);
    return QStringView(block.data() + at + 2, qsizetype(length));
}

} // namespace korvane::workbook
