/*
 * Turns the program's arguments into a back end, a command text and a debug flag, and opens the
 * window that a command text asks for. The words are compared whole and case-sensitively, so a
 * debug suffix has to be cut off before the text is dispatched. Dispatching tries the "BOM" prefix
 * first, then the fixed window words, then the document window's table, and last a length test for
 * longer messages. A window word hides the main window only once its target is known to be
 * available.
 */
#include "shell/CommandLineModes.h"

#include "aton/workflows/AtonDocOpen.h"
#include "browser/PartBrowserOpen.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "reports/ReportWindowsOpen.h"
#include "shell/TargetWindows.h"
#include "variants/model/VariantManagerOpen.h"

namespace korvane {

namespace {

const QString kDebugSuffix = QStringLiteral("True");

// The document window's words. Shown: the command text and the application are set before the
// window shows, because showing it runs its own activation, which acts on them.
enum class App { Logic, Layout };
enum class Then { Nothing, RegisterDoc, OpenMainDocWindow, OpenItemMainwindow, OpenDoc, ComponentInfo };
// `handsText` decides whether the window receives the command text, `then` which call follows.
// Each row that is not shown here names such a call; a new unshown row with Then::Nothing would
// hide the main window and open nothing.
struct DocWord {
    const char* word;
    bool shown;
    bool handsText;
    App app;
    Then then;
};
const DocWord kDocWords[] = {
    {"LogicDoc", true, true, App::Logic, Then::Nothing},
    {"RegLogicDoc", true, true, App::Logic, Then::RegisterDoc},
    {"RelLogicDoc", true, true, App::Logic, Then::Nothing},
    {"OpenMainLogic", false, false, App::Logic, Then::OpenMainDocWindow},
    {"OpenLayoutDoc", false, false, App::Layout, Then::OpenDoc},
    {"OpenMainLayout", false, false, App::Layout, Then::OpenMainDocWindow},
    {"OpenMainItemLogic", false, false, App::Logic, Then::OpenItemMainwindow},
    {"ComponentMainInformationLo", false, false, App::Logic, Then::ComponentInfo},
    {"OpenMainItemLayout", false, false, App::Layout, Then::OpenItemMainwindow},
    {"RegLayoutDoc", true, true, App::Layout, Then::Nothing},
    // Loaded without being shown or told the word, it would leave the run with no visible
    // window: it opens like "RegLayoutDoc", for the document window acts on it.
    {"RelLayoutDoc", true, true, App::Layout, Then::Nothing},
};

void RunDocWord(const DocWord& entry, const QString& commandText, Form& doc)
{
    // A form without this interface is still shown when the row says so, but gets no text,
    // application or follow-up call.
    auto* api = dynamic_cast<frmAtonDocApi*>(&doc);
    if (api) {
        if (entry.handsText)
            api->sKomentorivi = commandText;
        if (entry.app == App::Logic) {
            api->optLogic_Click();
            api->intApp = 1;
        } else {
            api->optLayout_Click();
            api->intApp = 2;
        }
    }
    if (entry.shown)
        doc.Show();
    if (!api)
        return;
    // Runs after Show, so for "RegLogicDoc" the window's activation has already been started when
    // RegisterDoc is called.
    switch (entry.then) {
    case Then::Nothing: break;
    case Then::RegisterDoc: api->RegisterDoc(); break;
    case Then::OpenMainDocWindow: api->OpenMainDocWindow(); break;
    case Then::OpenItemMainwindow: api->OpenItemMainwindow(); break;
    case Then::OpenDoc: api->cmdOpenDoc_Click(); break;
    case Then::ComponentInfo: api->cmdOpenComponentMainInformation_Click(); break;
    }
}

} // namespace

QString CommandLineFromArguments(const QStringList& arguments) { return arguments.mid(1).join(u' '); }

// Only the first argument after the program name can name a back end. For example, "parts.mdb"
// followed by "PartBrowser" gives backEnd "parts.mdb" and commandLine "PartBrowser"; in the
// reverse order both stay in commandLine.
CommandLineArguments SplitCommandLineArguments(const QStringList& arguments)
{
    CommandLineArguments out;
    QStringList rest = arguments.mid(1);
    if (!rest.isEmpty()) {
        const QString first = rest.first().trimmed();
        if (IsServerAddress(first)) {
            ServerAddress address;
            QString why;
            if (ParseServerAddress(first, address, &why))
                out.backEnd = address.Text();
            else
                out.refusal = QStringLiteral("The back end on the command line cannot be used: ") + why;
            // Removed even when refused, so a bad address is reported through `refusal` and never
            // becomes part of the command text.
            rest.removeFirst();
        } else if (first.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)) {
            out.backEnd = first;
            rest.removeFirst();
        }
    }
    out.commandLine = rest.join(u' ');
    return out;
}

CommandText SplitDebugSuffix(const QString& commandLine)
{
    CommandText command{commandLine, false};
    if (commandLine.endsWith(kDebugSuffix)) {
        command.debug = true;
        // One character more than the suffix goes, for the space before it: "PartBrowser True" has
        // 16 characters, loses 5 and leaves "PartBrowser". The minimum covers "True" standing
        // alone, where only 4 can be cut and the text becomes empty.
        command.text.chop(qMin<qsizetype>(kDebugSuffix.size() + 1, command.text.size()));
    }
    return command;
}

void DispatchCommandLine(const QString& commandText, Form& main, MainWindowApi& mainApi, IAtonServices* aton)
{
    RunState& run = CurrentRun();
    const QString& word = commandText;
    // A prefix test, unlike the words below: any text starting with "BOM" ends here, whatever its
    // length and even when `aton` is null.
    if (word.startsWith(QStringLiteral("BOM"))) {
        if (aton)
            aton->ShowProjectItemCodes(word);
        return;
    }

    // Availability is tested before anything changes, so a missing target leaves the main window
    // visible and blnFrCmdline untouched. Callers must accept null.
    const auto hideFor = [&main, &mainApi](const QString& name, bool fromCmdline) -> Form* {
        if (!TargetAvailable(name))
            return nullptr;
        if (fromCmdline)
            mainApi.blnFrCmdline = true;
        main.Hide();
        return TargetWindow(name);
    };

    if (word == QLatin1String("ReportsLogic") || word == QLatin1String("ReportsLayout")) {
        if (Form* writer = hideFor(QStringLiteral("frmReportWriter"), true)) {
            if (auto* api = dynamic_cast<frmReportWriterApi*>(writer)) {
                if (word == QLatin1String("ReportsLogic"))
                    api->optLogic_Click();
                else
                    api->optLayout_Click();
            }
            writer->Show();
            // Set only when a window was really opened; otherwise the run goes on with the main
            // window.
            run.blnEndWhenDone = true;
        }
        return;
    }
    if (word == QLatin1String("PartBrowser")) {
        if (Form* browser = hideFor(QStringLiteral("frmPartFinder"), true)) {
            if (auto* api = dynamic_cast<frmPartFinderApi*>(browser))
                api->blnSortAsc = true;
            browser->Show();
            run.blnEndWhenDone = true;
        }
        return;
    }
    if (word == QLatin1String("VariantsLogic") || word == QLatin1String("VariantsLayout")) {
        if (Form* manager = hideFor(QStringLiteral("frmVariantManager"), true)) {
            manager->Show();
            if (auto* api = dynamic_cast<frmVariantManagerApi*>(manager))
                api->CallLoadData(word == QLatin1String("VariantsLogic") ? QStringLiteral("Logic")
                                                                         : QStringLiteral("Layout"));
            manager->SetFocus();
        }
        return;
    }
    if (word == QLatin1String("Verify") || word == QLatin1String("NewPart")) {
        const QString name = word == QLatin1String("Verify") ? QStringLiteral("frmDesignVerifyNew")
                                                              : QStringLiteral("frmAddNewPartviaAton");
        if (Form* window = hideFor(name, true)) {
            window->Show();
            run.blnEndWhenDone = true;
        }
        return;
    }

    for (const DocWord& entry : kDocWords) {
        if (word != QLatin1String(entry.word))
            continue;
        // Passes false, so the document words leave blnFrCmdline as it was, unlike the window
        // words above.
        Form* doc = hideFor(QStringLiteral("frmAtonDoc"), false);
        if (!doc)
            return;
        RunDocWord(entry, commandText, *doc);
        run.blnEndWhenDone = true;
        return;
    }

    // Anything else longer than 30 characters is an Aton command message for the open design.
    if (word.size() > 30) {
        // The main window is not hidden here. A text of exactly 30 characters is ignored, as is a
        // shorter unknown word; a null target makes the cast null, and nothing happens.
        if (auto* api = dynamic_cast<frmAtonDocApi*>(TargetWindow(QStringLiteral("frmAtonDoc"))))
            api->UpdateAtonFields(commandText, false);
    }
}

} // namespace korvane
