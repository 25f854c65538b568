#pragma once
// The run behind "Verify" and "Verify Selected" of the attribute verification window: it reads the
// parts of the design open in PADS Logic or PADS Layout, leaves out what must not be compared
// (suppressed families, globally ignored names, parts whose part type or decal the library lacks),
// builds the compare records of both sides and compares them. A full run replaces VerifyResults, a
// one-part run merges into it. The new set is built apart and put in place only at the end, so a
// failure leaves VerifyResults, NotInLibraryRefs and RemappedFound as they were.
//
// The run has no widgets; the window hands it the few steps that touch its lists.

#include "common/Records.h"
#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "verify/engine/CompareRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// What the run asks of the attribute window.
class IAttrVerifyView {
public:
    virtual ~IAttrVerifyView() = default;
    // Empties lstParts (a full run) and the grid's rows.
    virtual void ClearPartsAndGridRows(bool fullRun) = 0;
    // Fills lstNL with the designators of the parts the library lacks.
    virtual void FillNotInLibrary(const QStringList& refDeses) = 0;
    // Lists the parts of VerifyResults that differ.
    virtual void ShowPartsWithDifferences() = 0;
};

// The options the window reads at the start of a run.
struct AttrVerifyOptions {
    bool Logic = true;           // optLogic; Layout otherwise
    bool Decals = false;         // chkDecal (Layout only)
    bool Metric = false;         // chkUseAbsV
    bool MissingAsEmpty = false; // chkIgnoreEmptyAttrs
};

// How a run ended.
struct AttrVerifyResult {
    QString Message;      // the closing message ("" after a "No parts ?" box)
    bool Verified = false; // the comparison ran (false: an early end, or a failure)
    bool Failed = false;   // a database or PADS failure: Number and Description say which
    int Number = 0;
    QString Description;
};

class AttributeVerifyRun {
public:
    explicit AttributeVerifyRun(IAttrVerifyView* view = nullptr) : m_view(view) {}

    AttrVerifyOptions Options;
    ProgressState* Progress = nullptr;
    // Window state written by a full run.
    QStringList NotInLibraryRefs;
    bool RemappedFound = false;

    // The whole design (`oneOnly` false), or the one part `partName` of the library part type
    // `partType` (then `stillDiffers` tells whether it still differs).
    AttrVerifyResult RunAttributeVerification(bool oneOnly, bool& stillDiffers, const QString& partName,
                                              const QString& partType);

private:
    IAttrVerifyView* m_view;
};

// Keeps the parts whose part type is stored; `missing` gets the designators of the others
// (duplicates kept). False with `err` filled when a read failed (the parts then stay).
bool KeepPartsWithLibraryPtypes(QList<DesignPartRec>& parts, QStringList& missing, DbError* err = nullptr);
// One copy per stored decal of each part's ":"-list (with Decal that decal); `missing` gets the
// designator of a part with an unknown decal once; parts without a decal are dropped.
bool KeepPartsWithLibraryDecals(QList<DesignPartRec>& parts, QStringList& missing, DbError* err = nullptr);
// One record per substituting variant entry of the parts (RefDes, the substitute as Parttype, its
// family, the entry's first property pair and ("VariantName", the variant)); entries without a
// substitute, of a suppressed family or without property pairs are skipped. True when any.
bool BuildVariantSubstituteParts(const QList<DesignPartRec>& parts, QList<DesignPartRec>& substitutes,
                                 const QStringList& suppressed);
// The design records of the parts: Key the part type, ItemName the designator, Source "Layout",
// KeyPairs ("parttype", "decal"), Extra2 the decal; the attributes without ignored names, values
// ending in "mm" converted with `metric`; with `addDecal` a last ("Decal", decal) not counted.
QList<CompareRec> PartsToCompareObjs(const QList<DesignPartRec>& parts, IProgress* progress, bool addDecal,
                                     bool metric, const QStringList& globalIgnored);
// Every result named `partName` becomes an empty result; Count stays.
void BlankResultsOfPart(const QString& partName, CompareResultSet& results);

} // namespace korvane
