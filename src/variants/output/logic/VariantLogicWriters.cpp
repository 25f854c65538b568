/*
 * Writes variant data into the open Logic schematic by two routes. Part attributes go through a
 * temporary ECO file that is built as lines, written and imported; design fields are set directly
 * through the application. Both ECO writers share one file path, so each clears it before use and
 * they must not overlap. The remaining functions prepare a run: one finds parts that still carry
 * an attribute but are no longer updated, the other collects texts that the written formats cannot
 * hold, and it has to be asked before the writers change anything.
 */
#include "variants/output/logic/VariantLogicWriters.h"

#include "common/CodePage.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "common/VariantTexts.h"
#include "database/Preferences.h"
#include "pads/DesignFieldOps.h"
#include "pads/LogicEcoImport.h"
#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "pads/PadsFields.h"
#include "variants/model/basVariantAttrs.h"
#include "variants/output/OutputFiles.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <QFileInfo>
#include <QSet>

namespace korvane {

namespace {

const QString kEnd = QStringLiteral("*END*");

QString Quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Null when no schematic is open, so callers test the result before using it.
std::shared_ptr<ILogicComponents> ComponentsOf(ILogicApplication& app)
{
    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    return document ? document->Components() : nullptr;
}

void AddOnce(QStringList& list, const QString& text)
{
    if (!list.contains(text))
        list << text;
}

} // namespace

// The name is fixed, so every call gives the same file and a leftover from an earlier run is in
// the way of the next one.
QString VariantEcoFilePath() { return GetTempFolder() + QStringLiteral("/$$$korvanetmp.eco"); }

bool ClearEcoFile(const QString& path)
{
    // The file must also be gone afterwards; a successful return from the deletion is not taken as
    // proof.
    if (DeleteFileIfExists(path) && !QFileInfo::exists(ToLocalPath(path)))
        return true;
    MsgBox(QStringLiteral("Temporary ECO file '%1' is busy. Please check and retry.").arg(path), MsgButtons::OK,
           QStringLiteral("Could not write temp file"));
    return false;
}

// Builds one block per record: a blank line, "*SET_ATTRIBUTE* PART R5" for designator R5, the
// quoted attribute name with its value, the indicator line if there is a text for it, and a blank
// line. `lines` is restarted on entry. After false it holds an unfinished file without the end
// mark and must not be written; the reason is in `problem` when the caller passed one.
bool VariantAttrEcoLines(const QList<PartVarUpdate>& updates, const QString& infoAttr, const QString& indicatorAttr,
                         const QString& indicatorText, QStringList& lines, QString* problem)
{
    lines = QStringList{kEcoMilsHeader};
    for (const PartVarUpdate& u : updates) {
        // A record without items has no variant value to state, so its part is left out of the
        // file.
        if (u.Items.isEmpty())
            continue;
        const VariantText value = BuildVariantInfoValue(u.Items);
        if (!value.ok()) {
            if (problem)
                *problem = value.Check.Message;
            return false;
        }
        lines << QString() << QStringLiteral("*SET_ATTRIBUTE* PART ") + u.RefDes
              << Quoted(infoAttr) + QStringLiteral("  ") + value.Text;
        if (!indicatorText.isEmpty())
            lines << Quoted(indicatorAttr) + QLatin1Char(' ') + indicatorText;
        lines << QString();
    }
    lines << kEnd;
    return true;
}

// An empty result means that a box has already told the user why nothing was done; any other text
// is the outcome to show, good or bad.
QString UpdateVariantAttributes(ILogicApplication& app, const QList<PartVarUpdate>& updates, const QStringList& oldRefs,
                                const QString& infoAttr, const QString& /*savingAttr*/, const QString& indicatorAttr,
                                const QString& indicatorText, IProgress* progress)
{
    const std::shared_ptr<ILogicComponents> components = ComponentsOf(app);
    if (!components || components->Count() == 0) {
        MsgBox(QStringLiteral("No components in the current Logic schematic. Please load the master schematic and retry."));
        return {};
    }
    // The values are written under the name from GetAVAttrName; `infoAttr` only joins the names
    // taken off the old parts. A name that is empty in the settings does no harm, since
    // DeleteLogicPartAttr skips it.
    const QStringList names{GetVarDispAttr(), GetAVAttrName(), infoAttr};
    return WriteVariantAttrEco(app, updates, GetAVAttrName(), oldRefs, names, indicatorAttr, indicatorText, progress);
}

QString WriteVariantAttrEco(ILogicApplication& app, const QList<PartVarUpdate>& updates, const QString& infoAttr,
                            const QStringList& oldRefs, const QStringList& namesToRemove, const QString& indicatorAttr,
                            const QString& indicatorText, IProgress* progress)
{
    const QString path = VariantEcoFilePath();
    if (!ClearEcoFile(path)) {
        DeleteFileIfExists(path);
        return {};
    }
    if (progress) {
        progress->SetValue(0);
        progress->SetMax(static_cast<int>(updates.size()));
    }
    QStringList lines;
    QString problem;
    // Every line is built before the file is touched, so one value that cannot be composed stops
    // the run with the schematic unchanged.
    if (!VariantAttrEcoLines(updates, infoAttr, indicatorAttr, indicatorText, lines, &problem))
        return kVariantAttributesNotUpdated + problem;
    if (progress && !updates.isEmpty())
        progress->SetValue(static_cast<int>(updates.size() - 1));
    // With no updates the file holds just the header and the end mark. It is still imported, and
    // the work of the run is then the removal from the old parts below.
    const QString result = updates.isEmpty() ? kVariantAttributesRemoved
                                             : QStringLiteral("%1 parts updated.").arg(updates.size());
    if (!WriteLinesToFile(lines, path)) {
        const FileFailure failure = TempWriteFailure(path);
        return kVariantAttributesNotUpdated + QStringLiteral("%1 %2 (%3)").arg(failure.number).arg(failure.description, path);
    }
    const PadsStatus imported = ImportEcoToLogic(app, path).status;
    // Deleted before the status is looked at, so a failed import does not leave the file behind
    // either.
    DeleteFileIfExists(path);
    if (!imported.ok)
        return kVariantAttributesNotUpdated + imported.description;
    // The old parts lose their attributes only once the new ones are in: a file that could not be
    // written or imported leaves the schematic as it was.
    if (!namesToRemove.isEmpty())
        for (const QString& refDes : oldRefs)
            RemoveLAttr(app, refDes, namesToRemove);
    return result;
}

void RemoveLAttr(ILogicApplication& app, const QString& refDes, const QStringList& names)
{
    for (const QString& name : names)
        DeleteLogicPartAttr(app, refDes, name);
}

// An empty name, a closed schematic or a designator that Logic does not find ends quietly, so
// callers can pass old designators whose parts may have gone.
void DeleteLogicPartAttr(ILogicApplication& app, const QString& refDes, const QString& name)
{
    if (name.isEmpty())
        return;
    const std::shared_ptr<ILogicComponents> components = ComponentsOf(app);
    const std::shared_ptr<ILogicComponent> component = components ? components->Item(refDes) : nullptr;
    if (component)
        component->DeleteAttribute(name);
}

// Sets only the indicator, on the part of each record, whether or not the record has items. The
// outcome is returned as a status for the caller to report.
PadsStatus SetVarIndicatorByEco(ILogicApplication& app, const QList<PartVarUpdate>& updates,
                                const QString& indicatorAttr, const QString& indicatorText, IProgress* progress)
{
    const QString path = VariantEcoFilePath();
    if (!ClearEcoFile(path))
        return PadsStatus::Error(PadsStatus::Failed,
                                 QStringLiteral("Temporary ECO file '%1' is busy, indicators not set").arg(path));
    // Tested after the clearing, so even a run without updates removes a leftover file; nothing is
    // imported then.
    if (updates.isEmpty())
        return PadsStatus::Success();
    if (progress)
        progress->SetMax(static_cast<int>(updates.size()));
    QStringList lines{kEcoMilsHeader};
    for (qsizetype i = 0; i < updates.size(); ++i) {
        lines << QString() << QStringLiteral("*SET_ATTRIBUTE* PART ") + updates.at(i).RefDes
              << Quoted(indicatorAttr) + QStringLiteral("  ") + indicatorText << QString();
        if (progress)
            progress->SetValue(static_cast<int>(i));
    }
    lines << kEnd;
    if (!WriteLinesToFile(lines, path)) {
        const FileFailure failure = TempWriteFailure(path);
        return PadsStatus::Error(failure.number, failure.description + QStringLiteral(" (") + path + QLatin1Char(')'));
    }
    const PadsStatus imported = ImportEcoToLogic(app, path).status;
    if (progress)
        progress->SetValue(0);
    return imported;
}

// ---- Design fields ----

bool DeleteFieldFrLogicO(ILogicApplication& app, const QString& fieldName)
{
    // The outcome of the deletion is not passed on, so a field that was not there is no failure
    // for the caller.
    DeleteDesignField(app, fieldName);
    return true;
}

// Deletes every design field whose name begins with `prefix`, case-sensitively: "VAR_" takes
// "VAR_0" and "VAR_V", but also a "VAR_Notes" the user made. An empty prefix would match all
// fields, so the caller has to rule it out.
bool RemoveVarAttrsFieldsFrLogic(ILogicApplication& app, const QString& prefix)
{
    QList<NameValueRec> fields;
    // The names are copied into a list first, so deleting does not disturb the collection being
    // walked.
    if (ReadLogicDesignFields(fields, app) == 0)
        return true;
    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    const std::shared_ptr<IPadsFields> all = document ? document->Fields() : nullptr;
    for (const NameValueRec& f : fields) {
        if (!f.Name.startsWith(prefix))
            continue;
        const PadsStatus deleted = all ? all->Delete(f.Name) : PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("No schematic is open"));
        if (!deleted.ok) {
            MsgBox(QStringLiteral("Error %1 %2 in function 'RemoveVarAttrsFieldsFrLogic'.").arg(deleted.number).arg(deleted.description));
            // Stops at the first failure; fields deleted before it stay deleted.
            return false;
        }
    }
    return true;
}

// Replaces the variant fields as a whole: the old ones go first, then one field per variant with
// properties, then the list field. An empty variant list therefore just clears them. False comes
// without a box for an empty prefix and with one when a field cannot be composed or set.
bool WriteVariantFieldsToLogic(ILogicApplication& app, const QList<VariantRec>& variants)
{
    const QString prefix = GetVarAttrFieldPrefix();
    // An empty prefix would take every design field of the schematic for a variant field.
    if (prefix.isEmpty())
        return false;
    DeleteFieldFrLogicO(app, prefix + QLatin1Char('V'));
    RemoveVarAttrsFieldsFrLogic(app, prefix);
    if (variants.isEmpty())
        return true;
    auto refuse = [] {
        MsgBox(QStringLiteral("Could not add a field to Logic."), MsgButtons::OK, QStringLiteral("Field add problem..."));
        return false;
    };
    for (qsizetype i = 0; i < variants.size(); ++i) {
        // The field number is the variant's position in the list, not a running count: if only
        // variants 0 and 2 have properties, fields 0 and 2 are written and 1 is absent.
        if (variants.at(i).PropertyCount <= 0)
            continue;
        const VariantText value = BuildVarPropertyField(variants.at(i));
        if (!value.ok() || !SetDesignFieldQuiet(app, prefix + QString::number(i), value.Text))
            return refuse();
    }
    // Written last, so a property field that fails ends the run before a new list field is added.
    const VariantText list = BuildVariantListField(variants);
    if (!list.ok() || !SetDesignFieldQuiet(app, prefix + QLatin1Char('V'), list.Text))
        return refuse();
    return true;
}

// ---- Before anything is written ----

QStringList GetOldRefs(const QList<DesignPartRec>& parts, const QList<PartVarUpdate>& updates, const QString& attrName)
{
    // Attribute names are compared ignoring case, designators exactly. A part in `updates` is left
    // out because the removal runs after the import and would strip the values just written.
    QStringList refs;
    QSet<QString> updated;
    for (const PartVarUpdate& u : updates)
        updated.insert(u.RefDes);
    for (const DesignPartRec& part : parts) {
        // The count and the list can differ in length; the smaller one keeps the search inside the
        // list and off entries beyond the count.
        const qsizetype n = std::min<qsizetype>(part.AttrCount, part.Attributes.size());
        const bool carries = std::any_of(part.Attributes.cbegin(), part.Attributes.cbegin() + n, [&](const NameValueRec& a) {
            return a.Name.compare(attrName, Qt::CaseInsensitive) == 0;
        });
        if (carries && !updated.contains(part.RefDes))
            refs << part.RefDes;
    }
    return refs;
}

QStringList CheckVariantTextsForLogic(const QList<PartVarUpdate>& updates, const QList<VariantRec>& variants,
                                      const QStringList& attrNames)
{
    QStringList texts;
    for (const VariantRec& v : variants) {
        texts << v.Name << v.Rev;
        for (const VariantPropertyRec& p : v.Properties.mid(0, v.PropertyCount))
            texts << p.Name << p.Value;
    }
    for (const PartVarUpdate& u : updates) {
        for (const VariantItem& item : u.Items) {
            if (!item.HasData)
                continue;
            texts << item.VariantName << item.VariantRev;
            // The not-installed mark is the program's own constant, so only real part types are
            // tested.
            if (item.PartType != kNotInstalled)
                texts << item.PartType;
            // The first attribute's value stands for the item when there is one, otherwise the
            // substitute value.
            texts << (item.Attributes.isEmpty() ? item.SubstAttrValue : item.Attributes.first().Value);
        }
    }
    QStringList refused;
    const VariantTextCheck separators = CheckVariantTexts(texts);
    // A line break inside a text would split its line in the ECO file, so it is refused along with
    // the separators.
    for (const QString& t : texts)
        if (separators.Refused.contains(t) || t.contains(u'\r') || t.contains(u'\n'))
            AddOnce(refused, t);
    // Names are written between quotes without escaping, so a quote inside one would end it early.
    for (const QString& name : attrNames)
        if (name.contains(u'"') || name.contains(u'\r') || name.contains(u'\n'))
            AddOnce(refused, name);
    // The ECO files are read by PADS Logic in the user's code page: a character it cannot hold
    // would reach the schematic as another name.
    const QString codePage = UserAnsiCodePage();
    for (const QString& t : texts + attrNames)
        if (!FirstCharNotIn(t, codePage).isEmpty())
            AddOnce(refused, t);
    return refused;
}

} // namespace korvane
