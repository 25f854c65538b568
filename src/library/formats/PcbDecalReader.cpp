/*
 * Turns the kept lines of a PADS decal library into decal records, all of them or none.
 * ReadDecalAsciiToArray filters the file but keeps each line's original number, and
 * PCBDecalAsciiToPD_Items then drives DecalBlockReader over the result. That reader asks the
 * shared grammar which line indexes form a block and hands each line to its parser. The parsers
 * fetch words through small checking helpers that throw DecalReadFault; PCBDecalAsciiToPD_Items
 * catches it, reports the line fetched last and drops the records already read.
 */
#include "library/formats/PcbDecalReader.h"

#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"
#include "common/TimeStamps.h"
#include "library/formats/AbsValue.h"
#include "library/formats/DecalGeometry.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PtypeRecords.h"
#include "common/PadsFileEnd.h"
#include "common/PadsLineWords.h"
#include "common/PadsPcbDecalText.h"

#include <cmath>
#include <limits>

namespace korvane {

namespace {

const QString kTitle = QStringLiteral("Korvane:");
// The double quotes belong to the text, because SplitAttrLine leaves them in the attribute name.
const QString kHeightAttr = QStringLiteral("\"Geometry.Height\"");

// The fault carries no line number; DecalBlockReader remembers the line, so parsers need not know
// where their text came from.
[[noreturn]] void Fail(int number, const QString& description)
{
    throw DecalReadFault{number, description};
}

[[noreturn]] void FailSubscript()
{
    Fail(9, QStringLiteral("Subscript out of range"));
}

[[noreturn]] void FailType()
{
    Fail(13, QStringLiteral("Type mismatch"));
}

// Word `n` (from 1) of the line.
const QString& Word(const QStringList& words, int n)
{
    // Since this checks the upper end too, a parser can ask for its last required word first and
    // fail before converting anything.
    if (n < 1 || n > words.size())
        FailSubscript();
    return words.at(n - 1);
}

double NumberOf(const QString& text)
{
    double value = 0.0;
    if (!ReadPadsNumber(text, value))
        FailType();
    return value;
}

// Whole numbers may be written with a fraction; like the old conversion they round half to even.
qint64 WholeOf(const QString& text, qint64 low, qint64 high)
{
    const double rounded = RoundToDecimals(NumberOf(text), 0);
    // Compared as doubles before the cast, since converting an out-of-range double to an integer
    // is undefined. For an int, 2147483647.4 rounds to 2147483647 and passes, while 2147483648
    // overflows.
    if (rounded < static_cast<double>(low) || rounded > static_cast<double>(high))
        Fail(6, QStringLiteral("Overflow"));
    return static_cast<qint64>(rounded);
}

double NumberWord(const QStringList& words, int n)
{
    return NumberOf(Word(words, n));
}

int IntWord(const QStringList& words, int n)
{
    return static_cast<int>(WholeOf(Word(words, n), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int CountWord(const QStringList& words, int n)
{
    const int count = IntWord(words, n);
    // A count of -1 gives the same fault 9 as a missing word; 0 is valid and stands for an empty
    // section.
    if (count < 0)
        FailSubscript();
    return count;
}

bool TrueFalseWord(const QStringList& words, int n)
{
    const QString& word = Word(words, n);
    if (word.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Numbers serve as flags too: 0 is false, 1 and -1 are true, and a word such as "Yes" ends in
    // fault 13.
    return NumberOf(word) != 0.0;
}

QString CheckedDecalName(const QString& name)
{
    QString checked = name;
    // The second pass works on the result of the first: A"B' is shown as it stands, becomes A__B',
    // is shown again in that form and ends as A__B__.
    for (const QChar c : {QChar(u'"'), QChar(u'\'')}) {
        if (!checked.contains(c))
            continue;
        MsgBox(QStringLiteral("Warning: Illegal character found in decal name  ") + checked
                   + QStringLiteral(". Will appear as __ in Korvane."),
               MsgButtons::OK, kTitle);
        checked.replace(c, QStringLiteral("__"));
    }
    return checked;
}

// The texts of the kept lines, for the shared grammar.
QStringList TextsOf(const QList<DecalFileLine>& lines)
{
    QStringList texts;
    texts.reserve(lines.size());
    // Nothing is skipped, so an index from the grammar fits both lists and leads back to the file
    // line number.
    for (const DecalFileLine& line : lines)
        texts << line.Text;
    return texts;
}

// Walks the kept lines decal by decal through the file grammar the simulated session shares, then
// reads each line of the decal; remembers which line a fault belongs to.
class DecalBlockReader {
public:
    // The grammar gets only the lines before the end line. Without one it gets them all, so a
    // malformed block in a cut-off file is reported as its own fault before CutOff is asked.
    explicit DecalBlockReader(const QList<DecalFileLine>& lines)
        : m_lines(lines), m_texts(TextsOf(lines)), m_end(PadsEndLineIndex(m_texts)),
          m_grammar(m_texts, m_end < 0 ? m_texts.size() : m_end)
    {
    }

    // An index into the kept lines, not a file line number; it suits the progress bar but not a
    // message.
    qsizetype Pos() const { return m_pos; }
    // The lines hold no "*END*" line: the file was cut off.
    bool CutOff() const { return m_end < 0; }
    // Must have returned true before each ReadBlock, which takes the line at m_pos as a header
    // without checking.
    bool HasBlock() { return m_grammar.NextHeader(m_pos); }
    // The file line a fault is reported on.
    qsizetype FaultLine() const { return m_faultLine; }

    DecalItemRec ReadBlock()
    {
        DecalItemRec item;
        // Saved because Extent moves m_pos past the block, while the header line is needed again
        // for geometry faults.
        const qsizetype headerIndex = m_pos;
        // The header's own faults first: a missing word or a word that is no number.
        item.Header = ParseDecalHeaderLine(At(headerIndex));
        const PcbDecalText text = Extent();
        if (text.timeStampIndex >= 0)
            item.TimeStamp.TimeStamp = GetTimStampfrString(At(text.timeStampIndex)).TimeStamp;

        // Entry i is the file line of item.Attributes[i]; both lists must grow together, as
        // FillHeight looks up the line by that index.
        QList<qsizetype> attrLines;
        for (const qsizetype index : text.attrIndexes) {
            item.Attributes.append(SplitAttrLine(At(index)));
            attrLines.append(m_faultLine);
        }
        // Indexes come in pairs, the position line and then the text line, so four indexes give
        // two labels. The i + 1 test keeps an unpaired last index from being read past the end.
        for (qsizetype i = 0; i + 1 < text.labelIndexes.size(); i += 2) {
            DecalLabelRec label = ParseLabelLine(At(text.labelIndexes.at(i)));
            label.Text = At(text.labelIndexes.at(i + 1));
            item.Labels.append(label);
        }
        // The grammar's indexes decide which coordinate lines belong to a piece; the parsed
        // CoordCount is stored but does not steer the loop.
        for (const PcbDecalBlockText& block : text.pieces) {
            DecalPieceRec piece = ParsePieceHeaderLine(At(block.headIndex));
            for (const qsizetype index : block.lineIndexes)
                piece.Coords.append(ParsePieceCoordLine(At(index)));
            item.Pieces.append(piece);
        }
        // Both lines of a free text are stored unparsed, so their words cannot raise a fault here.
        for (qsizetype i = 0; i + 1 < text.textIndexes.size(); i += 2) {
            DecalTextRec free;
            free.HeaderLine = At(text.textIndexes.at(i));
            free.TextLine = At(text.textIndexes.at(i + 1));
            item.Texts.append(free);
        }
        for (const qsizetype index : text.terminalIndexes)
            item.Terminals.append(ParseTerminalLine(At(index)));
        for (const PcbDecalBlockText& block : text.stacks) {
            DecalStackRec stack = ParseStackHeaderLine(At(block.headIndex));
            for (const qsizetype index : block.lineIndexes)
                stack.LayerLines.append(ParseStackLayerLine(At(index)));
            item.Stacks.append(stack);
        }

        // Geometry draws on the whole decal and must follow all sections. Without this reset, a
        // fault in it would be blamed on whichever line was fetched last.
        m_faultLine = m_lines.at(headerIndex).LineNumber;
        FillPinGeometry(item);
        FillHeight(item, attrLines);
        return item;
    }

private:
    // Fetching a line is what moves the fault position, so a line must be fetched through here
    // just before it is parsed.
    const QString& At(qsizetype index)
    {
        m_faultLine = m_lines.at(index).LineNumber;
        return m_lines.at(index).Text;
    }

    // The lines of the decal at the reading position, which moves past it. A count that runs past
    // the end is reported on the line that holds it; a count word that is no count on its line, by
    // that line's own parser when it refuses it.
    PcbDecalText Extent()
    {
        try {
            return m_grammar.Read(m_pos);
        } catch (const PcbDecalTextFault& fault) {
            const QString& line = At(fault.lineIndex);
            if (fault.kind == PcbDecalTextFault::BadCount) {
                // Word 2 holds the count of a piece header and word 3 that of a pad-stack header.
                // The parser's result is dropped; it runs for its more exact fault, such as 6 for
                // a piece count of 99999999999. FailType follows only if it accepts the line.
                if (fault.word == 2)
                    ParsePieceHeaderLine(line);
                else if (fault.word == 3)
                    ParseStackHeaderLine(line);
                FailType();
            }
            FailSubscript();
        }
    }

    static void FillPinGeometry(DecalItemRec& item)
    {
        DecalGeometryRec& g = item.Geometry;
        // The pin count is the number stated in the header, whereas the pitch and row values are
        // computed from the parsed terminals.
        g.PinCount = item.Header.TerminalCount;
        g.PinPitch = TerminalPitch(item.Terminals);
        const PinGeometryValues pins = ComputePinGeometry(item.Terminals, item.Stacks);
        g.RowPitchOO = pins.RowPitchOO;
        g.RowPitchCC = pins.RowPitchCC;
        g.RowPitchII = pins.RowPitchII;
        g.Dx = pins.Dx;
        g.Dy = pins.Dy;
        g.Angle = pins.Angle;
        const ExtentValues body = ComputeBodyExtent(item.Pieces);
        g.BodyX1 = body.X1;
        g.BodyY1 = body.Y1;
        g.BodyX2 = body.X2;
        g.BodyY2 = body.Y2;
    }

    // A height that cannot be read is reported on its attribute line.
    void FillHeight(DecalItemRec& item, const QList<qsizetype>& attrLines)
    {
        const NameValueRec height = FindAttrByName(item.Attributes, kHeightAttr);
        // A decal without a height, or with an empty one, is valid and keeps the record's default.
        if (height.Name.isEmpty() || height.Value.isEmpty())
            return;
        // The search returns a record without its position, so it is matched again by name and
        // value to find its line. This must precede the conversion below, which may throw.
        for (qsizetype i = 0; i < item.Attributes.size(); ++i) {
            if (item.Attributes.at(i).Name == height.Name && item.Attributes.at(i).Value == height.Value) {
                m_faultLine = attrLines.at(i);
                break;
            }
        }
        item.Geometry.Height = HeightText(DecalDimToMm(height.Value, item.Header.UnitsFlag));
    }

    // Only a reference is held, so the caller's list must outlive the reader. The order of these
    // members matters: m_end is computed from m_texts, and m_grammar from both.
    const QList<DecalFileLine>& m_lines;
    const QStringList m_texts;
    const qsizetype m_end; // the "*END*" line; -1 when the file has none
    const PcbDecalTextReader m_grammar;
    qsizetype m_pos = 0;
    // A 1-based file line number, unlike m_pos; it stays 0 until At is first called.
    qsizetype m_faultLine = 0;
};

} // namespace

QList<DecalFileLine> ReadDecalAsciiToArray(const QString& path, FileFailure* failure, FileTextPage* page)
{
    QList<DecalFileLine> kept;
    QString text;
    FileFailure readFailure;
    if (!ReadAnsiText(path, text, &readFailure)) {
        if (failure)
            *failure = readFailure;
        // A file holding only header lines also gives an empty list, so callers tell the two apart
        // by `failure`.
        return kept;
    }
    if (failure)
        *failure = FileFailure();
    if (page)
        *page = PageOfFileText(path, text);
    const QStringList lines = SplitFileLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Only lines of no characters count as empty; one made of spaces is kept and reaches the
        // grammar.
        if (line.isEmpty() || line.startsWith(QStringLiteral("*PADS-LIBRARY-")))
            continue;
        // The number is taken before filtering: after a header line and an empty line, the first
        // decal line has index 0 here but number 3.
        kept.append(DecalFileLine{line, i + 1});
    }
    return kept;
}

DecalReadResult PCBDecalAsciiToPD_Items(const QList<DecalFileLine>& lines, IProgress* progress, const QString& path)
{
    DecalReadResult result;
    QList<DecalItemRec> items;
    bool failed = false;
    if (progress)
        progress->SetMax(static_cast<int>(std::min<qsizetype>(lines.size(), std::numeric_limits<int>::max())));
    // Built outside the try block so that the handler can still ask it for the fault line.
    DecalBlockReader reader(lines);
    try {
        while (reader.HasBlock()) {
            items.append(reader.ReadBlock());
            if (progress)
                progress->SetValue(static_cast<int>(std::min<qsizetype>(reader.Pos(), std::numeric_limits<int>::max())));
        }
        // A complete export holds its "*END*" line after the last decal: a file cut off between two
        // decals must not pass for a library that holds fewer. What follows that line is no decal.
        // A file of its header line alone, or of nothing, was cut off as well.
        if (reader.CutOff()) {
            MsgBox(CutOffExportText() + QStringLiteral(".\n")
                       + FileLineText(path, lines.isEmpty() ? 1 : lines.last().LineNumber),
                   MsgButtons::OK, kTitle);
            // Decals read before the cut are dropped too, so a partial library cannot be taken for
            // a complete one.
            items.clear();
            failed = true;
        }
    } catch (const DecalReadFault& fault) {
        MsgBox(QStringLiteral("Error %1: %2 in function 'PCBDecalAsciiToPD_Items' .").arg(fault.Number).arg(fault.Description)
                   + u'\n' + FileLineText(path, reader.FaultLine()),
               MsgButtons::OK, kTitle);
        items.clear();
        failed = true;
    }
    // Reached after success and failure alike, so the bar is reset in both cases.
    if (progress)
        progress->SetValue(0);
    // The result starts out as Failed with no decals, so a failure needs no assignment here.
    if (!failed) {
        result.status = items.isEmpty() ? LibraryLoadStatus::Empty : LibraryLoadStatus::Loaded;
        result.decals = items;
    }
    return result;
}

DecalHeaderRec ParseDecalHeaderLine(const QString& line)
{
    const QStringList w = SplitWords(line);
    DecalHeaderRec h;
    // Asking for the tenth word first makes a short header fail with fault 9 before any of its
    // words is converted.
    Word(w, 10);
    h.UnitsFlag = IsMetricUnitsWord(Word(w, 2));
    h.X = NumberWord(w, 3);
    h.Y = NumberWord(w, 4);
    h.AttrCount = CountWord(w, 5);
    h.LabelCount = CountWord(w, 6);
    h.PieceCount = CountWord(w, 7);
    h.TextCount = CountWord(w, 8);
    h.TerminalCount = CountWord(w, 9);
    h.StackCount = CountWord(w, 10);
    // The flag is not stored; the call only refuses a word that is neither True, False nor a
    // number. Headers of any other length skip this check.
    if (w.size() == 11)
        TrueFalseWord(w, 11);
    // Only a header that reads is worth a warning about its name.
    h.Name = CheckedDecalName(Word(w, 1));
    return h;
}

NameValueRec SplitAttrLine(const QString& line)
{
    NameValueRec attr;
    int quotes = 0;
    qsizetype cut = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            // An odd count means the position is inside quotes, where a space belongs to the name.
            // For "Part Desc" x y, the first space is passed over, giving the name "Part Desc"
            // with its quotes and the value x y.
            ++quotes;
        } else if (c == u' ' && quotes % 2 == 0) {
            cut = i;
            break;
        }
    }
    if (cut < 0) {
        // Without a space outside quotes the whole line is the name and the value stays empty,
        // which is no fault.
        attr.Name = line;
    } else {
        attr.Name = line.left(cut);
        attr.Value = line.mid(cut + 1).trimmed();
    }
    attr.SourceName = attr.Name;
    return attr;
}

DecalLabelRec ParseLabelLine(const QString& line)
{
    const QStringList w = SplitWords(line);
    DecalLabelRec label;
    // The first eight words are required, and a missing one gives fault 9; Flags keeps its default
    // unless there are exactly nine.
    label.X = NumberWord(w, 1);
    label.Y = NumberWord(w, 2);
    label.Rotation = NumberWord(w, 3);
    label.Mirror = TrueFalseWord(w, 4);
    label.Height = NumberWord(w, 5);
    label.Width = NumberWord(w, 6);
    label.Layer = IntWord(w, 7);
    label.Justification = IntWord(w, 8);
    // With a font name after it the ninth word is no flag word of this layout.
    if (w.size() == 9)
        label.Flags = IntWord(w, 9);
    return label;
}

DecalPieceRec ParsePieceHeaderLine(const QString& line)
{
    const QStringList w = SplitWords(line);
    DecalPieceRec piece;
    piece.PieceType = Word(w, 1);
    piece.CoordCount = CountWord(w, 2);
    piece.Width = NumberWord(w, 3);
    piece.Layer = IntWord(w, 4);
    // The fifth word is optional and may be text, so it is tested first and skipped when it is no
    // number. A numeric one must still fit an int.
    double style = 0.0;
    if (w.size() > 4 && ReadPadsNumber(w.at(4), style))
        piece.LineStyle = IntWord(w, 5);
    return piece;
}

DecalCoordRec ParsePieceCoordLine(const QString& line)
{
    const QStringList w = SplitWords(line);
    DecalCoordRec c;
    c.X = NumberWord(w, 1);
    c.Y = NumberWord(w, 2);
    if (w.size() > 3) {
        // Two or three words make a plain point; a fourth makes the line an arc, which must then
        // have all eight.
        Word(w, 8);
        c.IsArc = true;
        // A file value of 900 is stored as 90 degrees.
        c.AB = NumberWord(w, 3) / kArcAngleUnitsPerDegree;
        c.AA = NumberWord(w, 4) / kArcAngleUnitsPerDegree;
        c.AX1 = NumberWord(w, 5);
        c.AY1 = NumberWord(w, 6);
        c.AX2 = NumberWord(w, 7);
        c.AY2 = NumberWord(w, 8);
    }
    return c;
}

DecalTerminalRec ParseTerminalLine(const QString& line)
{
    QString text = line;
    // The letter stands directly before the first number, so "T-50 100" becomes "-50 100" and X is
    // read as word 1. Words after the second are not read.
    text.remove(u'T');
    const QStringList w = SplitWords(text);
    DecalTerminalRec t;
    t.X = NumberWord(w, 1);
    t.Y = NumberWord(w, 2);
    return t;
}

DecalStackRec ParseStackHeaderLine(const QString& line)
{
    const QStringList w = SplitWords(line);
    DecalStackRec s;
    s.HeaderLine = line;
    s.PinNumber = IntWord(w, 2);
    s.LayerLineCount = CountWord(w, 3);
    // A header of three words is complete and leaves the drill fields at their defaults; a fourth
    // word makes the drill diameter in word 5 required.
    if (w.size() > 3) {
        s.Plated = Word(w, 4).compare(QStringLiteral("P"), Qt::CaseInsensitive) == 0 ? 0 : 1;
        s.DrillDiameter = NumberWord(w, 5);
        // The optional words build up by line length: six words give the orientation, seven add
        // the length and eight the offset. From nine words on, none of the three is read.
        if (w.size() >= 6 && w.size() <= 8)
            s.DrillOrientation = NumberWord(w, 6);
        if (w.size() >= 7 && w.size() <= 8)
            s.DrillLength = NumberWord(w, 7);
        if (w.size() == 8)
            s.DrillOffset = NumberWord(w, 8);
    }
    return s;
}

DecalStackLayerRec ParseStackLayerLine(const QString& line)
{
    const QStringList w = SplitWords(line);
    DecalStackLayerRec l;
    l.LayerNumber = IntWord(w, 1);
    l.Width = NumberWord(w, 2);
    l.Shape = PadShapeCode(Word(w, 3));
    // Word 3 is known to exist, since the call above would have thrown. For R, S, RA and SA
    // nothing after it is read.
    const QString& shape = w.at(2);
    if (shape == QStringLiteral("A")) {
        l.InternalDiameter = NumberWord(w, 4);
    } else if (shape == QStringLiteral("OF") || shape == QStringLiteral("RF")) {
        // Newer exports put the corner radius of a rectangular finger before its orientation
        // ("RF 0 90 68.9 0"); without skipping it the length would be read from the orientation.
        const int first = shape == QStringLiteral("RF") && w.size() >= 7 ? 5 : 4;
        // In "-2 60 RF 0 90 68.9 0" there are seven words, so reading starts at word 5:
        // orientation 90, length 68.9, offset 0. With six words it starts at word 4.
        l.FingerOrientation = NumberWord(w, first);
        l.FingerLength = NumberWord(w, first + 1);
        l.FingerOffset = NumberWord(w, first + 2);
    } else if (shape == QStringLiteral("RT") || shape == QStringLiteral("ST")) {
        // Both thermal shapes need all seven words; a shorter line gives fault 9.
        l.FingerOrientation = NumberWord(w, 4);
        l.InternalDiameter = NumberWord(w, 5);
        l.ThermalSpokeWidth = NumberWord(w, 6);
        l.NumOfThermalSpokes = IntWord(w, 7);
    }
    return l;
}

QStringList SplitWords(const QString& line)
{
    return SplitToWords(line);
}

int PadShapeCode(const QString& shapeWord)
{
    // A shape's place in this list is its code, from 0 for R to 8 for ST, so reordering or
    // inserting entries changes the codes stored in the records.
    static const QStringList kShapes = {QStringLiteral("R"),  QStringLiteral("S"),  QStringLiteral("RA"),
                                        QStringLiteral("SA"), QStringLiteral("A"),  QStringLiteral("OF"),
                                        QStringLiteral("RF"), QStringLiteral("RT"), QStringLiteral("ST")};
    const qsizetype code = kShapes.indexOf(shapeWord.trimmed());
    // An unknown word is taken as round instead of raising a fault; lower case counts as unknown,
    // since the search is case-sensitive.
    return code < 0 ? PadShapeRound : static_cast<int>(code);
}

int IsMetricUnitsWord(const QString& unitsWord)
{
    return unitsWord.toUpper() == QStringLiteral("M") ? 1 : 0;
}

QString NormalizeDecimalMark(const QString& number)
{
    QString normal = number;
    if (GetLocaleDecimalSep() != QStringLiteral("."))
        normal.replace(u'.', u',');
    else
        normal.replace(u',', u'.');
    return normal;
}

bool ParseLocaleNumber(const QString& text, double& value)
{
    QString compact = text;
    // Lets a number grouped with spaces through: "1 200.5" is read as 1200.5.
    compact.remove(u' ');
    return ReadPadsNumber(compact, value);
}

double DbUnitsToMm(qint64 dbUnits)
{
    // One millimetre is 1500000 database units, so 3000000 gives 2.0.
    return static_cast<double>(dbUnits) / 1500000.0;
}

double DecalDimToMm(const QString& value, int unitsFlag)
{
    // Lower case makes the suffix tests below accept "1.5MM" as well as "1.5mm".
    const QString lower = value.toLower();
    const auto rest = [&](const QString& suffix) {
        QString r = lower;
        r.remove(suffix);
        return r.trimmed();
    };
    // The bounds are halved because they are compared as doubles: the full qint64 maximum would
    // round up to 2^63, one more than the type holds, while half of it stays well inside.
    if (lower.endsWith(QStringLiteral("dbunit")))
        return DbUnitsToMm(WholeOf(rest(QStringLiteral("dbunit")), std::numeric_limits<qint64>::min() / 2,
                                   std::numeric_limits<qint64>::max() / 2));
    if (lower.endsWith(QStringLiteral("mm")))
        return NumberOf(rest(QStringLiteral("mm")));
    if (lower.endsWith(QStringLiteral("mil")))
        return MilsToMm(NumberOf(rest(QStringLiteral("mil"))));
    if (lower.endsWith(u'"')) {
        // Only the closing inch mark is cut off, so 0.1" becomes 0.1 and then 2.54 mm.
        const QString trimmed = lower.trimmed();
        return InchToMm(NumberOf(trimmed.left(trimmed.size() - 1).trimmed()));
    }
    double number = 0.0;
    // Unlike the suffixed forms this does not throw, so the decal still loads, with a height of 0.
    if (!ParseLocaleNumber(lower, number)) {
        MsgBox(QStringLiteral("Error in converting Geometry.Height ") + lower, MsgButtons::OK, kTitle);
        return 0.0;
    }
    // A bare 100 is 100 mm in a metric decal and 100 mil, or 2.54 mm, in any other.
    return unitsFlag == 1 ? number : MilsToMm(number);
}

double TerminalPitch(const QList<DecalTerminalRec>& terminals)
{
    if (terminals.size() < 2)
        return 0.0;
    const DecalTerminalRec& a = terminals.at(0);
    const DecalTerminalRec& b = terminals.at(1);
    // Only the first two terminals count, however many there are: (0, 0) and (1, 1) give 1.4142.
    return RoundToDecimals(std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y)), 4);
}

QString HeightText(double millimetres)
{
    // Writes the fewest digits that read back as the same number, without an exponent.
    // QString::number uses "." in every locale, so the mark is exchanged afterwards: 1.5 becomes
    // "1,5" where the comma is used.
    QString text = QString::number(millimetres, 'f', QLocale::FloatingPointShortest);
    text.replace(u'.', GetLocaleDecimalSep());
    return text;
}

} // namespace korvane
