/*
 * Checks how a caption is broken into lines for a given width, first on plain text with font
 * metrics and then on real buttons. Expected widths are measured with the font in use, not written
 * as numbers, so the checks hold whatever font is installed.
 */
#include "common/ui/CaptionFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(CaptionFit, BreaksAtSpacesSoEveryLineFits)
{
    const QFontMetrics metrics(QApplication::font());
    const QString caption = QStringLiteral("Check decal availability, collect and find new names");
    const int whole = metrics.horizontalAdvance(caption);
    struct Case {
        // The full width is the boundary: at exactly that room the caption stays whole, and one
        // pixel less forces a break.
        int room;
        bool oneLine;
    } const cases[] = {{whole, true}, {whole + 50, true}, {whole - 1, false}, {whole / 2 + 10, false}, {whole / 3 + 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const QString broken = BreakCaption(caption, metrics, c.room);
        const QStringList lines = broken.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size() == 1, c.oneLine) << broken.toStdString();
        // A break replaces a space, so joining the lines with spaces must give back the caption.
        EXPECT_EQ(lines.join(QLatin1Char(' ')), caption) << "no word lost or split";
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.room) << line.toStdString();
    }
    // A word wider than the room stays whole on its line; a caption already broken is kept.
    EXPECT_EQ(BreakCaption(QStringLiteral("Substitutes here"), metrics, 5), QStringLiteral("Substitutes\nhere"));
    // "B C" is far wider than 1 pixel but is not broken further, because the caption already has a
    // line break.
    EXPECT_EQ(BreakCaption(QStringLiteral("A\nB C"), metrics, 1), QStringLiteral("A\nB C"));
    // The mnemonic marker takes no room.
    EXPECT_EQ(BreakCaption(QStringLiteral("&Load"), metrics, metrics.horizontalAdvance(QStringLiteral("Load"))),
              QStringLiteral("&Load"));
}

TEST(CaptionFit, ATallButtonShowsItsWholeCaptionOnLines)
{
    QPushButton button;
    // The button is too narrow for the caption on one line but tall enough for more than one.
    button.setGeometry(0, 0, 140, 37);
    SetFittedCaption(&button, QStringLiteral("Check for missing decals from results"));
    EXPECT_TRUE(button.text().contains(QLatin1Char('\n')));
    for (const QString& line : button.text().split(QLatin1Char('\n')))
        EXPECT_LE(button.fontMetrics().horizontalAdvance(line), CaptionRoom(button));

    QCheckBox wide;
    wide.setGeometry(0, 0, 400, 17);
    SetFittedCaption(&wide, QStringLiteral("Legalize Ptypename in PADSlib"));
    EXPECT_EQ(wide.text(), QStringLiteral("Legalize Ptypename in PADSlib")) << "a caption that fits stays one line";
}

} // namespace
} // namespace korvane
