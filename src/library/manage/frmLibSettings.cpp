/*
 * Keeps the window's library lists and logic families in step between the PADS settings file and
 * the back end. LoadChecks reads both sides into members, shows them on request, then either
 * compares the library paths or hands over to the replication check. ReadIniLists fills the
 * INI-side lists, and SaveToInis runs it again after a write, so later comparisons see the new
 * file content. What gets written depends on PadsLibSelect, which has to be set before SaveToInis
 * is called. The services at the end reach the window through its registered name.
 */
#include "library/manage/frmLibSettings.h"

#include "common/DesktopService.h"
#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/KeyState.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "library/manage/IniLibList.h"
#include "library/manage/LibPathEdit.h"
#include "library/manage/PadsRestart.h"
#include "pads/PadsRoot.h"
#include "pads/PadsSessions.h"

#include <algorithm>

namespace korvane {

namespace {

// The form, its opener and the lookup by name all use this one string; they must agree for
// LoadWindow to find the window.
const QString kWindowName = QStringLiteral("frmLibSettings");

QStringList PathsOf(const QList<LibraryRec>& list)
{
    QStringList paths;
    for (const LibraryRec& rec : list)
        paths << rec.LibPath;
    return paths;
}

// The value of an INI line "key=value": its second field split at "=" ("" without one).
QString FamilyValue(const QString& line)
{
    // Text after a second "=" is dropped: "a=b=c" gives "b".
    const QStringList fields = line.split(u'=');
    return fields.size() > 1 ? fields.at(1) : QString();
}

} // namespace

frmLibSettings::frmLibSettings(const Services& services) : Form(kWindowName), m_services(services)
{
    Form_Load();
}

void frmLibSettings::SetINis()
{
    RunState& run = CurrentRun();
    if (!FindPADSRoot())
        run.strPadsRoot = GetRegSetting(QStringLiteral("PadsIniPath"));
    IniFolder = run.strPadsRoot;
    IniFilePath = JoinPathOrUrl(run.strPadsRoot, QStringLiteral("powerlogic.ini"));
    lblStat = QStringLiteral("Assuming PADS ini file: ") + IniFilePath;
    // IniFilePath keeps the expected path even when the file is absent; only the box tells of it,
    // so readers test for the file themselves.
    txbINI = FileExists(IniFilePath) ? IniFilePath : QStringLiteral("Ini file not found");
    emit changed();
}

void frmLibSettings::ReadLibPathsFromIni(bool bDisp)
{
    // A path found earlier is kept; SetINis runs only while there is none.
    if (IniFilePath.isEmpty())
        SetINis();
    std::shared_ptr<ILogicApplication> logic;
    if (ReadIniLists(true)) {
        txbINI = IniFilePath;
        if (bDisp)
            txbStatus.clear();
    } else if (GetLogicApp(logic) && logic) {
        // The next call tries this path first, since it is no longer empty.
        IniFilePath = JoinPath(logic->DefaultSystemPath(), QStringLiteral("powerlogic.ini"));
        txbINI = IniFilePath;
    } else {
        txbINI = QStringLiteral("No ini path. Please lauch Logic and retry.");
        MsgBox(QStringLiteral("Failed to recognize INI file. No Logic running. Please launch and retry."), MsgButtons::OK,
               QStringLiteral("No Logic?"));
    }
}

bool frmLibSettings::ReadIniLists(bool noteMissing)
{
    if (IniFilePath.isEmpty() || !FileExists(IniFilePath))
        return false;
    const QString tag = QStringLiteral("ReadLibPathsFromIni,LoadChecks");
    const QStringList lines = ReadFileToArray(IniFilePath, tag);
    IniTextPage = PageOfFileText(IniFilePath, lines.join(u'\n'));
    QStringList missing;
    // A null last argument leaves the report of missing files to GetLibPFrINI; otherwise their
    // names go into a local list that is dropped here.
    IniLibArr = GetLibPFrINI(lines, tag, true, false, IniSynFound, IniSynValue, noteMissing ? nullptr : &missing);
    IniLogFams = GetLogFamFrINI(lines, QStringLiteral("LoadChecks"), IniLibDir);
    return true;
}

void frmLibSettings::CompareLibPaths(const QList<LibraryRec>& a, const QList<LibraryRec>& b, bool& identical)
{
    // Order counts, as PADS uses a search list: A, B against B, A is different, while two empty
    // lists are identical.
    identical = PathsOf(a) == PathsOf(b);
    blnLibPathsOK = identical;
}

bool frmLibSettings::CompareLogFams(bool& dbListEmpty) const
{
    // Tested first, so an empty back-end list counts as different even when the INI has no
    // families either; the flag lets the caller tell this case apart.
    if (DbLogFams.isEmpty()) {
        dbListEmpty = true;
        return true;
    }
    if (IniLogFams.isEmpty() || IniLogFams.size() != DbLogFams.size())
        return true;
    QStringList dbValues, iniValues;
    for (const QString& line : DbLogFams)
        dbValues << FamilyValue(line);
    for (const QString& line : IniLogFams)
        iniValues << FamilyValue(line);
    // Sorting both sides removes the order but keeps duplicates. "1=X", "2=Y" against "1=Y", "2=X"
    // both become X, Y and match; X, X, Y against X, Y, Y still differ.
    std::sort(dbValues.begin(), dbValues.end());
    std::sort(iniValues.begin(), iniValues.end());
    return dbValues != iniValues;
}

void frmLibSettings::ShowCheckedData()
{
    // A list edited and stored nowhere stays the working list whatever reads the lists again (the
    // window shown again, the main window's check); the window's own choices of another list ask
    // first (MayReplaceWorkingList).
    const bool keep = WorkingListUnsaved();
    // With unsaved edits the selector stays too, so a later SaveToInis still writes the list it
    // named before this refresh.
    if (!keep)
        PadsLibSelect = optDB ? 1 : 0;
    if (optLibs) {
        if (!keep)
            CurLibArr = optDB ? DbLibArr : IniLibArr;
        lstLib = PathsOf(CurLibArr);
    } else {
        if (optDB)
            DbLogFams = GetPrefList(QStringLiteral("logicfamilies"));
        bool dbEmpty = false;
        txbStatus = CompareLogFams(dbEmpty) ? QStringLiteral("Logic Family lists are different")
                                            : QStringLiteral("Logic Family lists are identical");
        txbStatus += optDB ? QStringLiteral(", showing from DB") : QStringLiteral(", showing from INI");
        txbStatusBold = false;
        lstLib = optDB ? DbLogFams : IniLogFams;
    }
    // Editing applies to the library list, so the buttons go off while logic families are shown.
    cmdAddEnabled = cmdRemoveEnabled = cmdUpEnabled = cmdDownEnabled = optLibs;
}

bool frmLibSettings::LoadChecks(bool /*bShowFromDB*/, const QString& strCaller, bool bDisp)
{
    UseReplicas = GetRegBool(QStringLiteral("UseReplicas"));
    // Only this exact caller text takes the shortcut, and only with path tracking and replication
    // both off; nothing is read and blnLibPathsOK keeps its last value.
    if (strCaller == QLatin1String("Main, activate") && !CurrentRun().blnTrackLibPaths && !UseReplicas)
        return false;
    ReadLibPathfrDB(DbLibArr);
    ReadLibPathsFromIni(bDisp);
    DbLogFams = GetPrefList(QStringLiteral("logicfamilies"));
    if (bDisp)
        ShowCheckedData();
    // Paths into the sync folder would differ from the back end's, so the plain comparison is
    // skipped. RunReplication also comes through here, and m_replicateDepth makes the check hand
    // its answer back to that run.
    if (UseReplicas) {
        LoadChecksReplication(strCaller, bDisp);
        emit changed();
        return false;
    }
    bool identical = false;
    CompareLibPaths(DbLibArr, IniLibArr, identical);
    txbStatus = identical ? QStringLiteral("Library paths are identical.") : QStringLiteral("Library paths are different.");
    txbStatusBold = !identical;
    emit changed();
    return false;
}

const QList<LibraryRec>& frmLibSettings::ActiveList() const
{
    // Static because a reference is returned; a local list would be gone by the time the caller
    // used it.
    static const QList<LibraryRec> none;
    switch (PadsLibSelect) {
    case 0: return IniLibArr;
    case 1: return DbLibArr;
    case 2: return ReplicaLibArr;
    case 3: return RemappedLibArr;
    case 4: return CurLibArr;
    default: return none;
    }
}

SaveToInisResult frmLibSettings::SaveToInis(const QString& strCaller, int /*iPadslibSelect*/)
{
    IniWriteSource source;
    source.libraries = ActiveList();
    source.bShowFromDB = bShowFromDB;
    source.DbLogFams = DbLogFams;
    source.IniLogFams = IniLogFams;
    source.IniFilePath = IniFilePath;
    source.IniSynFound = IniSynFound;
    source.IniSynValue = IniSynValue;
    // The namespace is needed: inside this class the bare name means the member function, not the
    // free one that writes the files.
    const SaveToInisResult result = korvane::SaveToInis(strCaller, source);
    // The window's lists are what the settings file holds after every write: a later command
    // compares with the list PADS reads now, never with one read before the write.
    if (result.written)
        ReadIniLists(false);
    return result;
}

void LibManageServices::ReplicateNow(bool showMessages)
{
    // The qualified type is needed because this class has a method of the same name. If no window
    // comes back, nothing is replicated.
    if (auto* window = dynamic_cast<korvane::frmLibSettings*>(frmLibSettings()))
        window->ReplicateNow(showMessages);
}

frmLibSettingsApi* LibManageServices::frmLibSettings()
{
    // Gives null when the loaded form is of another type, so callers test the result.
    return dynamic_cast<korvane::frmLibSettings*>(LoadWindow(kWindowName));
}

void RegisterLibManageWindowOpeners()
{
    SetWindowOpener(kWindowName, [] {
        auto* form = new frmLibSettings();
        Windows().Load(form);
        return static_cast<Form*>(form);
    });
}

void UnregisterLibManageWindowOpeners() { SetWindowOpener(kWindowName, {}); }

} // namespace korvane
