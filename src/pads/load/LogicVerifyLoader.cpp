/*
 * Reads the open schematic for verification by way of a temporary ASCII file: delete the old file,
 * export, parse, fill the variants from attributes, delete again. The outer function turns
 * standard exceptions into a false result and does the final clean-up, while the inner one does
 * the steps and stops at the first that fails. Filtering by logic family is a separate call on the
 * parts that were read.
 */
#include "pads/load/LogicVerifyLoader.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/RunState.h"
#include "common/UiServices.h"
#include "database/Preferences.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PtypeExport.h"
#include "pads/DesignPartsLogic.h"
#include "pads/ListProbes.h"
#include "pads/PadsApplications.h"
#include "variants/model/basVariantAttrs.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {

namespace {

bool ExportAndRead(ILogicApplication& app, const QString& path, bool metric, bool variantTable,
                   const QStringList& suppressedFamilies, const QStringList& ignoredAttrs, QList<DesignPartRec>& parts,
                   IProgress* progress)
{
    // A leftover file must be gone before the export, or a failed export could pass off the old
    // schematic as the current one.
    if (!DeleteFileIfExists(path) || QFileInfo::exists(path))
        return false;
    const std::shared_ptr<ILogicDocument> doc = app.ActiveDocument();
    // A successful export call is not enough: the file itself must exist before it is read.
    if (!doc || !doc->ExportASCII(path) || !QFileInfo(path).isFile())
        return false;
    LogicReadSettings settings;
    settings.RemapAttribute = CurrentRun().strRemapAttribute;
    settings.VarDisplayParttype = GetPrefValue(QStringLiteral("VarDisplayParttype"));
    settings.DesignFile = doc->FullName();
    QList<DesignPartRec> tableParts;
    // With metric off an empty conversion is handed over in place of a function.
    const MetricConversion convert = metric ? MetricConversion(ConvertMmValue) : MetricConversion();
    // The reader gets the caller's list directly, so a false result does not promise that it is
    // unchanged; the variant-table parts land in a local list that ends here.
    if (!ReadAttrsFrLogicFile(path, suppressedFamilies, ignoredAttrs, convert, parts, tableParts, progress, settings))
        return false;
    if (progress)
        progress->SetValue(0);
    if (!variantTable)
        UpdateAoptsFrAttributes(parts, GetPrefValue(QStringLiteral("AVAttrName")),
                                GetPrefValue(QStringLiteral("VarSubstAttr")),
                                GetPrefValue(QStringLiteral("VarAttrForOrigVis")));
    return true;
}

} // namespace

QString LogicVerifyExportPath() { return QDir(GetTempFolder()).filePath(QStringLiteral("$$$korvanetmp.asc")); }

bool LoadLogicPartsForVerify(ILogicApplication& app, bool metric, const QString& unused, bool variantTable,
                             const QStringList& suppressedFamilies, const QStringList& ignoredAttrs,
                             QList<DesignPartRec>& parts, IProgress* progress)
{
    Q_UNUSED(unused);
    const QString path = LogicVerifyExportPath();
    bool result = false;
    try {
        result = ExportAndRead(app, path, metric, variantTable, suppressedFamilies, ignoredAttrs, parts, progress);
    } catch (const std::exception&) {
        result = false;
    }
    // Placed after the catch so that the file is removed on success, on an early false and after a
    // caught exception alike.
    DeleteFileIfExists(path);
    return result;
}

QList<DesignPartRec> DropPartsOfLogicFamilies(const QList<DesignPartRec>& parts, const QStringList& families)
{
    QList<DesignPartRec> kept;
    for (const DesignPartRec& part : parts)
        if (!IsStrInArr(part.LogicFamily, families))
            kept.append(part);
    return kept;
}

QString GetPtypeLogicFamily(const QString& ptypeName)
{
    QString family;
    // The text is used only when the lookup succeeds, so a failed one gives an empty string.
    return GetPtypeFieldValue(ptypeName, QStringLiteral("QX_LogicFamily"), family) ? family : QString();
}

} // namespace korvane
