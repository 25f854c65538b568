#include "projects/frmProject.h"

#include "common/MainWindowApi.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/UnsavedEdits.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "pads/LogicDesignFields.h"
#include "pads/LogicObjects.h"
#include "pads/LayoutObjects.h"
#include "pads/PadsSessionService.h"
#include "pads/PadsSessions.h"
#include "pads/load/DesignLoader.h"
#include "projects/BatchLoadFiles.h"
#include "projects/DesignStore.h"
#include "projects/ProjectSave.h"
#include "projects/ProjectWindowsOpen.h"
#include "projects/StoredVersionReads.h"

#include <optional>

namespace korvane {

namespace {

const QString kIgnoreCoords = QStringLiteral("IgnoreCoords");
const QString kProjectBrowser = QStringLiteral("frmProjectBrowser");

QString TrueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The line the question before an update adds about the variants of the stored version `storedId`
// that the update removes: those the design saved over it does not hold, compared by name and
// revision as the store compares them. Empty when none goes.
QString VariantsGoingLine(qint32 storedId, const QList<VariantRec>& variants)
{
    QList<VariantRec> stored;
    DbError err;
    if (!ReadStoredVersionVariants(storedId, stored, &err))
        return QStringLiteral("The variants stored with this version could not be read (%1); those this design does "
                              "not hold are removed.")
            .arg(err.description.trimmed());
    QStringList going;
    for (const VariantRec& v : stored) {
        if (!variants.isEmpty() && IsVariantInList(v.Name, v.Rev, variants))
            continue;
        going << (v.Rev.isEmpty() ? QStringLiteral("\"%1\"").arg(v.Name)
                                  : QStringLiteral("\"%1\" (revision %2)").arg(v.Name, v.Rev));
    }
    if (going.isEmpty())
        return QString();
    return (going.size() == 1 ? QStringLiteral("The stored variant %1 is not in this design: the update removes it.")
                              : QStringLiteral("The stored variants %1 are not in this design: the update removes them."))
        .arg(going.join(QStringLiteral(", ")));
}

// A question before an update of a stored version, with the variants it removes named below it.
QString UpdateQuestion(const QString& question, qint32 storedId, const QList<VariantRec>& variants)
{
    const QString going = VariantsGoingLine(storedId, variants);
    return going.isEmpty() ? question : question + QStringLiteral("\r\n") + going;
}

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
    NameDesign(QStringLiteral("Logic"), doc ? doc->FullName() : QString());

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
    // A board carries no revision of its own: one read or typed for the design named before is
    // not this board's, so Save asks for one rather than storing the board under it.
    if (NameDesign(QStringLiteral("Layout"), doc ? doc->FullName() : QString()))
        txbProjectRev.clear();
    txbProjectName = StripFileExtension(TxbFilename);
    const std::shared_ptr<ILayoutComponents> components = doc ? doc->Components() : nullptr;
    txbPartCount = QString::number(components ? components->Count() : 0);
    cmdLoadEnabled = true;
    return true;
}

// ---- the design named ----

bool frmProject::NameDesign(const QString& app, const QString& file)
{
    const bool namedBefore = !m_namedApp.isEmpty() || !m_namedFile.isEmpty();
    const bool another = app != m_namedApp || !IsSameDesignFile(file, m_namedFile);
    if (another) {
        // A save's status told of the design named before, and the stored version another window
        // handed in was that design's: a save of this one does not rewrite it.
        lblStat.clear();
        blnProjectFromDB = false;
        lCID = 0;
    }
    m_namedApp = app;
    m_namedFile = file;
    if (!SetBelongsToNamedDesign())
        DropLoadedParts();
    return another && namedBefore;
}

bool frmProject::SetBelongsToNamedDesign() const
{
    if (m_namedApp.isEmpty() && m_namedFile.isEmpty())
        return true;
    const ProjectHeaderRec& header = MgDesign().header;
    return IsSameDesignFile(header.FullFileName, m_namedFile) && header.ImportApp == m_namedApp;
}

void frmProject::DropLoadedParts()
{
    lblStat.clear();
    MgDesign().Clear();
    m_designOwner = nullptr;
    m_partsUnsaved = false;
    txbPartCountL.clear();
    txbVariantCountL.clear();
    txbVariantCount.clear();
    cmdSaveToDBEnabled = false;
}

bool frmProject::OpenDesignChanged() const
{
    // The full name of the application's open document; nothing when the application does not run.
    const auto openFile = [](const auto& app) -> std::optional<QString> {
        if (!app)
            return std::nullopt;
        const auto doc = app->ActiveDocument();
        return doc ? doc->FullName() : QString();
    };
    const std::optional<QString> file = Option1 ? openFile(Pads().Logic()) : openFile(Pads().Layout());
    if (!file)
        return false;
    const QString app = Option1 ? QStringLiteral("Logic") : QStringLiteral("Layout");
    return app != m_namedApp || !IsSameDesignFile(*file, m_namedFile);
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
    // PADS may have another document open than the one whose name the boxes show: the boxes are
    // read again first, so the parts loaded are those of the design the window names.
    if ((Option1 || Option2) && OpenDesignChanged()) {
        Option1 ? ReadLogicDesign() : ReadLayoutDesign();
        emit changed();
        if (!cmdLoadEnabled)
            return;
    }
    // Whatever this load leaves in the set is no longer a design handed in by another window, nor
    // the set a save's status told of.
    m_designOwner = nullptr;
    lblStat.clear();
    if (!Option1 && !Option2) {
        Box(QStringLiteral("No application selected?"), QStringLiteral("No selection?"));
        return;
    }
    if (!DesignHasFile(Option1))
        return;
    prg.SetVisible(true);
    emit changed();
    // The loader's boxes are shown as they come and kept for the status line of a load that gave
    // no parts.
    DesignNotices notices(DesignNotices::Mode::PassOn);
    if (Option1) {
        run.blnProjectLayoutLoad = false;
        run.blnLogicParseProblem = false;
        loadDesign(QStringLiteral("Logic"), set, blnFromApp, strDesignFile, blnVariantFields, false, &prg);
        if (run.blnLogicParseProblem) {
            const QString failed = QStringLiteral("Failed to load data from Logic using ascii.");
            notices.Release(false);
            Box(failed);
            // The failed read left no parts: what was loaded before is gone, so Save goes too.
            if (set.parts.isEmpty())
                ShowLoadedCounts(notices.FirstLine().isEmpty() ? failed : notices.FirstLine());
            return;
        }
    } else {
        const ProjectLayoutLoad flag;
        loadDesign(QStringLiteral("Layout"), set, blnFromApp, strDesignFile, blnVariantFields, false, &prg);
    }
    notices.Release(false);
    ShowLoadedCounts(notices.FirstLine());
    m_partsUnsaved = !set.parts.isEmpty();
}

bool frmProject::DesignHasFile(bool logic)
{
    QString file;
    if (logic) {
        if (const std::shared_ptr<ILogicApplication> app = Pads().Logic())
            file = ActiveDocumentFullName(*app);
        else
            return true; // not running: the load says so
    } else {
        if (const std::shared_ptr<ILayoutApplication> app = Pads().Layout())
            file = ActiveDocumentFullName(*app);
        else
            return true;
    }
    // A version names its design's file; an untitled design has none, as every other command
    // that goes by the design's file refuses it.
    return RequireDesignFile(logic ? PadsDesignApp::Logic : PadsDesignApp::Layout, file, m_services.messageBox).ok;
}

void frmProject::ShowLoadedCounts(const QString& reason)
{
    const DesignSet& set = MgDesign();
    txbVariantCount = QString::number(set.VariantCount());
    if (set.parts.isEmpty()) {
        // "Parts" keeps the components of the design read: a refused load is no design of none.
        // Nothing is loaded, and the status line says why.
        txbPartCountL = QStringLiteral("0");
        txbVariantCountL.clear();
        cmdSaveToDBEnabled = false;
        lblStat = reason.isEmpty() ? QStringLiteral("No parts loaded.") : QStringLiteral("No parts loaded: ") + reason;
    } else {
        txbPartCount = QString::number(set.PartCount());
        txbPartCountL = txbPartCount;
        txbVariantCountL = txbVariantCount;
        cmdSaveToDBEnabled = true;
    }
    emit changed();
}

void frmProject::mnuLoadFromLogic_Click() { LoadFromMenu(true); }

void frmProject::mnuLoadFrLayout_Click() { LoadFromMenu(false); }

void frmProject::LoadFromMenu(bool logic)
{
    const QString source = logic ? QStringLiteral("Logic") : QStringLiteral("Layout");
    DesignSet& set = MgDesign();
    m_designOwner = nullptr;
    lblStat.clear();
    // Not running: the loader says so and how to go on, and the window stays as it was.
    const bool running = logic ? Pads().Logic() != nullptr : Pads().Layout() != nullptr;
    if (running && !DesignHasFile(logic)) {
        emit changed();
        return;
    }
    DesignNotices notices(DesignNotices::Mode::PassOn);
    const QString result = loadDesign(source, set, blnFromApp, strDesignFile, blnVariantFields, true, &prg);
    notices.Release(false);
    if (!running) {
        emit changed();
        return;
    }
    if (set.parts.isEmpty()) {
        QString reason = notices.FirstLine();
        // The quiet Logic load tells no empty design by itself.
        if (reason.isEmpty() && result == kLoadNoComponents) {
            reason = QStringLiteral("No components in current design?");
            Box(reason, logic ? QStringLiteral("Empty Logic file?") : QStringLiteral("Empty Layout file?"));
        }
        ShowLoadedCounts(reason);
        return;
    }
    // The window shows what it loaded: the design's application chosen, its boxes read and the
    // loaded counts, with Save, as Load Parts leaves them.
    fraAppVisible = true;
    Option1 = logic;
    Option2 = !logic;
    chkFastVisible = !logic;
    if (!logic)
        chkFast = RegSettingIsChecked();
    if (logic)
        ReadLogicDesign();
    else
        ReadLayoutDesign();
    ShowLoadedCounts();
    m_partsUnsaved = true;
}

void frmProject::Readmg()
{
    const DesignSet& set = MgDesign();
    txbPartCount = QString::number(set.PartCount());
    txbProjectName = set.header.ProjectName;
    txbProjectRev = set.header.Version;
    txbVariantCount = QString::number(set.VariantCount());
    // The window now shows the set's design, so it names that one and shows its file and counts.
    TxbFilename = set.header.DesignName;
    txbPartCountL = txbPartCount;
    txbVariantCountL = txbVariantCount;
    NameDesign(set.header.ImportApp, set.header.FullFileName);
    // The set is shown as it is: parts this window loaded and has not stored stay its unsaved
    // edits (anything else that fills the set asks this window first, MayReplaceSet).
    emit changed();
}

bool frmProject::MayReplaceSet(const QString& incoming)
{
    if (!AskBeforeReplacing(this, incoming))
        return false;
    // Stored or given up: the set is no longer this window's load.
    if (m_partsUnsaved) {
        DropLoadedParts();
        emit changed();
    }
    return true;
}

bool AskProjectWindowBeforeReplacingSet(const QString& incoming)
{
    auto* window = dynamic_cast<frmProject*>(Windows().Find(QStringLiteral("frmProject")));
    return !window || !window->IsLoaded() || window->MayReplaceSet(incoming);
}

bool frmProject::TakeDesignToSave(Form* caller, qint32 id, const ProjectHeaderRec& header,
                                  const QList<DesignPartRec>& parts, const QList<VariantRec>& variants, bool fromDB)
{
    // Parts this window loaded and has not stored are asked about before the design takes their
    // place; Cancel (or a save of them that did not land) hands nothing over.
    const QString name = !header.ProjectName.isEmpty() ? header.ProjectName : header.DesignName;
    if (!MayReplaceSet(QStringLiteral("the design \"%1\" handed over to be saved").arg(name)))
        return false;
    fraAppVisible = false;
    cmdLoadEnabled = false;
    Option1 = false;
    Option2 = false;
    lCID = id;
    lblStat.clear();
    DesignSet& set = MgDesign();
    set.variants = variants;
    set.parts = parts;
    set.header = header;
    NameDesign(header.ImportApp, header.FullFileName);
    TxbFilename = header.DesignName;
    txbProjectName = header.ProjectName;
    txbProjectRev = header.Version;
    txbPartCount = QString::number(parts.size());
    txbVariantCount = QString::number(variants.size());
    txbPartCountL = txbPartCount;
    txbVariantCountL = txbVariantCount;
    blnProjectFromDB = fromDB;
    cmdSaveToDBEnabled = true;
    frmCaller = caller;
    m_designOwner = caller;
    // The caller holds the design and asks about it itself.
    m_partsUnsaved = false;
    emit changed();
    return true;
}

void frmProject::ShowForNewProject()
{
    if (fraAppVisible)
        return;
    fraAppVisible = true;
    Option1 = false;
    Option2 = false;
    cmdLoadEnabled = false;
    TxbFilename.clear();
    txbProjectName.clear();
    txbProjectRev.clear();
    txbPartCount.clear();
    m_namedApp.clear();
    m_namedFile.clear();
    blnProjectFromDB = false;
    lCID = 0;
    DropLoadedParts();
    emit changed();
}

// ---- save ----

bool frmProject::ProjectExists(qint32& foundId, const QString& projectName, const QString& version)
{
    return korvane::ProjectExists(foundId, projectName, version);
}

void frmProject::cmdSaveToDB_Click() { SaveToDB(); }

bool frmProject::SaveToDB()
{
    lblStat = QStringLiteral("Saving project...");
    // The view redraws on this before the save runs.
    emit changed();
    const bool saved = SaveProject();
    if (saved) {
        m_partsUnsaved = false;
        const ProjectHeaderRec& stored = MgDesign().header;
        if (auto* owner = dynamic_cast<frmProjectSaveCallerApi*>(m_designOwner.data()))
            owner->DesignSaved(stored.ID, stored.ProjectName, stored.Version);
        RefreshProjectBrowser();
        lblStat = QStringLiteral("Project Saved");
    } else {
        // A save that stopped (a question answered No, a failure, a back end that went away) is
        // no save in progress.
        lblStat = QStringLiteral("Project not saved");
    }
    emit changed();
    return saved;
}

QString frmProject::UnsavedEdits() const
{
    const DesignSet& set = MgDesign();
    if (!m_partsUnsaved || set.parts.isEmpty() || IsFormValid(m_designOwner))
        return {};
    QString text = QStringLiteral("The project window holds %1 parts loaded from \"%2\" that are not stored as a "
                                  "project.")
                       .arg(set.PartCount())
                       .arg(set.header.FullFileName);
    if (!txbProjectName.isEmpty())
        text += QStringLiteral(" Save stores them as project \"%1\"%2.")
                    .arg(txbProjectName,
                         txbProjectRev.isEmpty() ? QString() : QStringLiteral(" version \"%1\"").arg(txbProjectRev));
    return text;
}

bool frmProject::SaveUnsavedEdits() { return SaveToDB(); }

bool frmProject::SaveProject()
{
    DesignSet& set = MgDesign();
    ProjectHeaderRec& header = set.header;
    // While a box of the save waits, nothing is being saved: the status says what is true then.
    // A box that ends the save comes under "Project not saved"; a question, under the words that
    // nothing is saved yet, and an OK to it puts "Saving project..." back.
    const auto endUnsaved = [this] {
        lblStat = QStringLiteral("Project not saved");
        emit changed();
    };
    const auto ask = [this](const QString& text, const QString& title) {
        lblStat = QStringLiteral("Waiting for your answer: nothing is saved yet");
        emit changed();
        const MsgAnswer answer = Box(text, title, MsgButtons::OKCancel);
        if (answer == MsgAnswer::OK) {
            lblStat = QStringLiteral("Saving project...");
            emit changed();
        }
        return answer;
    };
    // The name in the boxes was read from the design the window names: the set is stored under it
    // only when it is that design's.
    if (!SetBelongsToNamedDesign()) {
        const QString text =
            header.FullFileName.isEmpty()
                ? QStringLiteral("No parts are loaded for \"%1\". Please click 'Load Parts' and retry.").arg(m_namedFile)
                : QStringLiteral("The parts loaded come from \"%1\", not from \"%2\" named in this window. Please "
                                 "click 'Load Parts' and retry.")
                      .arg(header.FullFileName, m_namedFile);
        DropLoadedParts();
        endUnsaved();
        Box(text, QStringLiteral("Parts of another design?"));
        return false;
    }
    // A design read from an untitled PADS design has no file for the version to name.
    if (header.FullFileName.isEmpty() && !blnProjectFromDB) {
        endUnsaved();
        RequireDesignFile(header.ImportApp == QLatin1String("Layout") ? PadsDesignApp::Layout : PadsDesignApp::Logic,
                          QString(), m_services.messageBox);
        return false;
    }
    if (txbProjectName.isEmpty()) {
        endUnsaved();
        Box(QStringLiteral("Illegal project name. Please check and retry."));
        return false;
    }
    header.ProjectName = txbProjectName;

    if (txbProjectRev.isEmpty()) {
        if (ask(QStringLiteral("No project revision defined. Click Ok to use \"1\"."), QStringLiteral("No revision?"))
            != MsgAnswer::OK)
            return false;
        txbProjectRev = QStringLiteral("1");
        emit changed();
    }
    header.Version = txbProjectRev;

    // A path cut by the checks below still names the same design.
    const bool fileNamed = IsSameDesignFile(header.FullFileName, m_namedFile);
    for (const HeaderLengthCheck& check : HeaderLengthChecks()) {
        QString& value = header.*check.field;
        if (value.size() <= check.limit)
            continue;
        if (ask(LengthCheckQuestion(check), QString()) != MsgAnswer::OK)
            return false;
        value = KeepRight(value, check.keep);
    }
    if (fileNamed)
        m_namedFile = header.FullFileName;

    bool overwrite = false;
    bool exists = false;
    qint32 foundId = 0;
    if (ProjectExists(foundId, header.ProjectName, header.Version)) {
        if (ask(UpdateQuestion(QStringLiteral("Project exists. Click 'Ok' to update file, parts and variant data or "
                                              "'Cancel' for interrupt."),
                               foundId, set.variants),
                QStringLiteral("Exists?"))
            != MsgAnswer::OK)
            return false;
        overwrite = true;
        exists = true;
    }

    // Header, parts and variants land together or not at all; the store shows its own boxes
    // only after its transaction has ended, and asks nothing.
    qint32 id = 0;
    DbError err;
    // The store's own boxes are shown as they come; kept, they tell whether a failure was told.
    DesignNotices told(DesignNotices::Mode::PassOn);
    VersionSave saved =
        SaveDesignVersion(header, set.parts, set.variants, overwrite, id, &err, blnProjectFromDB, foundId);
    if (saved == VersionSave::Exists) {
        exists = true;
        if (!blnProjectFromDB) {
            told.Release(false);
            if (ask(UpdateQuestion(QStringLiteral("Project exists, click \"Ok\" to update or Cancel to modify and retry."),
                                   id, set.variants),
                    QStringLiteral("Project exists..."))
                != MsgAnswer::OK)
                return false;
            overwrite = true;
            id = 0;
            DesignNotices toldAgain(DesignNotices::Mode::PassOn);
            err = DbError();
            saved = SaveDesignVersion(header, set.parts, set.variants, overwrite, id, &err, false, 0);
            toldAgain.Release(false);
            if (saved != VersionSave::Saved)
                return SaveFailed(exists, err, !toldAgain.Reason().isEmpty());
        }
    }
    told.Release(false);
    if (saved != VersionSave::Saved)
        return SaveFailed(exists, err, !told.Reason().isEmpty());
    header.ID = id;
    return true;
}

bool frmProject::SaveFailed(bool exists, const DbError& err, bool storeTold)
{
    // A wait for another user's write that the user cancelled ends the save: nothing is stored
    // and nothing more is asked or said.
    if (err.cancelled)
        return false;
    // The store said whole what was refused and that nothing was stored (a design refused for its
    // code page): that box is the one.
    if (storeTold && err.whole)
        return false;
    // The box comes while the save ends: the status no longer says that it is saving.
    lblStat = QStringLiteral("Project not saved");
    emit changed();
    // A refusal in words of its own (a login that only browses, text in another code page) says
    // what was refused and that nothing was stored: it is the one box.
    if (err.whole && !err.alreadySaid) {
        Box(err.description, QStringLiteral("Problem..."));
        return false;
    }
    QString text = QStringLiteral("Save as Project failed. Please check and retry.") + QStringLiteral("\r\n") +
                   QStringLiteral("Report: ") + TrueFalse(exists) + QStringLiteral(", ") + TrueFalse(blnProjectFromDB);
    // The parts and variants are written without a box of the store's own: the back end's words
    // are the only trace of why.
    if (err.IsSet() && !err.alreadySaid && !storeTold)
        text += QStringLiteral("\r\n") +
                BoxTextOf(err, QStringLiteral("Error ") + QString::number(err.number) + QLatin1Char(' ') +
                                   err.description + QStringLiteral(" in function 'SaveDesignPartsAndVariants'."));
    Box(text, QStringLiteral("Problem..."));
    return false;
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
    if (!AskBeforeClosing(this))
        return;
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
