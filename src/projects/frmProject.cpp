#include "projects/frmProject.h"

#include "common/MainWindowApi.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "pads/LogicDesignFields.h"
#include "pads/LogicObjects.h"
#include "pads/LayoutObjects.h"
#include "pads/PadsSessionService.h"
#include "pads/load/DesignLoader.h"
#include "projects/DesignStore.h"
#include "projects/ProjectSave.h"
#include "projects/ProjectWindowsOpen.h"

namespace korvane {

namespace {

const QString kIgnoreCoords = QStringLiteral("IgnoreCoords");
const QString kProjectBrowser = QStringLiteral("frmProjectBrowser");

QString TrueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The project window's flag for the Layout reader, raised for one load and lowered on every way
// out of it.
class ProjectLayoutLoad {
public:
    ProjectLayoutLoad() { CurrentRun().blnProjectLayoutLoad = true; }
    ~ProjectLayoutLoad() { CurrentRun().blnProjectLayoutLoad = false; }
    ProjectLayoutLoad(const ProjectLayoutLoad&) = delete;
    ProjectLayoutLoad& operator=(const ProjectLayoutLoad&) = delete;
};

} // namespace

frmProject::frmProject(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmProject"), parent), m_services(services)
{
    loadDesign = [](const QString& source, DesignSet& set, bool& fromApp, QString& designFile, bool& variantFields,
                    bool quiet, IProgress* progress) {
        return CallLoadDataGeneral(source, set.parts, set.header, set.variants, set.properties, fromApp, designFile,
                                   variantFields, quiet, false, progress);
    };
    prg.SetVisible(false);
}

IPadsSession& frmProject::Pads() const { return m_services.pads ? *m_services.pads : PadsSessionInForce(); }

MsgAnswer frmProject::Box(const QString& text, const QString& title, MsgButtons buttons)
{
    return MsgBoxThrough(m_services.messageBox, text, buttons, title);
}

// ---- load and activation ----

void frmProject::Form_Load()
{
    chkFastVisible = false;
    cmdLoadEnabled = false;
    cmdSaveToDBEnabled = false;
    Option1Enabled = false;
    Option2Enabled = false;
    emit changed();
}

void frmProject::Form_Activate()
{
    lblStat.clear();
    Option1Enabled = Pads().Logic() != nullptr;
    Option2Enabled = Pads().Layout() != nullptr;
    chkFast = RegSettingIsChecked();
    emit changed();
}

// ---- reading the open design ----

bool frmProject::ReadLogicDesign()
{
    txbProjectName.clear();
    txbPartCount.clear();
    const std::shared_ptr<ILogicApplication> app = Pads().Logic();
    if (!app)
        return false;
    const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
    TxbFilename = doc ? doc->Name() : QString();

    const QString nameField = ProjectNameFieldName();
    const QString name = nameField.isEmpty() ? QString() : GetLogicDesignField(*app, nameField);
    txbProjectName = name.isEmpty() ? StripFileExtension(TxbFilename) : name;

    QString rev;
    const QString revField = RevFieldName();
    if (!revField.isEmpty()) {
        rev = GetLogicDesignField(*app, revField);
        if (rev.isEmpty())
            rev = GetPrefValue(QStringLiteral("DefaultRev"));
        if (rev.isEmpty())
            rev = QStringLiteral("1");
    }
    txbProjectRev = rev;

    const std::shared_ptr<ILogicComponents> components = doc ? doc->Components() : nullptr;
    const int count = components ? components->Count() : 0;
    txbPartCount = QString::number(count);
    if (count == 0) {
        cmdLoadEnabled = false;
        emit changed();
        Box(QStringLiteral("No components in current design?"), QStringLiteral("Empty Logic file?"));
    } else {
        cmdLoadEnabled = true;
    }
    return true;
}

bool frmProject::ReadLayoutDesign()
{
    txbProjectName.clear();
    txbPartCount.clear();
    const std::shared_ptr<ILayoutApplication> app = Pads().Layout();
    if (!app)
        return false;
    const std::shared_ptr<ILayoutDocument> doc = app->ActiveDocument();
    TxbFilename = doc ? doc->Name() : QString();
    txbProjectName = StripFileExtension(TxbFilename);
    const std::shared_ptr<ILayoutComponents> components = doc ? doc->Components() : nullptr;
    txbPartCount = QString::number(components ? components->Count() : 0);
    cmdLoadEnabled = true;
    return true;
}

void frmProject::Option1_Click()
{
    Option1 = true;
    Option2 = false;
    if (!ReadLogicDesign())
        Option1 = false;
    chkFastVisible = !Option1;
    emit changed();
}

void frmProject::Option2_Click()
{
    Option2 = true;
    Option1 = false;
    if (!ReadLayoutDesign())
        Option2 = false;
    chkFastVisible = Option2;
    if (Option2)
        chkFast = RegSettingIsChecked();
    emit changed();
}

void frmProject::cmdRefresh_Click()
{
    if (Option1)
        ReadLogicDesign();
    else
        ReadLayoutDesign();
    emit changed();
}

void frmProject::chkFast_Click()
{
    SaveRegSetting(kIgnoreCoords, chkFast ? QStringLiteral("-1") : QStringLiteral("0"));
    emit changed();
}

bool frmProject::RegSettingIsChecked() const { return GetRegSetting(kIgnoreCoords) == QLatin1String("-1"); }

// ---- loads ----

void frmProject::cmdLoad_Click()
{
    DesignSet& set = MgDesign();
    RunState& run = CurrentRun();
    if (Option1) {
        prg.SetVisible(true);
        emit changed();
        run.blnProjectLayoutLoad = false;
        run.blnLogicParseProblem = false;
        loadDesign(QStringLiteral("Logic"), set, blnFromApp, strDesignFile, blnVariantFields, false, &prg);
        if (run.blnLogicParseProblem) {
            Box(QStringLiteral("Failed to load data from Logic using ascii."));
            return;
        }
    } else if (Option2) {
        prg.SetVisible(true);
        emit changed();
        const ProjectLayoutLoad flag;
        loadDesign(QStringLiteral("Layout"), set, blnFromApp, strDesignFile, blnVariantFields, false, &prg);
    } else {
        Box(QStringLiteral("No application selected?"), QStringLiteral("No selection?"));
        return;
    }
    ShowLoadedCounts();
}

void frmProject::ShowLoadedCounts()
{
    const DesignSet& set = MgDesign();
    txbVariantCount = QString::number(set.VariantCount());
    if (set.parts.isEmpty()) {
        txbPartCount = QStringLiteral("0");
        txbPartCountL = QStringLiteral("0");
        cmdSaveToDBEnabled = false;
    } else {
        txbPartCount = QString::number(set.PartCount());
        txbPartCountL = txbPartCount;
        txbVariantCountL = txbVariantCount;
        cmdSaveToDBEnabled = true;
    }
    emit changed();
}

void frmProject::mnuLoadFromLogic_Click()
{
    loadDesign(QStringLiteral("Logic"), MgDesign(), blnFromApp, strDesignFile, blnVariantFields, true, &prg);
}

void frmProject::mnuLoadFrLayout_Click()
{
    loadDesign(QStringLiteral("Layout"), MgDesign(), blnFromApp, strDesignFile, blnVariantFields, true, &prg);
}

void frmProject::Readmg()
{
    const DesignSet& set = MgDesign();
    txbPartCount = QString::number(set.PartCount());
    txbProjectName = set.header.ProjectName;
    txbProjectRev = set.header.Version;
    txbVariantCount = QString::number(set.VariantCount());
    emit changed();
}

// ---- save ----

bool frmProject::ProjectExists(qint32& foundId, const QString& projectName, const QString& version)
{
    return korvane::ProjectExists(foundId, projectName, version);
}

void frmProject::cmdSaveToDB_Click()
{
    lblStat = QStringLiteral("Saving project...");
    // The view redraws on this before the save runs.
    emit changed();
    if (SaveProject()) {
        RefreshProjectBrowser();
        lblStat = QStringLiteral("Project Saved");
    } else {
        // A save that stopped (a question answered No, a failure, a back end that went away) is
        // no save in progress.
        lblStat = QStringLiteral("Project not saved");
    }
    emit changed();
}

bool frmProject::SaveProject()
{
    DesignSet& set = MgDesign();
    ProjectHeaderRec& header = set.header;
    if (txbProjectName.isEmpty()) {
        Box(QStringLiteral("Illegal project name. Please check and retry."));
        return false;
    }
    header.ProjectName = txbProjectName;

    if (txbProjectRev.isEmpty()) {
        if (Box(QStringLiteral("No project revision defined. Click Ok to use \"1\"."), QStringLiteral("No revision?"),
                MsgButtons::OKCancel) != MsgAnswer::OK)
            return false;
        txbProjectRev = QStringLiteral("1");
        emit changed();
    }
    header.Version = txbProjectRev;

    for (const HeaderLengthCheck& check : HeaderLengthChecks()) {
        QString& value = header.*check.field;
        if (value.size() <= check.limit)
            continue;
        if (Box(LengthCheckQuestion(check), QString(), MsgButtons::OKCancel) != MsgAnswer::OK)
            return false;
        value = KeepRight(value, check.keep);
    }

    bool overwrite = false;
    bool exists = false;
    qint32 foundId = 0;
    if (ProjectExists(foundId, header.ProjectName, header.Version)) {
        if (Box(QStringLiteral("Project exists. Click 'Ok' to update file, parts and variant data or 'Cancel' for "
                               "interrupt."),
                QStringLiteral("Exists?"), MsgButtons::OKCancel) != MsgAnswer::OK)
            return false;
        overwrite = true;
        exists = true;
    }

    // Header, parts and variants land together or not at all; the store shows its own boxes
    // only after its transaction has ended, and asks nothing.
    qint32 id = 0;
    DbError err;
    VersionSave saved =
        SaveDesignVersion(header, set.parts, set.variants, overwrite, id, &err, blnProjectFromDB, foundId);
    if (saved == VersionSave::Exists) {
        exists = true;
        if (!blnProjectFromDB) {
            if (Box(QStringLiteral("Project exists, click \"Ok\" to update or Cancel to modify and retry."),
                    QStringLiteral("Project exists..."), MsgButtons::OKCancel) != MsgAnswer::OK)
                return false;
            overwrite = true;
            id = 0;
            saved = SaveDesignVersion(header, set.parts, set.variants, overwrite, id, &err, false, 0);
        }
    }
    if (saved != VersionSave::Saved) {
        Box(QStringLiteral("Save as Project failed. Please check and retry.") + QStringLiteral("\r\n") +
                QStringLiteral("Report: ") + TrueFalse(exists) + QStringLiteral(", ") + TrueFalse(blnProjectFromDB),
            QStringLiteral("Problem..."));
        return false;
    }
    header.ID = id;
    return true;
}

void frmProject::RefreshProjectBrowser()
{
    if (!isFormLoaded(kProjectBrowser))
        return;
    if (auto* browser = dynamic_cast<frmProjectBrowserApi*>(Windows().Find(kProjectBrowser)))
        browser->Refreshlist();
}

// ---- closing ----

void frmProject::cmdClose_Click()
{
    m_closing = true;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller->SetFocus();
        frmCaller = nullptr;
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
        main->SetFocus();
    }
    Windows().Unload(this);
}

void frmProject::Form_Unload()
{
    if (m_closing)
        return;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
        main->SetFocus();
    }
}

void frmProject::mnuClose_Click()
{
    Hide();
    emit changed();
}

void frmProject::mnuExit_Click()
{
    if (MainWindow())
        MainWindow()->cmdExit_Click();
}

} // namespace korvane
