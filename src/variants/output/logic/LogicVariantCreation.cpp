/*
 * Turns the schematic open in PADS Logic into one assembly variant by writing a part-change ECO
 * file and importing it. CreateLogicVariant drives the steps: the version picks the line form,
 * BuildVariantChanges turns the parts' variant entries into change records, BuildPartChangeEco
 * turns those into text, and the text of the report decides the outcome. The part changes reach
 * the schematic through the import, but attribute hiding for renamed parts acts on the open
 * schematic while the list is still being built.
 */
#include "variants/output/logic/LogicVariantCreation.h"

#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "pads/LogicEcoImport.h"
#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"

#include <QFile>
#include <QFileInfo>

namespace korvane {

namespace {

// Above this version number the part-type change line repeats the old part type.
constexpr double kLongFormAbove = 9.05;

// Joins folder and name with exactly one separator, accepting either slash at the folder's end. An
// empty folder gives the bare name, and the early return also keeps the last-character access
// within bounds.
QString InFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    const QChar last = folder.at(folder.size() - 1);
    return last == QLatin1Char('/') || last == QLatin1Char('\\') ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

bool GetLogicVersionNumber(const QString& version, double& number)
{
    if (version.isEmpty())
        return false;
    // Fields after the second are ignored, and spaces around the first two are tolerated. The
    // caller's number is written only when both parse, so a false return leaves it as it was.
    const QStringList fields = version.split(QLatin1Char('.'));
    if (fields.size() < 2)
        return false;
    bool ok1 = false;
    bool ok2 = false;
    const double first = fields.at(0).trimmed().toDouble(&ok1);
    const double second = fields.at(1).trimmed().toDouble(&ok2);
    if (!ok1 || !ok2)
        return false;
    number = first + second;
    return true;
}

bool GetEcoErrPath(ILogicApplication& app, QString& path)
{
    path = LogicEcoReportPath(app);
    return true;
}

bool IsChangeListEmpty(const QList<ItemTripleRec>& changes) { return changes.isEmpty(); }

QStringList BuildPartChangeEco(const QList<ItemTripleRec>& changes)
{
    // Three separate groups keep the section order fixed whatever the order of the records. A
    // deletion of R1 followed by a type change of U2 still gives the header, the U2 change, the R1
    // deletion and the end line. Each record brings its own section keyword.
    QStringList lines{QStringLiteral("*PADS-ECO-V2007.0-METRIC*")};
    QStringList changed;
    QStringList deleted;
    QStringList renamed;
    for (const ItemTripleRec& c : changes) {
        switch (c.Kind) {
        case kChangePartType:
            // Item3 may already hold two names. For U1 going from A to B the short form gives "U1
            // A B", the long form "U1 A A B".
            changed << QStringLiteral("*CHGPART*") << c.Item1 + QLatin1Char(' ') + c.Item2 + QLatin1Char(' ') + c.Item3;
            break;
        case kChangeDelete:
            deleted << QStringLiteral("*DELPART*") << c.Item1 + QLatin1Char(' ') + c.Item2;
            break;
        case kChangeRename:
            renamed << QStringLiteral("*RENPART*") << c.Item1 + QStringLiteral("  (") + c.Item1 + QLatin1Char(')');
            break;
        default:
            break;
        }
    }
    lines << changed << deleted << renamed << QStringLiteral("*END*");
    return lines;
}

bool ReadEcoReport(const QString& path, QString& message)
{
    // The flag tells an unreadable report from an empty one; an empty one goes on to be judged
    // like any other text.
    bool ok = false;
    const QStringList lines = ReadTextFileToArray(path, &ok);
    if (!ok) {
        MsgBox(QStringLiteral("53"), MsgButtons::OK, QStringLiteral("Korvane:"));
        return false;
    }
    return EcoReportMessage(lines, message);
}

bool EcoReportMessage(const QStringList& lines, QString& message)
{
    switch (JudgeEcoReport(lines)) {
    case EcoVerdict::Accepted:
        message = QStringLiteral("Schematic modifications successful.");
        return true;
    case EcoVerdict::Refused:
        message = QStringLiteral("Errors found. Schematic modifications rejected. Please check the logic log for "
                                 "the problem and retry.");
        return false;
    case EcoVerdict::Undecided:
        break;
    }
    return false;
}

// Applies the part's one attribute list to each of its gates in turn. Stopping early undoes
// nothing: attributes hidden before the stop stay hidden.
void HideAllPartAttrs(ILogicComponent& part)
{
    const auto gates = part.Gates();
    const auto attributes = part.Attributes();
    if (!gates || !attributes)
        return;
    for (const auto& gate : *gates) {
        if (!gate)
            return;
        for (const auto& attribute : *attributes) {
            if (!attribute || !gate->SetVisibility(attribute->Name(), false).ok)
                return;
        }
    }
}

QList<ItemTripleRec> BuildVariantChanges(const QList<DesignPartRec>& parts, const QString& name, const QString& rev,
                                         int mode, bool longForm,
                                         const std::function<std::shared_ptr<ILogicComponent>(const QString&)>& lookup,
                                         IProgress* progress)
{
    QList<ItemTripleRec> changes;
    for (const DesignPartRec& part : parts) {
        // An empty lookup function counts as a part that is not found. Such a part gives no change
        // but still moves the progress on, so the bar reaches one step per part.
        const std::shared_ptr<ILogicComponent> component = lookup ? lookup(part.RefDes) : nullptr;
        if (component) {
            // Entries beyond VariantCount are not considered, and the smaller of the two sizes
            // keeps the index valid when the count exceeds the list.
            const qsizetype count = qMin(part.VariantCount, part.Variants.size());
            for (qsizetype i = 0; i < count; ++i) {
                const PartVariantEntry& e = part.Variants.at(i);
                if (e.VariantName != name || e.VariantRev != rev)
                    continue;
                // A not-installed entry is settled here even if it also names a substitute. In a
                // mode that neither removes nor renames, the record is still added, with no kind
                // assigned.
                if (!e.Installed) {
                    ItemTripleRec c;
                    c.Item1 = part.RefDes;
                    c.Item2 = part.Parttype;
                    if (mode == kLogicModRemove) {
                        c.Kind = kChangeDelete;
                    } else if (mode == kLogicModRename) {
                        c.Kind = kChangeRename;
                        // Hiding takes effect at once, while the component is still reachable
                        // under its old RefDes; the renaming itself waits for the import.
                        HideAllPartAttrs(*component);
                    }
                    changes << c;
                } else if (!e.Substitute.isEmpty()) {
                    ItemTripleRec c;
                    c.Item1 = part.RefDes;
                    c.Item2 = part.Parttype;
                    // The long form puts the old part type in front of the substitute, which
                    // BuildPartChangeEco then writes unchanged after Item2.
                    c.Item3 = longForm ? part.Parttype + QLatin1Char(' ') + e.Substitute : e.Substitute;
                    c.Kind = kChangePartType;
                    changes << c;
                }
                // The first entry matching name and revision decides for the part, so a duplicate
                // further down has no effect. An installed entry without substitute also ends
                // here, with no record.
                break;
            }
        }
        if (progress)
            progress->SetValue(progress->Value() + 1);
    }
    return changes;
}

bool CreateLogicVariant(ILogicApplication& app, const QList<DesignPartRec>& parts, const QString& name,
                        const QString& rev, int mode, QString& message, const QString& reportPath,
                        IProgress* progress)
{
    double version = 0.0;
    if (!GetLogicVersionNumber(app.Version(), version)) {
        MsgBox(QStringLiteral("Failed to check Logic version."));
        return false;
    }
    // The compared number is the sum of two fields, not a decimal version: "9.0" gives 9 and keeps
    // the short form, "9.1" gives 10 and takes the long one.
    const bool longForm = version > kLongFormAbove;
    if (parts.isEmpty()) {
        message = QStringLiteral("Nothing to modify...");
        if (progress)
            progress->SetValue(0);
        return false;
    }
    if (progress)
        progress->SetMax(static_cast<int>(parts.size()));

    // Without an open document each lookup gives null and the change list comes out empty. An
    // empty list does not stop the run: the ECO file then holds just its header and end line.
    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    const std::shared_ptr<ILogicComponents> components = document ? document->Components() : nullptr;
    const auto lookup = [&](const QString& refDes) -> std::shared_ptr<ILogicComponent> {
        return components ? components->Item(refDes) : nullptr;
    };
    const QList<ItemTripleRec> changes = BuildVariantChanges(parts, name, rev, mode, longForm, lookup, progress);

    const QString ecoPath = InFolder(app.DefaultFilePath(), kPartChangeEcoName);
    QFile::remove(ecoPath);
    if (!WriteArrayToFile(BuildPartChangeEco(changes), ecoPath)) {
        message = QStringLiteral("Problem in writing to temp file '") + ecoPath + QStringLiteral("'.");
        return false;
    }
    if (GetDebugMode())
        AppendToLog(QStringLiteral("StrMsg frCreateLogicVariant: ") + message, DebugLogFilePath());

    // The report is this import's own; it goes when it shows the change accepted and stays, for
    // the caller to offer, when it does not.
    const LogicEcoImport imported = ImportEcoToLogic(app, ecoPath, EcoJudge::ByReport, reportPath);
    // An earlier report that could not be cleared away would be mistaken for this import's, so the
    // run ends with the import's own description as the message.
    if (imported.oldReportStuck) {
        message = imported.status.description;
        return false;
    }
    // A refused ECO is told by the report Logic writes; a failure without a report is the call's own.
    if (!imported.status.ok && !imported.reportFound) {
        MsgBox(QString::number(imported.status.number) + QStringLiteral(" function CreateLogicVariant."), MsgButtons::OK,
               QStringLiteral("Korvane:"));
        return false;
    }
    // Here either a report exists or the import call succeeded without one. When a report was
    // found its text alone decides, whatever status the call returned.
    bool accepted = false;
    if (imported.reportFound) {
        accepted = EcoReportMessage(imported.reportLines, message);
    } else {
        MsgBox(QStringLiteral("No eco report file found '") + reportPath +
                   QStringLiteral("'. Please check if the current schematic is the variant or the original."),
               MsgButtons::OK, QStringLiteral("ECO report file?"));
        // Reading it says why it cannot be read.
        accepted = ReadEcoReport(reportPath, message);
    }
    if (progress)
        progress->SetValue(0);
    return accepted;
}

} // namespace korvane
