#pragma once
// The windows on stored projects as other windows drive them, and the windows above this module
// that the project browser drives by name. The project browser registers under
// "frmProjectBrowser"; "frmBatchLoad" is opened by name alone (common/WindowOpeners.h). The
// information window, the part list and the volume window implement the interfaces below here; the
// variant manager and the report writer in their own modules.

#include <QString>

namespace korvane {

class frmProjectBrowserApi {
public:
    virtual ~frmProjectBrowserApi() = default;
    // Reloads the project list and empties the revision list.
    virtual void Refreshlist() = 0;
};

// "frmProjectInfo": shows one stored version.
class frmProjectInfoApi {
public:
    virtual ~frmProjectInfoApi() = default;
    virtual void SelectProject(qint32 id) = 0;
};

// "frmProjectPartList": lists the parts of one stored version.
class frmProjectPartListApi {
public:
    virtual ~frmProjectPartListApi() = default;
    virtual void LoadFrDB(qint32 id) = 0;
    // Its txbProj and txbRev.
    virtual void SetProjectTexts(const QString& project, const QString& revision) = 0;
};

// "frmVolume" as the browser drives it.
class frmVolumeBrowserApi {
public:
    virtual ~frmVolumeBrowserApi() = default;
    // txbProject and sSelProj, txbRev and sSelProjVer, lngPID.
    virtual void SetVersion(const QString& project, const QString& revision, qint32 id) = 0;
    virtual void CheckMyItemsVariants() = 0;
    virtual void ShowMyItemsVariants() = 0;
    virtual void SetMainVolEnabled(bool enabled) = 0;
    // txbProject, txbRev and txbMainVol emptied, lngPID -1.
    virtual void ClearVersion() = 0;
};

// "frmVariantManager" as the browser drives it: blnProjectFromDB set, LoadDataFrDB with the ID,
// pID, txbProj and txbRev.
class frmVariantManagerBrowserApi {
public:
    virtual ~frmVariantManagerBrowserApi() = default;
    virtual void OpenStoredVersion(qint32 id, const QString& project, const QString& revision) = 0;
};

// A window that hands its design to the project window to be saved (frmProject::TakeDesignToSave):
// told the ID, project name and revision the design was stored under after a committed save, so
// that it shows the version it now holds and its next save proposes that one.
class frmProjectSaveCallerApi {
public:
    virtual ~frmProjectSaveCallerApi() = default;
    virtual void DesignSaved(qint32 id, const QString& project, const QString& revision) = 0;
};

// Before a window other than the project window fills the run's design set (the batch load reads
// each design into it): the project window, when loaded, asks about the parts it loaded and has
// not stored (frmProject::MayReplaceSet). True when the set may be filled; false when the user
// kept them (Cancel, or a save of them that did not land).
bool AskProjectWindowBeforeReplacingSet(const QString& incoming);

// "frmReportWriter" as the browser drives it.
class frmReportWriterBrowserApi {
public:
    virtual ~frmReportWriterBrowserApi() = default;
    virtual void SetProjectText(const QString& project) = 0;     // txbProject
    virtual void SetRevisionText(const QString& revision) = 0;   // txbRevision
    virtual void UpdVarList() = 0;
    // blnProject set, txbProject, txbRevision, lngProjID, then LoadProjectPartsAndUpdDisp.
    virtual void OpenProject(const QString& project, const QString& revision, qint32 id) = 0;
};

} // namespace korvane
