/*
 * Measures the widgets of a window and reports layout faults as lines of text: captions, cells and
 * boxes too narrow for their text, controls that overlap or sit on a frame's line, windows larger
 * than the screen, and windows without a way to close. The checks walk the window's child widgets,
 * skip what is not shown or not the program's own, and compare the pixels a text needs with the
 * pixels it has; an empty list means nothing was found. ControlPlaces and MovedControls work as a
 * pair: one takes a snapshot of the places, the other compares two of them. LookAt bundles three
 * of the checks and can save a picture. Geometry is read as it stands at the call, so the window
 * has to be laid out before.
 */
#include "support/ViewGeometry.h"

#include "common/ui/CaptionFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>

namespace korvane::test {

namespace {

// The caption as drawn: "&" marks the mnemonic, "&&" draws one ampersand.
QString DrawnText(QString text)
{
    // The double ampersands are parked as a control character first, or the removal of the single
    // ones would take them too: "Save && E&xit" ends as "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Lines of a caption are drawn below one another, so the widest one alone decides the width
// needed; an empty text gives 0.
int WidestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Starts a message with the window's class and the control's object name, or the control's class
// when it has no name, as an unnamed label may not.
QString Where(const QWidget& window, const QWidget& control)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(window.metaObject()->className()), control.objectName().isEmpty() ? QString::fromLatin1(control.metaObject()->className())
                                                                               : control.objectName());
}

// Controls the window's code made and named; the inner parts of Qt's composite widgets are not.
bool IsOwnControl(const QWidget& w)
{
    const QString name = w.objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// A caption the window's code made without naming it; Qt's own labels are named "qt_...".
bool IsOwnLabel(const QWidget& w)
{
    const auto* label = qobject_cast<const QLabel*>(&w);
    return label && !label->text().isEmpty() && !w.objectName().startsWith(QLatin1String("qt_"));
}

// Shown on the screen (inside a shown window), not only flagged visible.
bool IsShown(const QWidget& w, const QWidget& window)
{
    // isVisibleTo looks at the ancestors below the window and not at the window itself, so a
    // window that was never shown can be measured, while controls on a hidden page are left out.
    return w.isVisibleTo(&window) && w.width() > 0 && w.height() > 0;
}

} // namespace

// Goes through push, check and other buttons, then labels, then horizontal table headers. A text
// exactly as wide as its room passes; one pixel more is reported.
QStringList CutCaptions(const QWidget& window)
{
    QStringList problems;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!IsShown(*button, window) || button->text().isEmpty() || !IsOwnControl(*button))
            continue;
        const QString text = DrawnText(button->text());
        const int needed = WidestLine(button->fontMetrics(), text);
        const int room = CaptionRoom(*button);
        if (needed > room)
            problems << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(Where(window, *button), text).arg(needed).arg(room);
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // A word-wrapped caption is cut when its lines need more height than the label has.
        if (IsShown(*label, window) && !label->text().isEmpty() && label->wordWrap() &&
            !label->objectName().startsWith(QLatin1String("qt_"))) {
            // The label works out how high its wrapped text becomes at its present width, and that
            // is held against the height inside its frame and margins.
            const int room = label->contentsRect().height() - 2 * label->margin();
            const int needed = label->heightForWidth(label->width());
            if (needed > room)
                problems << QStringLiteral("%1 \"%2\" needs %3 px high, has %4")
                                .arg(Where(window, *label), label->text().left(40))
                                .arg(needed)
                                .arg(room);
        }
        // Wrapped labels were judged by height above and have no fixed line width to test. Rich
        // text is skipped because plain font metrics would count its tags as drawn characters.
        if (!IsShown(*label, window) || label->text().isEmpty() || label->wordWrap() ||
            label->objectName().startsWith(QLatin1String("qt_")) ||
            label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            continue;
        // QLabel treats "&" as a mnemonic only when it has a buddy; without one the ampersand is
        // drawn and has to be measured.
        const QString text = label->buddy() ? DrawnText(label->text()) : label->text();
        const int needed = WidestLine(label->fontMetrics(), text);
        // An indent that was not set is negative and must not add room, hence the qMax. With 100
        // px of contents and a margin of 2, the room is 96 at indent -1 and 91 at indent 5.
        const int room = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
        if (needed > room)
            problems << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(Where(window, *label), text).arg(needed).arg(room);
    }
    for (const QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (!IsShown(*header, window) || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        // The header itself is seldom named by the program, so the view that holds it decides
        // whether it is the program's own and gives the message its name.
        const QWidget* view = header->parentWidget();
        if (!view || !IsOwnControl(*view))
            continue;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
            if (text.isEmpty())
                continue;
            // The style keeps its header margin on both sides of the text: 50 px of text with a
            // margin of 4 needs a section of 58 px.
            const int needed = WidestLine(header->fontMetrics(), text) + 2 * margin;
            const int room = header->sectionSize(section);
            if (needed > room)
                problems << QStringLiteral("%1 column \"%2\" needs %3 px, has %4")
                                .arg(Where(window, *view), text)
                                .arg(needed)
                                .arg(room);
        }
    }
    return problems;
}

// Compares controls that share a direct parent, because geometry() is relative to that parent and
// rectangles of different parents cannot be intersected. The window comes first, then each widget
// inside it takes its turn as the parent. Pairs in `allowed` are written "first/second" by object
// name.
QStringList OverlappingControls(const QWidget& window, const QSet<QString>& allowed)
{
    QStringList problems;
    QList<const QWidget*> parents{&window};
    for (const QWidget* w : window.findChildren<QWidget*>())
        parents << w;
    for (const QWidget* parent : parents) {
        QList<const QWidget*> controls;
        for (const QObject* child : parent->children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            // Child dialogs are windows with a place of their own on the screen, so they are left
            // out. Unnamed labels count here, since a caption can be covered as well as a control.
            if (w && !w->isWindow() && (IsOwnControl(*w) || IsOwnLabel(*w)) && IsShown(*w, window))
                controls << w;
        }
        for (qsizetype i = 0; i < controls.size(); ++i) {
            // Starting after i visits each pair once and keeps a control from being compared with
            // itself.
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                const QWidget* a = controls.at(i);
                const QWidget* b = controls.at(j);
                // Controls that merely touch share no pixel: one at x 0 with width 10 and one at x
                // 10 pass, while one at x 8 overlaps by 2 px.
                const QRect common = a->geometry().intersected(b->geometry());
                if (common.isEmpty())
                    continue;
                // A frame drawn around the controls it holds stacks them on purpose.
                const auto frames = [](const QWidget* outer, const QWidget* inner) {
                    return qobject_cast<const QGroupBox*>(outer) && outer->geometry().contains(inner->geometry());
                };
                // The exemption asks for full containment, so a group box that covers only part of
                // a neighbour is still reported.
                if (frames(a, b) || frames(b, a))
                    continue;
                // Either order of the two names is accepted, so a caller need not know the order
                // of the children. An unnamed label adds an empty name, which leaves the slash at
                // one end of the key.
                if (allowed.contains(a->objectName() + QLatin1Char('/') + b->objectName()) ||
                    allowed.contains(b->objectName() + QLatin1Char('/') + a->objectName()))
                    continue;
                problems << QStringLiteral("%1 and %2 overlap by %3x%4 px")
                                .arg(Where(window, *a), b->objectName())
                                .arg(common.width())
                                .arg(common.height());
            }
        }
    }
    return problems;
}

// Gives at most one message: either the window cannot fit the screen, or it could but opens too
// large. The second case arises only for windows with a layout, because without one the present
// size is already part of what is needed.
QStringList OffScreen(const QWidget& window, const QSize& screen)
{
    // A window laid out by a layout can shrink to its minimum; one placed in twips keeps its size.
    QSize needed = window.minimumSize();
    // expandedTo takes the larger value of each dimension, so a minimum of 300x200 with a hint of
    // 640x150 needs 640x200.
    if (window.layout())
        needed = needed.expandedTo(window.minimumSizeHint());
    else
        needed = needed.expandedTo(window.size());
    QStringList problems;
    if (needed.width() > screen.width() || needed.height() > screen.height())
        problems << QStringLiteral("%1 needs %2x%3 px, the screen has %4x%5")
                        .arg(QString::fromLatin1(window.metaObject()->className()))
                        .arg(needed.width())
                        .arg(needed.height())
                        .arg(screen.width())
                        .arg(screen.height());
    // A window that could shrink to fit but opens larger puts its far controls off the screen.
    else if (window.width() > screen.width() || window.height() > screen.height())
        problems << QStringLiteral("%1 opens %2x%3 px, the screen has %4x%5")
                        .arg(QString::fromLatin1(window.metaObject()->className()))
                        .arg(window.width())
                        .arg(window.height())
                        .arg(screen.width())
                        .arg(screen.height());
    return problems;
}

// Asks the style where it draws the caption and the border of each titled frame, then tests the
// frame's direct children against both. Frames that are flat or have no title are skipped.
QStringList ControlsOnFrameLines(const QWidget& window)
{
    QStringList problems;
    for (const QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        if (!IsShown(*frame, window) || frame->title().isEmpty() || frame->isFlat())
            continue;
        // QGroupBox keeps initStyleOption protected, so the option is filled in by hand. Title,
        // alignment and sub-controls all affect the rectangles the style returns and have to match
        // the frame.
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = frame->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // A check box takes part in the layout of the caption, so leaving it out would give the
        // rectangles of a different frame.
        if (frame->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        const QRect inside = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame);
        for (const QObject* child : frame->children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            // The child's geometry and the style's rectangles are both in the frame's coordinates
            // and compare directly. With a caption whose bottom is 14, a child with its top at 14
            // passes and one at 13 is reported; one that touches the outermost pixel of the border
            // is reported too.
            if (!w || w->isWindow() || !IsOwnControl(*w) || !IsShown(*w, window))
                continue;
            // Below the caption and its line, and inside the frame's border.
            if (w->geometry().top() < label.bottom() || !inside.adjusted(1, 1, -1, -1).contains(w->geometry()))
                problems << QStringLiteral("%1 sits on the line of frame %2").arg(Where(window, *w), frame->objectName());
        }
    }
    return problems;
}

// Checks the top-level rows of each tree; rows nested below them are not visited. Unlike
// CutTableCells, it reports a cut text whether or not the tree has width to spare.
QStringList CutCells(const QWidget& window)
{
    QStringList problems;
    for (const QTreeWidget* tree : window.findChildren<QTreeWidget*>()) {
        if (!IsShown(*tree, window) || !IsOwnControl(*tree))
            continue;
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = tree->topLevelItem(row);
            for (int column = 0; column < tree->columnCount(); ++column) {
                if (tree->isColumnHidden(column) || item->text(column).isEmpty())
                    continue;
                const QFontMetrics metrics(item->font(column));
                const int needed = metrics.horizontalAdvance(item->text(column));
                // The item view keeps a focus-frame margin and one pixel on either side of a cell's text.
                const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
                int room = tree->columnWidth(column) - 2 * margin;
                // A tree with root decoration shifts its top-level rows by one indentation in the
                // first column. For a column of 100 px, a margin of 3 and an indentation of 20,
                // the first column has 74 px of room and another one 94.
                if (column == 0 && tree->rootIsDecorated())
                    room -= tree->indentation();
                if (needed > room)
                    problems << QStringLiteral("%1 row %2 column %3 \"%4\" needs %5 px, has %6")
                                    .arg(Where(window, *tree))
                                    .arg(row)
                                    .arg(column)
                                    .arg(item->text(column))
                                    .arg(needed)
                                    .arg(room);
            }
        }
    }
    return problems;
}

// Reports a cut text only when the table has enough unused width beside its columns to show it. A
// table whose columns fill or exceed the viewport is passed over, however much its texts are cut.
QStringList CutTableCells(const QWidget& window)
{
    QStringList problems;
    for (const QTableView* table : window.findChildren<QTableView*>()) {
        if (!IsShown(*table, window) || !IsOwnControl(*table) || !table->model())
            continue;
        const QHeaderView* header = table->horizontalHeader();
        // The header's length is the sum of its section sizes, so this is the empty strip beside
        // the last column.
        const int free = table->viewport()->width() - header->length();
        if (free <= 0)
            continue;
        const QAbstractItemModel* model = table->model();
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        // rowAt gives -1 when the rows end above the bottom edge; the loop then runs to the last
        // row of the model. With an empty model that is row -1 and the loop does not start. Rows
        // scrolled out of view are not checked.
        const int lastRow = table->rowAt(table->viewport()->height() - 1);
        for (int row = std::max(0, table->rowAt(0)); row <= (lastRow < 0 ? model->rowCount() - 1 : lastRow); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                if (table->isColumnHidden(column) || table->columnWidth(column) <= 0)
                    continue;
                const QString text = model->index(row, column).data().toString();
                if (text.isEmpty())
                    continue;
                const int needed = table->fontMetrics().horizontalAdvance(text) + 2 * margin;
                const int room = table->columnWidth(column);
                // Each column is tested against the whole free width on its own. A text that needs
                // 75 px in a column of 60 lacks 15: it is reported with 20 px free and passed with
                // 10.
                if (needed > room && needed - room <= free)
                    problems << QStringLiteral("%1 row %2 column %3 \"%4\" needs %5 px, has %6 beside %7 px free")
                                    .arg(Where(window, *table))
                                    .arg(row)
                                    .arg(column)
                                    .arg(text)
                                    .arg(needed)
                                    .arg(room)
                                    .arg(free);
            }
        }
    }
    return problems;
}

// Looks at read-only boxes that hold text; editable ones are skipped.
QStringList CutBoxes(const QWidget& window)
{
    QStringList problems;
    for (const QLineEdit* box : window.findChildren<QLineEdit*>()) {
        if (!IsShown(*box, window) || !box->isReadOnly() || box->text().isEmpty() || !IsOwnControl(*box))
            continue;
        // What QLineEdit leaves for its text: the frame's width and the text margins on either side.
        QStyleOptionFrame option;
        option.initFrom(box);
        option.rect = box->contentsRect();
        // A box drawn without a frame must not lose a frame's width from its room, so the width is
        // 0 there.
        option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        option.features = QStyleOptionFrame::None;
        const QRect text = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
        const QMargins margins = box->textMargins();
        // QLineEdit keeps a further horizontal margin of two pixels inside that rectangle.
        const int room = text.width() - margins.left() - margins.right() - 2 * 2;
        // For a text rectangle of 100 px and text margins of 2 on either side, the room is 100 - 2
        // - 2 - 4 = 92, so a text of 92 px passes and one of 93 is reported.
        const int needed = box->fontMetrics().horizontalAdvance(box->text());
        if (needed > room)
            problems << QStringLiteral("%1 box \"%2\" needs %3 px, has %4").arg(Where(window, *box), box->text()).arg(needed).arg(room);
    }
    return problems;
}

// Returns an empty list at the first button or action whose whole caption is one of the closing
// words. Mnemonics, outer spaces and case do not matter, so "&close" counts, but "Close All" does
// not.
QStringList NoWayToClose(const QWidget& window)
{
    static const QStringList closing{QStringLiteral("Close"), QStringLiteral("Exit"), QStringLiteral("OK"),
                                     QStringLiteral("Cancel"), QStringLiteral("Done")};
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (IsShown(*button, window) && closing.contains(DrawnText(button->text()).trimmed(), Qt::CaseInsensitive))
            return {};
    // An action is not a widget and has no geometry to test, so its presence among the window's
    // children is enough.
    for (const QAction* action : window.findChildren<QAction*>())
        if (closing.contains(DrawnText(action->text()).trimmed(), Qt::CaseInsensitive))
            return {};
    return {QStringLiteral("%1 has no Close button").arg(QString::fromLatin1(window.metaObject()->className()))};
}

// The result is meant to be taken twice and handed to MovedControls. Names are the keys, so
// unnamed controls are missing and of two controls with the same name the later one replaces the
// earlier.
QMap<QString, QRect> ControlPlaces(const QWidget& window)
{
    QMap<QString, QRect> places;
    // The window is stored at a fixed origin, so a resize shows up as a change of size and moving
    // it on the screen does not show up at all.
    places.insert(QStringLiteral("<window>"), QRect(QPoint(0, 0), window.size()));
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isWindow() || !IsOwnControl(*w) || !IsShown(*w, window))
            continue;
        // Places are taken relative to the window, so a control also counts as moved when the
        // frame around it moves: at 10,5 in a frame at 20,30 it is stored at 30,35.
        places.insert(w->objectName(), QRect(w->mapTo(&window, QPoint(0, 0)), w->size()));
    }
    return places;
}

// Compares two results of ControlPlaces by name. Hidden controls are absent from such a map, so a
// name found only in `before` was hidden and one found only in `after` was shown. The text in
// `when` ends each message and says what happened in between.
QStringList MovedControls(const QString& window, const QMap<QString, QRect>& before, const QMap<QString, QRect>& after,
                          const QString& when)
{
    QStringList problems;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QRect was = it.value();
        if (!after.contains(it.key())) {
            problems << QStringLiteral("%1: %2 hides %3").arg(window, it.key(), when);
            continue;
        }
        const QRect now = after.value(it.key());
        if (now == was)
            continue;
        // Differences are new minus old: from 10,20 with 80x25 to 10,24 with 100x25 reads as moved
        // by 0,4 and changed by 20x0. Negative numbers mean left, up or smaller.
        problems << QStringLiteral("%1: %2 moves by %3,%4 px and changes size by %5x%6 px %7")
                        .arg(window, it.key())
                        .arg(now.x() - was.x())
                        .arg(now.y() - was.y())
                        .arg(now.width() - was.width())
                        .arg(now.height() - was.height())
                        .arg(when);
    }
    // The first loop cannot see names that are new in `after`, so they need a pass of their own.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            problems << QStringLiteral("%1: %2 shows %3").arg(window, it.key(), when);
    return problems;
}

// The picture is optional and does not affect the result: it is taken only when the environment
// variable names a folder that exists or can be made. The other checks have to be called
// separately.
QStringList LookAt(QWidget& window, const QString& picture)
{
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        window.grab().save(QDir(folder).filePath(picture + QStringLiteral(".png")));
    return CutCaptions(window) + OverlappingControls(window) + OffScreen(window);
}

} // namespace korvane::test
