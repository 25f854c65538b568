#include "common/TimeStamps.h"

#include "common/Clock.h"
#include "common/MessageBox.h"
#include "common/StringArrays.h"

#include <QStringList>

#include <array>
#include <optional>

namespace korvane {

namespace {

// The three whole numbers of "a.b.c"; fewer pieces, an empty piece or one that is not a 16-bit
// number (as PADS never writes) make the text unreadable. Pieces after the third are not read.
std::optional<std::array<int, 3>> ThreeNumbers(const QString& text)
{
    const QStringList pieces = SplitText(text, QStringLiteral("."));
    if (pieces.size() < 3)
        return std::nullopt;
    std::array<int, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const short value = pieces.at(i).trimmed().toShort(&ok);
        if (!ok)
            return std::nullopt;
        numbers[i] = value;
    }
    return numbers;
}

} // namespace

QDateTime GetDateFrDotStrings(const QString& dateText, const QString& timeText)
{
    const auto date = ThreeNumbers(dateText);
    const auto time = ThreeNumbers(timeText);
    if (!date || !time)
        return QDateTime();
    const QDate first((*date)[0], 1, 1);
    if (!first.isValid())
        return QDateTime();
    QDate day = first.addMonths((*date)[1] - 1).addDays((*date)[2] - 1);
    qint64 seconds = qint64((*time)[0]) * 3600 + qint64((*time)[1]) * 60 + (*time)[2];
    const qint64 extraDays = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    seconds -= extraDays * 86400;
    day = day.addDays(extraDays);
    if (!day.isValid())
        return QDateTime();
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(seconds * 1000)));
}

QDateTime GetDateFrDotString(const QString& text)
{
    const QStringList pieces = SplitText(text, QStringLiteral("."));
    if (pieces.size() < 6)
        return QDateTime();
    return GetDateFrDotStrings(pieces.mid(0, 3).join(u'.'), pieces.mid(3).join(u'.'));
}

ItemTimeStampRec ReadTimStampLine(const QString& line, QString& faultText)
{
    ItemTimeStampRec rec;
    faultText.clear();
    // The second word of the line split at single blanks: two blanks in a row leave it empty.
    const qsizetype firstBlank = line.indexOf(u' ');
    QString word;
    if (firstBlank >= 0) {
        const qsizetype secondBlank = line.indexOf(u' ', firstBlank + 1);
        word = line.mid(firstBlank + 1, secondBlank < 0 ? -1 : secondBlank - firstBlank - 1);
    }
    qsizetype third = -1;
    for (qsizetype found = 0, from = 0; found < 3; ++found) {
        third = word.indexOf(u'.', from);
        if (third < 0)
            break;
        from = third + 1;
    }
    if (third >= 0)
        rec.TimeStamp = GetDateFrDotStrings(word.left(third), word.mid(third + 1));
    if (rec.TimeStamp.isNull())
        faultText = QStringLiteral("Could not extract the time stamp for row '") + QStringLiteral("\r\n") + line;
    return rec;
}

ItemTimeStampRec GetTimStampfrString(const QString& line)
{
    QString fault;
    const ItemTimeStampRec rec = ReadTimStampLine(line, fault);
    if (!fault.isEmpty())
        MsgBox(fault, MsgButtons::OK, kTimeStampFaultTitle);
    return rec;
}

QString DateTimeStampText()
{
    const QDateTime now = Now();
    const QDate d = now.date();
    const QTime t = now.time();
    return QStringLiteral("%1-%2-%3 %4-%5-%6")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

qint32 HourOfDayInSeconds(const QTime& time)
{
    return time.hour() * 3600;
}

qint32 MinuteOfHourInSeconds(const QTime& time)
{
    return time.minute() * 60;
}

qint32 SecondsOfDay()
{
    // One reading of the clock, so that a reading on the turn of an hour cannot mix two hours.
    const QTime time = Now().time();
    return HourOfDayInSeconds(time) + MinuteOfHourInSeconds(time) + time.second();
}

} // namespace korvane
