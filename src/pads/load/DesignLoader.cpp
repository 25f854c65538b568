/*
 * Loads the parts, header and variant data of the design open in PADS Logic or PADS Layout into
 * the caller's lists. CallLoadDataGeneral checks that the application runs and has components,
 * then hands over to LoadDesignFromPads, which clears the lists and picks the road by source. The
 * Logic road exports the design to a temporary text file and parses it, while the Layout road
 * reads through the application object. The remapping settings and the revision field travel
 * through the run state, so they must be set before the steps that read them. Two small helpers at
 * the end remap part types by an attribute and look up a part type's column.
 */
#include "pads/load/DesignLoader.h"

#include "common/Clock.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "database/Preferences.h"
#include "library/formats/PartDataLookups.h"
#include "pads/DesignHeader.h"
#include "pads/DesignPartsLogic.h"
#include "pads/LogicDesignFields.h"
#include "pads/PadsSessions.h"
#include "pads/load/LayoutPartsLoader.h"
#include "variants/model/basVariantAttrs.h"
#include "variants/model/basVariantsFrPads.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace korvane {

namespace {

// PADS failed where the loader expects an answer (no document to read, for one).
struct LoadFault {};

// A null progress is allowed and shows nothing.
void ShowProgress(IProgress* progress, bool visible)
{
    if (progress)
        progress->SetVisible(visible);
}

// The settings LoadDesignFromPads reads at every call.
struct LoaderSettings {
    QString AVAttrName;
    QString VarSubstAttr;
    QString ProjectNameField;
    QString DefaultRev;
};

// Gives the settings with their fallbacks applied, and fills the run's strRevField as a side
// effect; FillLogicHeader takes the revision field from there, so this has to run before it.
LoaderSettings ReadLoaderSettings()
{
    LoaderSettings s;
    s.AVAttrName = GetPrefValue(QStringLiteral("AVAttrName"));
    s.VarSubstAttr = GetPrefValue(QStringLiteral("VarSubstAttr"));
    s.ProjectNameField = GetPrefValue(QStringLiteral("ProjectNameField"));
    // The revision field is read once in a run and kept while it is not empty (the project
    // window reads and writes the same value).
    RunState& run = CurrentRun();
    if (run.strRevField.isEmpty())
        run.strRevField = GetPrefValue(QStringLiteral("RevField"));
    s.DefaultRev = GetPrefValue(QStringLiteral("DefaultRev"));
    if (s.DefaultRev.isEmpty())
        s.DefaultRev = QStringLiteral("1");
    return s;
}

// Overwrites the header fields that come from the design and leaves ID and Description as the
// caller had them. For a design file "amp.sch" with an empty project field and an empty revision
// field, DesignName is "amp.sch", ProjectName falls back to "amp" and Version to DefaultRev, which
// is "1" when that preference is empty too.
void FillLogicHeader(ProjectHeaderRec& header, ILogicApplication& app, const QString& designFile,
                     const LoaderSettings& settings)
{
    header.DesignName = GetFileNameFrPath(designFile);
    header.FileDate = GetFileDateFso(designFile);
    header.FileDateText = DesignDateText(header.FileDate);
    header.ProjectName = GetLogicDesignFieldLate(app, settings.ProjectNameField);
    // DesignName must already be set here, as the fallback is cut from it.
    if (header.ProjectName.isEmpty())
        header.ProjectName = StripFileExtension(header.DesignName);
    header.FullFileName = designFile;
    header.Version = GetLogicDesignFieldLate(app, CurrentRun().strRevField);
    if (header.Version.isEmpty())
        header.Version = settings.DefaultRev;
    header.ImportApp = QStringLiteral("Logic");
    header.DesignPath = GetFolderFrPath(designFile);
    // A header read from PADS is marked active and dated now, whichever application it came from.
    header.ImportDate = Now();
    header.ImportDateText = DesignDateText(header.ImportDate);
    header.Active = true;
}

// Serves both a failed export and an export that could not be parsed, so the user sees the same
// text for either.
void ShowExportFailed(const QString& designName, const QString& source)
{
    MsgBox(QStringLiteral("Could not export parts from file \r\n%1\r\nby %2. Please try with full license.")
               .arg(designName, source),
           MsgButtons::OK, QStringLiteral("Export failed."));
}

// Returns false after a condition it handles itself and throws LoadFault when there is no document
// to read. Failing returns may leave the progress visible; LoadDesignFromPads hides it at its end.
// Once components are found, designFile, fromApp and header are filled even if the export or the
// parsing then fails, so the return value decides whether the parts count.
bool LoadFromLogic(QList<DesignPartRec>& parts, ProjectHeaderRec& header, bool& fromApp, QString& designFile,
                   QList<DesignPartRec>& variantTableParts, IProgress* progress, const QString& tempFile,
                   const LoaderSettings& settings)
{
    const QString visAttr = GetPrefValue(QStringLiteral("VarAttrForOrigVis"));
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicAppObject(app)) {
        MsgBox(QStringLiteral("No Logic session. Please check and retry."), MsgButtons::OK, QStringLiteral("No Logic?"));
        return false;
    }
    const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
    const std::shared_ptr<ILogicComponents> components = doc ? doc->Components() : nullptr;
    if (!components)
        throw LoadFault{};
    if (components->Count() == 0) {
        MsgBox(QStringLiteral("No parts found in current Logic session. Please check and retry."), MsgButtons::OK,
               QStringLiteral("No parts?..."));
        return false;
    }
    designFile = doc->FullName();
    fromApp = true;
    // The header is filled before the export because the failure message names header.DesignName.
    FillLogicHeader(header, *app, designFile, settings);

    ShowProgress(progress, true);
    // A status that is not ok, or no file after an ok one, is a failed export: the file was
    // deleted before, so nothing of an earlier export can be read in its place.
    const PadsStatus exported = doc->ExportASCII(tempFile);
    if (!exported || !QFileInfo(tempFile).isFile()) {
        ShowExportFailed(header.DesignName, QStringLiteral("Logic"));
        return false;
    }
    LogicReadSettings readSettings;
    readSettings.RemapAttribute = CurrentRun().strRemapAttribute;
    readSettings.VarDisplayParttype = GetPrefValue(QStringLiteral("VarDisplayParttype"));
    readSettings.DesignFile = designFile;
    if (!ReadAttrsFrLogicFile(tempFile, {}, {}, {}, parts, variantTableParts, progress, readSettings)) {
        // A failed read hands on no partial list of parts.
        parts.clear();
        // With blnLogicParseProblem set the export message is left out, but the load fails all the
        // same.
        if (!CurrentRun().blnLogicParseProblem)
            ShowExportFailed(header.DesignName, QStringLiteral("Logic"));
        return false;
    }
    // The text is the design's: a refusal of it names the design the user chose, not the export
    // it came through (a working file, gone once the load ends).
    header.TextPage = FileTextPageOf(tempFile);
    header.TextPage.file = designFile;
    ShowProgress(progress, false);
    if (!parts.isEmpty())
        UpdateAoptsFrAttributes(parts, settings.AVAttrName, settings.VarSubstAttr, visAttr);
    return true;
}

// Reads the board through the application object, without the temporary export file. When Layout
// does not run it returns false without a box; CallLoadDataGeneral has already asked for Layout
// and shows its own message in that case.
bool LoadFromLayout(QList<DesignPartRec>& parts, ProjectHeaderRec& header, QList<VariantRec>& variants,
                    bool& fromApp, QString& designFile, IProgress* progress)
{
    std::shared_ptr<ILayoutApplication> app;
    if (!GetLayoutApp(app))
        return false;
    const std::shared_ptr<ILayoutDocument> doc = app->ActiveDocument();
    if (!doc)
        throw LoadFault{};
    designFile = doc->FullName();
    fromApp = true;
    const ProjectHeaderRec read = ReadDesignHeaderFrApp(*app);
    // The whole header is replaced below, so the caller's ID and Description are set aside first
    // and put back afterwards.
    const qint32 id = header.ID;
    const QString description = header.Description;
    header = read;
    header.ID = id;
    header.Description = description;
    // The board's text comes as the simulated PADS Layout read it from the design file.
    header.TextPage = FileTextPageOf(designFile);
    // The flag is run-wide: a parse problem left by an earlier Logic load must not be taken for
    // one of this board.
    CurrentRun().blnLogicParseProblem = false;
    return ReadPartsFrLayoutApp(*app, parts, variants, progress);
}

} // namespace

// The name is the same for every load in a given temporary folder, so a leftover from an earlier
// load has to be deleted before a new export.
QString LogicDesignExportPath() { return QDir(GetTempFolder()).filePath(QStringLiteral("$$$korvanetmp.txt")); }

// Returns kLoadNoComponents for an empty design and kLoadComponentsNotLoaded when the parts could
// not be read. An empty text is not proof of a load: it also comes back when the application does
// not run or a fault was shown. Any source other than "Logic" takes the Layout branch, and quiet
// holds back only the box for an empty Logic schematic.
QString CallLoadDataGeneral(const QString& source, QList<DesignPartRec>& parts, ProjectHeaderRec& header,
                            QList<VariantRec>& variants, QList<VariantPropertyRec>& properties, bool& fromApp,
                            QString& designFile, bool& variantFields, bool quiet, bool unused, IProgress* progress)
{
    Q_UNUSED(unused);
    RunState& run = CurrentRun();
    // Set before the load because LoadFromLogic takes the remap attribute from the run state.
    run.blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    if (run.blnUseRemapping) {
        run.strRemapAttribute = GetPrefValue(QStringLiteral("RemapAttribute"));
        run.strRemapIdxAttribute = GetPrefValue(QStringLiteral("RemapIdxAttribute"));
    }

    QString result;
    try {
        if (source == QLatin1String("Logic")) {
            std::shared_ptr<ILogicApplication> app;
            if (!GetLogicAppObject(app)) {
                MsgBox(QStringLiteral("No Logic detected. Please load a file to Logic and retry."), MsgButtons::OK,
                       QStringLiteral("No Logic?"));
                return result;
            }
            const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
            const std::shared_ptr<ILogicComponents> components = doc ? doc->Components() : nullptr;
            if (!components)
                throw LoadFault{};
            // Leaving here comes before LoadDesignFromPads clears anything, so the caller's lists
            // keep their contents when the design has no components.
            if (components->Count() == 0) {
                if (!quiet)
                    MsgBox(QStringLiteral("No components in the current Logic schematic. Please load the master "
                                          "schematic and retry."));
                return kLoadNoComponents;
            }
            QList<DesignPartRec> variantTableParts;
            // A fault inside this call is caught and shown there and arrives here as false.
            if (!LoadDesignFromPads(parts, header, variants, properties, fromApp, QStringLiteral("Logic"), designFile,
                                    variantTableParts, progress))
                result = kLoadComponentsNotLoaded;
            // The design fields are read whatever the parts gave.
            PadsStatus fieldsRead;
            // This must follow LoadDesignFromPads, which empties variants and properties. Failure
            // is told by fieldsRead, not by the returned flag, so a false flag alone is no error.
            variantFields = ReadVarsFrLogicFields(*app, properties, variants, progress, &fieldsRead);
            if (!fieldsRead)
                throw LoadFault{};
        } else {
            std::shared_ptr<ILayoutApplication> app;
            if (!GetLayoutApp(app)) {
                MsgBox(QStringLiteral("No Layout detected. Please load a file to Layout and retry."), MsgButtons::OK,
                       QStringLiteral("No Layout?"));
                return result;
            }
            const std::shared_ptr<ILayoutDocument> doc = app->ActiveDocument();
            const std::shared_ptr<ILayoutComponents> components = doc ? doc->Components() : nullptr;
            // Thrown in this method itself, so the handler below shows the box and the result
            // stays empty.
            if (!components)
                throw LoadFault{};
            if (components->Count() == 0) {
                MsgBox(QStringLiteral("No components in the current Layout schematic. Please load a Layout file and "
                                      "retry."));
                return kLoadNoComponents;
            }
            QList<DesignPartRec> variantTableParts;
            if (!LoadDesignFromPads(parts, header, variants, properties, fromApp, source, designFile,
                                    variantTableParts, progress))
                result = kLoadComponentsNotLoaded;
        }
    } catch (const LoadFault&) {
        MsgBox(QStringLiteral("Error in module 'CallLoadDataGeneral' from %1.").arg(source), MsgButtons::OK,
               QStringLiteral("Error:"));
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Error in module 'CallLoadDataGeneral' from %1.").arg(source), MsgButtons::OK,
               QStringLiteral("Error:"));
    }
    return result;
}

// Clears the four lists but not the header, then returns true only when the chosen road succeeded.
// A source that is neither "Logic" nor "Layout" matches no road and gives false without a box.
// Faults and standard exceptions end here as a message and false, so they do not reach the caller.
bool LoadDesignFromPads(QList<DesignPartRec>& parts, ProjectHeaderRec& header, QList<VariantRec>& variants,
                        QList<VariantPropertyRec>& properties, bool& fromApp, const QString& source,
                        QString& designFile, QList<DesignPartRec>& variantTableParts, IProgress* progress)
{
    parts.clear();
    variants.clear();
    properties.clear();
    variantTableParts.clear();
    ShowProgress(progress, true);
    const QString tempFile = LogicDesignExportPath();
    bool result = false;
    try {
        // The deletion has to report success and the file has to be gone; otherwise an old export
        // could be parsed as the current design. The check comes before the choice of road, so it
        // also applies to Layout.
        if (!DeleteFileIfExists(tempFile) || QFileInfo::exists(tempFile))
            throw LoadFault{};
        const LoaderSettings settings = ReadLoaderSettings();
        if (source == QLatin1String("Logic"))
            result = LoadFromLogic(parts, header, fromApp, designFile, variantTableParts, progress, tempFile, settings);
        else if (source == QLatin1String("Layout"))
            result = LoadFromLayout(parts, header, variants, fromApp, designFile, progress);
        // Reached after a plain failure as well as a success. An exception skips it, and the file
        // then stays until the next load deletes it.
        DeleteFileIfExists(tempFile);
    } catch (const LoadFault&) {
        MsgBox(QStringLiteral("Loading data from application failed. Make sure that the job file passes ascii "
                              "export/import."),
               MsgButtons::OK, QStringLiteral("kRV:"));
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Loading data from application failed. Make sure that the job file passes ascii "
                              "export/import."),
               MsgButtons::OK, QStringLiteral("kRV:"));
    }
    // Hides the progress on every road, including the early failures that left it showing.
    ShowProgress(progress, false);
    return result;
}

// Replaces the part type by the value of the named attribute and marks the part as remapped. With
// attrName "MPN", a part of type "RES" whose MPN is "R-0603" becomes type "R-0603". Parts without
// the attribute stay as they are, and names are compared with letter case.
void RemapPartsByAttr(QList<DesignPartRec>& parts, const QString& attrName)
{
    for (DesignPartRec& part : parts) {
        for (const NameValueRec& attr : part.Attributes) {
            if (attr.Name != attrName)
                continue;
            if (!attr.Value.isEmpty()) {
                part.Parttype = attr.Value;
                part.Remapped = true;
            }
            // The first attribute of that name decides, even when empty: values "" and then "X"
            // leave the part type unchanged.
            break;
        }
    }
}

// Looks up a part type's field by attribute name, with each dot written as two underscores to form
// the column name: "Vendor.No" is read from "Vendor__No". An empty answer means either a failed
// lookup or an empty field.
QString GetPtypeColumnValue(const QString& attrName, const QString& ptypeName)
{
    QString column = attrName;
    column.replace(QLatin1Char('.'), QLatin1String("__"));
    QString value;
    return GetPtypeFieldValue(ptypeName, column, value) ? value : QString();
}

} // namespace korvane
