/*
 * Exercises the window registry and the free functions that work on the installed one. A fixture
 * installs a fresh registry, its windows append their unloads to a shared journal, and the tests
 * compare that journal or the list of forms with the expected order. Unloading takes a window off
 * the list at once, while deletion and activation wait for Qt's event processing, so tests that
 * depend on either run it by hand. The two default-property tests use no registry and turn
 * variants into text or 32-bit numbers. A replaced main window, opener or default locale is put
 * back before its test ends.
 */
#include "common/WindowRegistry.h"

#include "common/MainWindowApi.h"
#include "common/WindowOpeners.h"
#include "support/CountingWindow.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>


namespace korvane {
namespace {

// A window that notes its unload in a shared journal.
class JournalForm : public Form {
public:
    JournalForm(const QString& name, QStringList& journal) : Form(name), m_journal(journal) {}
    // Notes the unload at the moment the registry performs it, so the journal gives the order
    // among several windows and steps.
    void Form_Unload() override { m_journal.append(QStringLiteral("unload ") + Name()); }

private:
    // Held by reference: the list must outlive each form that may still be unloaded.
    QStringList& m_journal;
};

// Each test has a registry of its own, installed for its lifetime.
class WindowProtocol : public ::testing::Test {
protected:
    WindowProtocol() { m_previous = SetWindowRegistry(&registry); }
    // The destructor body runs before the members are destroyed, so the global pointer has left
    // this registry before it dies.
    ~WindowProtocol() override { SetWindowRegistry(m_previous); }

    // Loads before setting visibility, so a form made with visible = false is registered but
    // hidden. The pointer stays usable after an unload until the deferred deletion is processed.
    JournalForm* LoadForm(const QString& name, bool visible = true)
    {
        auto* form = new JournalForm(name, journal);
        registry.Load(form);
        form->SetVisible(visible);
        return form;
    }

    WindowRegistry registry;
    QStringList journal;

private:
    WindowRegistry* m_previous = nullptr;
};

// isFormLoaded answers for visibility, not for mere presence in the registry. It is false for a
// name in other letter case, for a name never loaded and for a loaded window that is hidden.
TEST_F(WindowProtocol, IsFormLoadedGivesTheVisibleStateOfTheExactName)
{
    Form* main = LoadForm(QStringLiteral("Main"));
    LoadForm(QStringLiteral("frmPartFinder"));
    EXPECT_TRUE(isFormLoaded(QStringLiteral("frmPartFinder")));
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmpartfinder")));
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmProject")));

    // The main window opened another and hid itself.
    main->Hide();
    EXPECT_FALSE(isFormLoaded(QStringLiteral("Main")));
    main->Show();
    EXPECT_TRUE(isFormLoaded(QStringLiteral("Main")));
}

// Two windows may share a name. The search stops at the first one loaded, so its hidden state
// decides the answer although the second is visible.
TEST_F(WindowProtocol, TheFirstLoadedWindowOfTheNameCounts)
{
    LoadForm(QStringLiteral("frmProject"), false);
    LoadForm(QStringLiteral("frmProject"), true);
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmProject")));
}

TEST_F(WindowProtocol, ACallerIsValidUntilItIsUnloaded)
{
    Form* main = LoadForm(QStringLiteral("Main"));
    Form* settings = LoadForm(QStringLiteral("frmGeneralSettings"));
    Form* paths = LoadForm(QStringLiteral("frmLibSettings"));
    EXPECT_FALSE(IsFormValid(paths->frmCaller)); // never set
    paths->frmCaller = settings;
    EXPECT_TRUE(IsFormValid(paths->frmCaller));
    EXPECT_TRUE(IsFormRefValid(paths->frmCaller));

    // Unloading drops the form from the registry at once but leaves the object alive until its
    // deferred deletion runs. Validity must therefore come from the registry: a test for null
    // alone would still accept this caller.
    registry.Unload(settings);
    EXPECT_FALSE(IsFormValid(paths->frmCaller));
    EXPECT_FALSE(IsFormRefValid(paths->frmCaller));
    EXPECT_EQ(registry.Forms(), (QList<Form*>{main, paths}));
    // The run goes on because Main is still loaded and the list is not empty.
    EXPECT_FALSE(registry.RunEnded());

    // Once deleted, the reference is empty as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(paths->frmCaller.isNull());
}

// Three phases in a fixed order: release steps as they were added, then each window's unload in
// load order, then the end-of-run steps. Main is hidden here and is unloaded all the same.
TEST_F(WindowProtocol, UnloadAllFormsReleasesThenUnloadsInLoadOrderAndEndsTheRun)
{
    LoadForm(QStringLiteral("Main"), false);
    LoadForm(QStringLiteral("frmPartFinder"));
    LoadForm(QStringLiteral("frmVariantManager"));
    registry.AddReleaseStep([this] { journal.append(QStringLiteral("release adoRs")); });
    registry.AddReleaseStep([this] { journal.append(QStringLiteral("release daoDB")); });
    // The number returned by AddReleaseStep is the handle for taking the step out again; the
    // journal below must not contain "dropped".
    const int dropped = registry.AddReleaseStep([this] { journal.append(QStringLiteral("dropped")); });
    registry.RemoveReleaseStep(dropped);
    registry.AddEndRunStep([this] { journal.append(QStringLiteral("close back end")); });

    UnloadAllForms();
    EXPECT_EQ(journal, (QStringList{"release adoRs", "release daoDB", "unload Main", "unload frmPartFinder",
                                    "unload frmVariantManager", "close back end"}));
    EXPECT_TRUE(registry.Forms().isEmpty());
    EXPECT_TRUE(registry.RunEnded());
}

// Unloading Main ends the run although frmProject is still loaded, so "end" comes before that
// window's own unload. Emptying the registry afterwards meets the other end condition, yet the
// steps must not run a second time.
TEST_F(WindowProtocol, UnloadingMainEndsTheRunOnce)
{
    Form* main = LoadForm(QStringLiteral("Main"));
    LoadForm(QStringLiteral("frmProject"));
    registry.AddEndRunStep([this] { journal.append(QStringLiteral("end")); });
    registry.Unload(main);
    EXPECT_TRUE(registry.RunEnded());
    registry.Unload(registry.Forms().first());
    EXPECT_EQ(journal, (QStringList{"unload Main", "end", "unload frmProject"}));
}

// With no window left the run ends, whatever the name of the last one.
TEST_F(WindowProtocol, UnloadingTheLastWindowEndsTheRun)
{
    Form* only = LoadForm(QStringLiteral("frmReportWriter"));
    registry.Unload(only);
    EXPECT_TRUE(registry.RunEnded());
}

// A window whose unload unloads every window, as a close path of a command-line run does.
class ClosingForm : public Form {
public:
    using Form::Form;
    void Form_Unload() override { UnloadAllForms(); }
};

// Unloading the middle window re-enters the registry from its Form_Unload. The nested call must
// skip the window already being unloaded, or the two would call each other without end, and the
// outer call must cope with a list emptied meanwhile. The closing form writes no entry, so the
// journal holds the other two.
TEST_F(WindowProtocol, UnloadAllFormsFromAWindowItUnloads)
{
    LoadForm(QStringLiteral("Main"));
    auto* closing = new ClosingForm(QStringLiteral("frmPartFinder"));
    registry.Load(closing);
    LoadForm(QStringLiteral("frmProject"));
    registry.Unload(closing);
    EXPECT_TRUE(registry.Forms().isEmpty());
    EXPECT_TRUE(registry.RunEnded());
    EXPECT_EQ(journal, (QStringList{"unload Main", "unload frmProject"}));
}

// The result is zero for setting and for clearing, so the state has to be read from Topmost().
TEST_F(WindowProtocol, SetWindowTopmostSetsTheFlagAndReturnsZero)
{
    Form* pick = LoadForm(QStringLiteral("frmPickList"));
    EXPECT_EQ(SetWindowTopmost(pick, true, 0, 0), 0);
    EXPECT_TRUE(pick->Topmost());
    EXPECT_EQ(SetWindowTopmost(pick, false, 0, 0), 0);
    EXPECT_FALSE(pick->Topmost());
}

// The conversion differs from QVariant::toString, which would give "true" for the boolean and "a"
// for the list of one string. Empty and null variants give empty text.
TEST(DefaultProperty, GetDefaultPropText)
{
    const struct {
        QVariant value;
        QString text;
    } cases[] = {
        {QVariant(), QString()},
        {QVariant::fromValue(nullptr), QString()},
        {QVariant(QStringLiteral("R1")), QStringLiteral("R1")},
        {QVariant(42), QStringLiteral("42")},
        {QVariant(true), QStringLiteral("True")},
        {QVariant(QStringList{"a"}), QString()}, // no text form
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDefaultPropText(c.value), c.text) << c.value.typeName();
}

// Numbers round half to even, so 2.5 gives 2 and 3.5 gives 4, and true counts as -1. Text may have
// spaces around it but no trailing letters. 3000000000 is above 2147483647, the largest qint32,
// and is refused both as text and as a number.
TEST(DefaultProperty, TryGetDefaultPropLong)
{
    const struct {
        QVariant value;
        bool ok;
        qint32 result;
    } cases[] = {
        {QVariant(QStringLiteral("42")), true, 42},
        {QVariant(QStringLiteral(" -7 ")), true, -7},
        {QVariant(QStringLiteral("42a")), false, 0},
        {QVariant(QStringLiteral("")), false, 0},
        {QVariant(), false, 0},
        {QVariant::fromValue(nullptr), false, 0},
        {QVariant(QStringLiteral("3000000000")), false, 0},
        {QVariant(qint64(3000000000LL)), false, 0},
        {QVariant(2.5), true, 2},
        {QVariant(3.5), true, 4},
        {QVariant(true), true, -1},
        {QVariant(17), true, 17},
    };
    for (const auto& c : cases) {
        // 99 is none of the expected results, so finding it afterwards proves that a failed
        // conversion leaves the caller's variable alone.
        qint32 value = 99;
        EXPECT_EQ(TryGetDefaultPropLong(c.value, value), c.ok) << c.value.toString().toStdString();
        EXPECT_EQ(value, c.ok ? c.result : 99) << c.value.toString().toStdString();
    }

    // Text is read in the user's notation, never in another one behind the user's back.
    const QLocale saved;
    // The default locale is shared by the whole process, hence the restore after the loop. In
    // German notation the comma is the decimal sign and the dot groups thousands: "3,5" is 3.5 and
    // rounds to 4, "1.234" is 1234, and "2.5" is refused because one digit is no group.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* text;
        bool ok;
        qint32 result;
    } german[] = {
        {"3,5", true, 4},
        {"2.5", false, 0},
        {"1.234", true, 1234},
    };
    for (const auto& c : german) {
        qint32 value = 99;
        EXPECT_EQ(TryGetDefaultPropLong(QVariant(QString::fromLatin1(c.text)), value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.result : 99) << c.text;
    }
    QLocale::setDefault(saved);
}

// The shell's main window, as other windows reach it.
class FakeMain : public MainWindowApi {
public:
    QStringList calls;
    void cmdExit_Click() override { calls.append(QStringLiteral("exit")); }
    void UpdDBstatus(const QString& sCaller) override { calls.append(QStringLiteral("db ") + sCaller); }
    void UpdPADSstatus() override { calls.append(QStringLiteral("pads")); }
    void UpdateFilelist() override { calls.append(QStringLiteral("filelist")); }
    // Unloads first, while the reference still leads to the window, then empties it. Without the
    // clear it would stay set until the deferred deletion runs.
    void Unref(QPointer<Form>& frm) override
    {
        Windows().Unload(frm);
        frm.clear();
    }
};

// Calls go through the installed interface and are checked on the concrete object. Unref leaves no
// entry in calls, so the one database update is the whole list.
TEST_F(WindowProtocol, MainWindowIsReachedThroughItsInterface)
{
    FakeMain main;
    MainWindowApi* previous = SetMainWindow(&main);
    LoadForm(QStringLiteral("Main"));
    QPointer<Form> update = LoadForm(QStringLiteral("frmUpdateLib"));
    MainWindow()->blnSkip = true;
    MainWindow()->UpdDBstatus(QStringLiteral("select"));
    MainWindow()->Unref(update);
    EXPECT_TRUE(update.isNull());
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmUpdateLib")));
    EXPECT_TRUE(main.blnSkip);
    EXPECT_EQ(main.calls, QStringList{QStringLiteral("db select")});
    // The fake is a local object, so the global pointer must leave it before the test returns.
    SetMainWindow(previous);
}

} // namespace

// Show merely requests an activation; the count moves when events are processed, and the window
// must be visible by then.
TEST_F(WindowProtocol, ShowingAWindowActivatesItOnceControlReturnsToTheEventLoop)
{
    auto* window = new test::CountingWindow(QStringLiteral("frmProbe"));
    registry.Load(window);
    window->Show();
    window->Show(); // already visible: no second activation
    EXPECT_EQ(window->activations, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->activations, 1);
    EXPECT_TRUE(window->visibleWhenActivated);

    // Hidden and shown again before the loop runs: one activation; hidden again: none.
    window->Hide();
    window->Show();
    window->Hide();
    window->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->activations, 2);
    // The request made by Show is void once the window is hidden again, so the total stays at 2.
    window->Hide();
    window->Show();
    window->Hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->activations, 2);
}

TEST_F(WindowProtocol, AWindowOpenedByNameActivatesLikeAnyOther)
{
    test::CountingWindow* made = nullptr;
    // The opener keeps a reference to the local made, so the previous opener has to be back in
    // place before the test returns.
    const WindowOpener previous = SetWindowOpener(QStringLiteral("frmProbe"), [&made] {
        made = new test::CountingWindow(QStringLiteral("frmProbe"));
        return made;
    });
    Form* window = LoadWindow(QStringLiteral("frmProbe"));
    ASSERT_EQ(window, made);
    window->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(made->activations, 1);

    // A window unloaded before the loop runs is not activated.
    window->Hide();
    window->Show();
    // Unloading hands the window over for deletion, so neither window nor made may be used from
    // here on.
    registry.Unload(window);
    QCoreApplication::processEvents();
    SetWindowOpener(QStringLiteral("frmProbe"), previous);
}

} // namespace korvane
