/*
 * Breaks captions and paths to suit the width a control has. SetFittedCaption takes the pixels
 * from CaptionRoom and the lines from BreakCaption, so the button needs its size, font and icon
 * first; a later resize does not break the caption anew. BreakableAtSeparators works alone and
 * only marks places where a label may wrap.
 */
#include "common/ui/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

namespace korvane {

namespace {

// The width of a caption as drawn: a single "&" marks the mnemonic and takes no room.
int DrawnWidth(const QFontMetrics& metrics, QString text)
{
    // Doubled ampersands are parked as a control character while the single ones are removed, so
    // "Save && E&xit" is measured as "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return metrics.horizontalAdvance(text);
}

} // namespace

QString BreakCaption(const QString& text, const QFontMetrics& metrics, int room)
{
    if (text.contains(QLatin1Char('\n')) || DrawnWidth(metrics, text) <= room)
        return text;
    QStringList lines;
    QString line;
    // Each line takes as many words as fit. Runs of spaces shrink to one, but only in a caption
    // that has to be broken.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && DrawnWidth(metrics, longer) > room) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

int CaptionRoom(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button))
        element = QStyle::SE_RadioButtonContents;
    int room = button.style()->subElementRect(element, &option, &button).width();
    // The contents rectangle of a push button covers icon and text, so the icon and a 4-pixel gap
    // come off.
    if (element == QStyle::SE_PushButtonContents && !button.icon().isNull())
        room -= button.iconSize().width() + 4;
    return room;
}

void SetFittedCaption(QAbstractButton* button, const QString& caption)
{
    const QString text = BreakCaption(caption, button->fontMetrics(), CaptionRoom(*button));
    if (button->text() != text)
        button->setText(text);
}

QString BreakableAtSeparators(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar ch : text) {
        out += ch;
        if (ch == u'/' || ch == u'\\')
            out += QChar(0x200B);
    }
    return out;
}

} // namespace korvane
