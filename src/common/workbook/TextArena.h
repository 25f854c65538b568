#pragma once
// Cell texts of a large sheet kept in a few big blocks instead of one string object each: a text
// is appended once and named by a 64-bit handle from then on. Texts are never changed or freed
// one by one; a cell that gets a new text gets a new handle.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::workbook {

class TextArena {
public:
    // The handle of "no text": reads as an empty text.
    static constexpr std::uint64_t kNone = ~std::uint64_t(0);

    std::uint64_t append(QStringView text);
    // Valid as long as the arena lives: blocks are never moved.
    QStringView view(std::uint64_t handle) const;
    QString text(std::uint64_t handle) const { return view(handle).toString(); }
    bool isEmpty(std::uint64_t handle) const { return handle == kNone || view(handle).isEmpty(); }
    void clear() { blocks_.clear(); }

private:
    // A text is its length in two units, then its units; it never crosses a block.
    static constexpr std::size_t kBlockUnits = 256 * 1024;
    std::vector<std::u16string> blocks_;
};

} // namespace korvane::workbook
