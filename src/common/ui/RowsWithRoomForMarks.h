#pragma once
// Rows of a list with room above and below their text, for lists the user picks a name from.

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace korvane {

// Rows of a list with room above and below their text: the style's rows are as high as the font,
// and the marks above capitals ("HÖHE", "ÅNGSTRÖM") reach to their top edge, where the row cut them
// off. The list's delegate becomes one that adds the room; the list owns it.
class RowsWithRoomForMarks : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(size.height() + 2 * kRoom);
        return size;
    }

private:
    static constexpr int kRoom = 2;
};

inline void GiveRowsRoomForMarks(QAbstractItemView* list) { list->setItemDelegate(new RowsWithRoomForMarks(list)); }

} // namespace korvane
