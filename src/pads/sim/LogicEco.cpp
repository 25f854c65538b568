/*
 * Applies the statements of an ECO file to a design, all of them or none. ApplyLogicEco walks the
 * lines over a working copy: a keyword line selects the statement in force, and each data line
 * after it goes to the EcoRun method for that statement. The methods edit the copy at once, so a
 * later line sees what earlier lines did, such as a part's new name. They also collect problems
 * and changes, and the copy replaces the caller's design only when no problem was recorded.
 */
#include "pads/sim/LogicEco.h"

#include "common/PadsFileEnd.h"
#include "common/PadsLineWords.h"

#include <algorithm>

namespace korvane {

namespace {

bool IsKeyword(const QString& line) { return line.startsWith(QLatin1Char('*')); }

// `"name"  value`: the value follows the blanks after the closing quote and may be empty.
bool SplitEcoAttribute(const QString& line, QString& name, QString& value)
{
    if (!line.startsWith(QLatin1Char('"')))
        return false;
    const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
    // Turns away both a missing closing quote (-1) and an empty name, whose closing quote stands
    // at 1.
    if (close <= 1)
        return false;
    name = line.mid(1, close - 1);
    qsizetype at = close + 1;
    // All blanks are skipped here, whereas SplitNameValue drops just one, so padding in the ECO
    // file does not become part of the value.
    while (at < line.size() && line[at] == QLatin1Char(' '))
        ++at;
    value = line.mid(at);
    return true;
}

// Runs single ECO lines against the design it refers to. It holds references to the design and the
// libraries, so both must outlive it. A method that meets a problem records it and returns, and
// the run goes on with the next line, so one pass reports problems from the whole file.
class EcoRun {
public:
    EcoRun(LogicDesign& design, const QString& fileName, const LogicLibraryParts& libraries)
        : m_design(design), m_file(fileName), m_libraries(libraries)
    {
    }

    void Problem(int line, const QString& what)
    {
        // Lines are counted from 0 in the code and from 1 in the report. The text is inserted
        // last, so a "%1" quoted from the file is not taken for a placeholder.
        m_problems << QStringLiteral("Line %1: %2").arg(line + 1).arg(what);
    }
    void Change(const QString& what) { m_changes << what; }

    void SetAttribute(int line, const QString& ref, const QString& name, const QString& value)
    {
        // A missing part has to be caught here, because the result of the design's SetAttribute is
        // not looked at.
        if (m_design.FindComponent(ref) < 0)
            return Problem(line, QStringLiteral("Part %1 not found").arg(ref));
        m_design.SetAttribute(ref, name, value);
        Change(QStringLiteral("Attribute \"%1\" of part %2 set to \"%3\"").arg(name, ref, value));
    }

    void ChangePart(int line, const QStringList& w)
    {
        if (w.size() != 3 && w.size() != 4)
            return Problem(line, QStringLiteral("Malformed part-type change"));
        // The long form names the old type twice, as in "U1 7400 7400 7408", and is accepted only
        // when the two agree, ignoring case. The new type is the last word in both forms.
        if (w.size() == 4 && w[1].compare(w[2], Qt::CaseInsensitive) != 0)
            return Problem(line, QStringLiteral("Malformed part-type change"));
        const QString& ref = w[0];
        const QString& oldType = w[1];
        const QString& newType = w.last();
        const int c = m_design.FindComponent(ref);
        if (c < 0)
            return Problem(line, QStringLiteral("Part %1 not found").arg(ref));
        const LogicPartItem& first = m_design.Items()[m_design.Components()[c].items.first()];
        // The stated old type must match the part's first item, which stands for all gates of the
        // part.
        if (first.partType.compare(oldType, Qt::CaseInsensitive) != 0)
            return Problem(line, QStringLiteral("Part %1 is of part type %2, not %3").arg(ref, first.partType, oldType));
        // Asked before EnsureDesignPartType, since afterwards the type is in the design either way
        // and a copied one could not be told from one that was there.
        const bool known = m_design.FindPartType(newType) >= 0;
        // A named object, so that it lives until the method returns and is in place while
        // EnsureDesignPartType may add entries.
        const LogicEntrySheetScope entrySheet(m_design, first.sheet);
        const PadsResult<int> pt = EnsureDesignPartType(m_design, newType, m_libraries);
        if (!pt)
            return Problem(line, pt.status.description);
        if (!known)
            Change(QStringLiteral("Part type %1 copied from the libraries").arg(m_design.PartTypes()[pt.value].name));
        // A type without gates counts as one, as in AddComponent. SetPartType rewrites the items a
        // part has and neither adds nor removes any, so the counts must agree: a part of one item
        // cannot take a type of four gates.
        const int gates = qMax(1, int(m_design.PartTypes()[pt.value].gates.size()));
        if (gates != m_design.Components()[c].items.size())
            return Problem(line, QStringLiteral("Part type %1 has %2 gates, part %3 has %4")
                                     .arg(newType)
                                     .arg(gates)
                                     .arg(ref)
                                     .arg(m_design.Components()[c].items.size()));
        ChangeLogicPartType(m_design, ref, m_design.PartTypes()[pt.value].name, m_libraries);
        Change(QStringLiteral("Part %1 changed from %2 to %3").arg(ref, oldType, newType));
    }

    void DeletePart(int line, const QStringList& w)
    {
        if (w.size() != 2)
            return Problem(line, QStringLiteral("Malformed part deletion"));
        const int c = m_design.FindComponent(w[0]);
        if (c < 0)
            return Problem(line, QStringLiteral("Part %1 not found").arg(w[0]));
        const LogicPartItem& first = m_design.Items()[m_design.Components()[c].items.first()];
        if (first.partType.compare(w[1], Qt::CaseInsensitive) != 0)
            return Problem(line, QStringLiteral("Part %1 is of part type %2, not %3").arg(w[0], first.partType, w[1]));
        // Takes out the items of every gate of the part, not only the first one checked above.
        m_design.RemoveComponent(w[0]);
        Change(QStringLiteral("Part %1 deleted").arg(w[0]));
    }

    void RenamePart(int line, const QStringList& w)
    {
        if (w.size() != 2)
            return Problem(line, QStringLiteral("Malformed part renaming"));
        if (m_design.FindComponent(w[0]) < 0)
            return Problem(line, QStringLiteral("Part %1 not found").arg(w[0]));
        const int taken = m_design.FindComponent(w[1]);
        // A new name that finds the part itself is no clash and goes through.
        if (taken >= 0 && taken != m_design.FindComponent(w[0]))
            return Problem(line, QStringLiteral("Part name %1 is taken").arg(w[1]));
        // RenameComponent joins the name and the gate suffix with a hyphen, as in U1-A, so a
        // hyphen inside the name would blur where the suffix starts.
        if (w[1].contains(QLatin1Char('-')))
            return Problem(line, QStringLiteral("Part name %1 holds a gate separator").arg(w[1]));
        m_design.RenameComponent(w[0], w[1]);
        Change(QStringLiteral("Part %1 renamed to %2").arg(w[0], w[1]));
    }

    // Read by ApplyLogicEco after the last line; whether this list is empty decides if the design
    // changes.
    QStringList m_problems;
    QStringList m_changes;

private:
    LogicDesign& m_design;
    QString m_file;
    const LogicLibraryParts& m_libraries;
};

} // namespace

void ChangeLogicPartType(LogicDesign& design, const QString& refdes, const QString& partType,
                         const LogicLibraryParts& libraries)
{
    QList<LogicNameValue> attributes;
    QString decal;
    PartTypeDefaults(design, partType, libraries, attributes, decal);
    // An empty decal leaves each item with the decal it had.
    design.SetPartType(refdes, partType, decal);
    // SetPartType indexes the design again, so the part is looked up afresh.
    const int c = design.FindComponent(refdes);
    if (c < 0)
        return;
    // Values the part has win over the part type's.
    const QList<LogicNameValue> has = design.Items()[design.Components()[c].items.first()].attributes;
    // Works from a copy of the part's attributes, because SetAttribute indexes the design again on
    // each call. With Value 10k on the part and defaults Value 1k and Tolerance 5%, only Tolerance
    // is added.
    for (const LogicNameValue& nv : attributes) {
        const bool present = std::any_of(has.begin(), has.end(), [&](const LogicNameValue& h) {
            return h.name.compare(nv.name, Qt::CaseInsensitive) == 0;
        });
        if (!present)
            design.SetAttribute(refdes, nv.name, nv.value);
    }
}

LogicEcoResult ApplyLogicEco(LogicDesign& design, const QStringList& lines, const QString& fileName,
                             const LogicLibraryParts& libraries)
{
    LogicDesign work = design;
    EcoRun run(work, fileName, libraries);
    enum class Statement { None, SetAttribute, ChangePart, DeletePart, RenamePart } statement = Statement::None;
    QString attrPart;
    bool ended = false;
    if (lines.isEmpty() || !lines[0].startsWith(QLatin1String("*PADS-ECO-")))
        run.Problem(0, QStringLiteral("Not a PADS ECO file: %1").arg(fileName));
    // Starts after the header line. With a wrong header nothing is read, so that one problem is
    // the whole report, and lines after the end line are ignored.
    for (int i = 1; i < lines.size() && !ended && !lines.isEmpty() && lines[0].startsWith(QLatin1String("*PADS-ECO-")); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty()) {
            // An empty line closes an attribute block but not the other statements, whose part
            // lines may have empty lines between them.
            if (statement == Statement::SetAttribute)
                statement = Statement::None;
            continue;
        }
        if (IsKeyword(line)) {
            const QStringList w = SplitToWords(line);
            const QString key = w.value(0);
            if (key == QLatin1String("*SET_ATTRIBUTE*")) {
                if (w.size() != 3 || w[1] != QLatin1String("PART")) {
                    run.Problem(i, QStringLiteral("Malformed line: %1").arg(line));
                    // Drops the statement before it too; otherwise the attribute lines that follow
                    // would go to the part named earlier. They are reported as outside a statement
                    // instead.
                    statement = Statement::None;
                    continue;
                }
                statement = Statement::SetAttribute;
                attrPart = w[2];
            } else if (key == QLatin1String("*CHGPART*") && w.size() == 1) {
                // The part statements must stand alone on their line; with further words on it the
                // line ends up as an unknown statement.
                statement = Statement::ChangePart;
            } else if (key == QLatin1String("*DELPART*") && w.size() == 1) {
                statement = Statement::DeletePart;
            } else if (key == QLatin1String("*RENPART*") && w.size() == 1) {
                statement = Statement::RenamePart;
            } else if (IsPadsEndLine(line)) {
                ended = true;
            } else {
                run.Problem(i, QStringLiteral("Unknown statement: %1").arg(line));
                statement = Statement::None;
            }
            continue;
        }
        const QStringList w = SplitToWords(line);
        switch (statement) {
        case Statement::None:
            run.Problem(i, QStringLiteral("Line outside a statement: %1").arg(line));
            break;
        case Statement::SetAttribute: {
            QString name, value;
            // Split from the raw line rather than from the words, since names and values may hold
            // blanks.
            if (!SplitEcoAttribute(line, name, value))
                run.Problem(i, QStringLiteral("Malformed attribute line: %1").arg(line));
            else
                run.SetAttribute(i, attrPart, name, value);
            break;
        }
        case Statement::ChangePart:
            run.ChangePart(i, w);
            break;
        case Statement::DeletePart:
            run.DeletePart(i, w);
            break;
        case Statement::RenamePart:
            run.RenamePart(i, w);
            break;
        }
    }
    // A file cut off before its "*END*" line changes nothing, whatever it holds.
    if (!ended && run.m_problems.isEmpty())
        run.Problem(int(PadsCutOffLine(lines)), CutOffExportText());

    LogicEcoResult result;
    if (run.m_problems.isEmpty()) {
        // The one place where the caller's design is written.
        design = work;
        result.applied = true;
        result.report = run.m_changes;
        result.report << QStringLiteral("**NO ERRORS**");
    } else {
        result.report = run.m_problems;
        result.report << QStringLiteral("%1 problems found. No changes were made.").arg(run.m_problems.size());
    }
    return result;
}

} // namespace korvane
