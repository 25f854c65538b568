/*
 * Stands in for the real windows and the Aton services while a test drives the shell code.
 * FakeWindows registers an opener per name; loading a name runs that opener, which builds a
 * FakeTarget and remembers it for the test. FakeTarget and FakeAtonServices append to a
 * QStringList held by reference, so the order of calls across different windows can be compared as
 * plain text. That list must outlive them, and the openers work only while their FakeWindows
 * exists.
 */
#pragma once
// Fake windows of the later subsystems that the main window opens by name, and fakes of the Aton
// services. Everything they see goes to one shared log, in order: "<window> shown",
// "<window> hidden", "<window> focus" and each call, every entry followed by the members that were
// set at that moment ("caller" when frmCaller is set), so a test sees whether members came first.

#include "aton/workflows/AtonDocOpen.h"
#include "browser/PartBrowserOpen.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "conversions/RemapOpen.h"
#include "library/manage/LibLoadOpen.h"
#include "projects/ProjectWindowsOpen.h"
#include "reports/ReportWindowsOpen.h"
#include "variants/model/VariantManagerOpen.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace korvane::test {

// Takes on all the window interfaces at once, so a single type can serve under any name. It
// therefore also accepts calls that don't belong to the window it is named after; the name at the
// start of the log entry shows which window received them.
class FakeTarget : public Form,
                   public frmPartFinderApi,
                   public frmReportWriterApi,
                   public frmVariantManagerApi,
                   public frmAtonDocApi,
                   public frmLibLoadApi,
                   public frmProjectBrowserApi,
                   public frmRemapApi {
public:
    FakeTarget(const QString& name, QStringList& log) : Form(name), m_log(log)
    {
        // The signal doesn't say what changed, so the handler compares visibility with the last
        // state it saw and logs only a flip. The first show goes from false to true and logs
        // "shown"; another signal while the window is still visible logs nothing.
        connect(this, &Form::changed, this, [this] {
            if (Visible() != m_wasVisible) {
                m_wasVisible = Visible();
                Note(Visible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
            }
        });
        connect(this, &Form::focusRequested, this, [this] { Note(QStringLiteral("focus")); });
    }

    // Runs inside updX, as the library load window would set the run's flags there.
    std::function<void()> onUpdX;

    void optLogic_Click() override { Note(QStringLiteral("optLogic")); }
    void optLayout_Click() override { Note(QStringLiteral("optLayout")); }
    void CallLoadData(const QString& strApp) override { Note(QStringLiteral("CallLoadData(") + strApp + u')'); }
    void RegisterDoc() override { Note(QStringLiteral("RegisterDoc")); }
    void OpenMainDocWindow() override { Note(QStringLiteral("OpenMainDocWindow")); }
    void OpenItemMainwindow() override { Note(QStringLiteral("OpenItemMainwindow")); }
    void cmdOpenDoc_Click() override { Note(QStringLiteral("cmdOpenDoc_Click")); }
    void cmdOpenComponentMainInformation_Click() override { Note(QStringLiteral("cmdOpenComponentMainInformation_Click")); }
    void UpdateAtonFields(const QString& strCmd, bool blnTest) override
    {
        Note(QStringLiteral("UpdateAtonFields(") + strCmd + (blnTest ? QStringLiteral(",True)") : QStringLiteral(",False)")));
    }
    void updX(bool blnDec, bool blnLogic, bool bDisp) override
    {
        const auto b = [](bool v) { return v ? QStringLiteral("T") : QStringLiteral("F"); };
        Note(QStringLiteral("updX(") + b(blnDec) + u',' + b(blnLogic) + u',' + b(bDisp) + u')');
        if (onUpdX)
            onUpdX();
    }
    void UpdateChangedLibs() override { Note(QStringLiteral("UpdateChangedLibs")); }
    void Refreshlist() override { Note(QStringLiteral("Refreshlist")); }

private:
    // Builds the suffix in a fixed order from the members that are set, so a test can compare
    // whole entries. With a caller and intApp 2 it gives " caller app=2"; with nothing set it
    // gives an empty string, so the entry has no trailing blank. An intApp of 0 reads as not set.
    QString Members() const
    {
        QStringList set;
        if (frmCaller)
            set << QStringLiteral("caller");
        if (blnSortAsc)
            set << QStringLiteral("sortAsc");
        if (blnNoEnd)
            set << QStringLiteral("noEnd");
        if (bLoaddata)
            set << QStringLiteral("loaddata");
        if (intApp != 0)
            set << QStringLiteral("app=%1").arg(intApp);
        if (!sKomentorivi.isEmpty())
            set << QStringLiteral("cmd=") + sKomentorivi;
        return set.isEmpty() ? QString() : u' ' + set.join(u' ');
    }
    void Note(const QString& what) { m_log.append(Name() + u' ' + what + Members()); }

    QStringList& m_log;
    bool m_wasVisible = false;
};

// Registers a fake opener for each window name; a window is made at its first load.
class FakeWindows {
public:
    static QStringList AllNames()
    {
        return {QStringLiteral("frmReportWriter"),      QStringLiteral("frmReportBuilder"),
                QStringLiteral("frmPartFinder"),        QStringLiteral("frmVariantManager"),
                QStringLiteral("frmDesignVerifyNew"),   QStringLiteral("frmDesignVerifyAttrs"),
                QStringLiteral("frmDesignVerifyLocalAttrs"), QStringLiteral("frmVerifyUpdateSelAttrs"),
                QStringLiteral("frmAddNewPartviaAton"), QStringLiteral("frmAtonDoc"),
                QStringLiteral("frmAtonFileList"),      QStringLiteral("frmAtonSetup"),
                QStringLiteral("frmLibLoad"),           QStringLiteral("frmDupCheck"),
                QStringLiteral("frmUpdateLib"),         QStringLiteral("frmGeneralSettings"),
                QStringLiteral("frmPartBrowserSettings"), QStringLiteral("frmVariantSettings"),
                QStringLiteral("frmUsers"),             QStringLiteral("frmLogin"),
                QStringLiteral("frmLinkedData"),        QStringLiteral("frmDecalFinder"),
                QStringLiteral("frmFindByAnyAttribute"), QStringLiteral("frmProjectBrowser"),
                QStringLiteral("frmBatchLoad"),         QStringLiteral("frmPADSFields"),
                QStringLiteral("frmProjectPartsCheck"), QStringLiteral("frmRemap"),
                QStringLiteral("frmLibraryExcelConversion"), QStringLiteral("frmDxSettings")};
    }

    explicit FakeWindows(QStringList& log, const QStringList& names = AllNames()) : m_log(log), m_names(names)
    {
        // Each lambda copies its name but keeps a pointer to this object, whose log and map it
        // uses at every load.
        for (const QString& name : m_names)
            SetWindowOpener(name, [this, name] {
                auto* window = new FakeTarget(name, m_log);
                // A second load under the same name replaces the entry, so Made gives the newest
                // window.
                m_made.insert(name, window);
                return static_cast<Form*>(window);
            });
    }
    // The openers hold a pointer to this object, so they are replaced by empty ones before it
    // goes. Windows already made are not deleted here, and an opener registered earlier for the
    // same name is not put back.
    ~FakeWindows()
    {
        for (const QString& name : m_names)
            SetWindowOpener(name, {});
    }

    // The window made under that name, or nullptr when none was made.
    FakeTarget* Made(const QString& name) const { return m_made.value(name).data(); }
    // Loads it now (as an earlier opening would have).
    FakeTarget* Load(const QString& name) { return static_cast<FakeTarget*>(LoadWindow(name)); }

private:
    QStringList& m_log;
    QStringList m_names;
    // Watches the windows without owning them: a QPointer turns null when its window is destroyed,
    // so Made gives nullptr then too.
    QHash<QString, QPointer<FakeTarget>> m_made;
};

class FakeAtonServices : public IAtonServices {
public:
    explicit FakeAtonServices(QStringList& log) : m_log(log) {}

    bool dateOK = true;
    QString reason;
    bool throwOnCheck = false;

    bool CheckAtonLibFileDate(QString& why) override
    {
        // Logged before the throw, so a failed check still leaves its entry. On a throw the
        // caller's text stays untouched; otherwise it is overwritten with `reason`, even when the
        // date is accepted.
        m_log.append(QStringLiteral("CheckAtonLibFileDate"));
        if (throwOnCheck)
            throw std::runtime_error("broker gone");
        why = reason;
        return dateOK;
    }
    void ShowProjectItemCodes(const QString& commandText) override
    {
        m_log.append(QStringLiteral("ShowProjectItemCodes(") + commandText + u')');
    }

private:
    QStringList& m_log;
};

} // namespace korvane::test
