/*
 * Turns one padssim command line into calls on the session and on the simulated documents, and its
 * outcome into an exit code of 0 or 1. RunPadssim picks the command from the first word, answers
 * the ones with a syntax of their own itself, and for the rest reads the application from the
 * second word and passes what follows to a helper. The helpers check their words first and act
 * only when the whole line makes sense. Failures go through Fail or Done, which write the message
 * to the error stream. No state is kept here: documents and boards are built for the command from
 * the path of the session file.
 */
#include "pads/sim/PadsSimCommand.h"

#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimLibCommand.h"
#include "pads/sim/SimLayoutDocument.h"
#include "pads/sim/SimLogicDocument.h"

#include <QSet>
#include <QTextStream>

#include <optional>

namespace korvane {

namespace {

// RunPadssim prints kPadssimLibUsage straight after this text, so the last line must keep its line
// break and the lib lines must keep the same indent.
const char* const kUsage =
    "usage: padssim start logic|layout [--version V] [--program-folder F] [--ini-folder F] [--file-folder F]"
    " [--demo] [design]\n"
    "       padssim quit logic|layout\n"
    "       padssim open logic|layout [--save|--discard] [file]\n"
    "       padssim close logic|layout [--save|--discard]\n"
    "       padssim save logic [file]\n"
    "       padssim select logic|layout [refdes...]\n"
    "       padssim window add \"<title>\"\n"
    "       padssim window clear\n"
    "       padssim status\n"
    "       padssim busy layout on|off\n"
    "       padssim save layout\n";

// The whole word must match, in any case; anything else gives nullopt, which compares unequal to
// both applications, so callers may compare the result without testing it first.
std::optional<PadsApp> AppArg(const QString& word)
{
    if (word.compare(QLatin1String("logic"), Qt::CaseInsensitive) == 0)
        return PadsApp::Logic;
    if (word.compare(QLatin1String("layout"), Qt::CaseInsensitive) == 0)
        return PadsApp::Layout;
    return std::nullopt;
}

// Returns the exit code so that a caller can report and leave in one statement.
int Fail(QTextStream& err, const QString& message)
{
    err << "padssim: " << message << '\n';
    err.flush();
    return 1;
}

// A failed status without a description still has to tell something, so its number is shown:
// number 53 alone prints "padssim: error 53".
int Done(QTextStream& err, const PadsStatus& status)
{
    if (status)
        return 0;
    return Fail(err, status.description.isEmpty() ? QStringLiteral("error %1").arg(status.number) : status.description);
}

// Options and the design may come in any order. With "--version 9.5 --demo a.sch", i = 0 picks
// Version as the target and takes word 1 as its value, i = 2 sets Demo, and i = 3 becomes the
// design. Nothing reaches the session until all words are read.
int Start(PadsSession& session, PadsApp app, const QStringList& rest, QTextStream& err)
{
    PadsStartOptions options;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString& word = rest[i];
        QString* target = nullptr;
        if (word == QLatin1String("--version"))
            target = &options.Version;
        else if (word == QLatin1String("--program-folder"))
            target = &options.ProgramFolder;
        else if (word == QLatin1String("--ini-folder"))
            target = &options.IniFolder;
        else if (word == QLatin1String("--file-folder"))
            target = &options.FileFolder;
        else if (word == QLatin1String("--demo")) {
            // This option has no value, so the loop goes on before the code below would take the
            // next word for one.
            options.Demo = true;
            continue;
        } else if (word.startsWith(QLatin1String("--")))
            return Fail(err, QStringLiteral("unknown option ") + word);
        else if (options.Design.isEmpty()) {
            options.Design = word;
            continue;
        } else
            return Fail(err, QStringLiteral("more than one design given: ") + word);
        // An empty value is refused because an empty text in the options means "not given": the
        // stored value would stay, with no word to the user.
        if (i + 1 >= rest.size() || rest[i + 1].isEmpty())
            return Fail(err, word + QStringLiteral(" needs a value"));
        *target = rest[++i];
    }
    return Done(err, session.Start(app, options));
}

// The user's Save (or Save As with a file) in PADS.
int Save(PadsSession& session, PadsApp app, const QStringList& rest, QTextStream& err)
{
    if (rest.size() > 1)
        return Fail(err, QStringLiteral("save takes one file"));
    // RunPadssim has already answered a plain "save layout", so Layout gets here only with a file
    // after it.
    if (app != PadsApp::Logic)
        return Fail(err, QStringLiteral("padssim save layout takes no file"));
    if (!session.State(app).Running)
        return Fail(err, QStringLiteral("PADS Logic is not running"));
    auto doc = std::make_shared<SimLogicDocument>(session.SessionFile());
    return Done(err, rest.isEmpty() ? doc->Save() : doc->SaveAs(rest[0]));
}

// The user's selection in PADS: the parts named, in that order; none clears it.
int Select(PadsSession& session, PadsApp app, const QStringList& rest, QTextStream& err)
{
    if (!session.State(app).Running)
        return Fail(err, PadsSession::AppName(app) + QStringLiteral(" is not running"));
    if (app == PadsApp::Layout) {
        // Only parts of the board can be selected, as the board spells them.
        LayoutBoardStore store(session.SessionFile());
        const PadsResult<LayoutBoard> board = store.Load();
        if (!board)
            return Done(err, board.status);
        QStringList selection;
        // Holds designators as the board spells them, not as typed, so two words that find the
        // same part select it once, at the place of the first.
        QSet<QString> taken;
        for (const QString& ref : rest) {
            const int part = board.value.FindPart(ref);
            if (part < 0)
                return Fail(err, QStringLiteral("no part ") + ref + QStringLiteral(" on the board"));
            const QString& refDes = board.value.Parts()[part].refDes;
            if (!taken.contains(refDes)) {
                taken.insert(refDes);
                selection << refDes;
            }
        }
        // Reached only when every word named a part; one unknown name leaves the selection as it
        // was. Without words the empty list clears it.
        return Done(err, SetLayoutSelection(store, selection));
    }
    auto doc = std::make_shared<SimLogicDocument>(session.SessionFile());
    // The design must be loaded before the names can be looked up in it.
    if (PadsStatus loaded = doc->Load(); !loaded)
        return Done(err, loaded);
    QStringList selection;
    QSet<QString> taken;
    for (const QString& ref : rest) {
        const int c = doc->Design().FindComponent(ref);
        if (c < 0)
            return Fail(err, QStringLiteral("no part ") + ref + QStringLiteral(" in the design"));
        const QString& refdes = doc->Design().Components()[c].refdes;
        if (!taken.contains(refdes)) {
            taken.insert(refdes);
            selection << refdes;
        }
    }
    return Done(err, doc->SetSelection(selection));
}

// The user's File Open (a file) or close (none). A design with unsaved changes is replaced only
// when the command says what becomes of them: a command line has no one to ask.
int Open(PadsSession& session, PadsApp app, const QStringList& rest, bool close, QTextStream& err)
{
    std::optional<UnsavedEdits> edits;
    QStringList files;
    for (const QString& word : rest) {
        const std::optional<UnsavedEdits> given = word == QLatin1String("--save")      ? UnsavedEdits::Save
                                                  : word == QLatin1String("--discard") ? UnsavedEdits::Discard
                                                                                       : std::optional<UnsavedEdits>();
        // A second option is refused even when it repeats the first.
        if (given && edits)
            return Fail(err, QStringLiteral("give one of --save and --discard"));
        if (given)
            edits = given;
        else if (word.startsWith(QLatin1String("--")))
            return Fail(err, QStringLiteral("unknown option ") + word);
        else
            files << word;
    }
    if (close && !files.isEmpty())
        return Fail(err, QStringLiteral("close takes no file"));
    if (files.size() > 1)
        return Fail(err, QStringLiteral("open takes one file"));
    // value(0) gives an empty text when no file was named, and OpenDocument takes that as an
    // untitled design; so close, and open without a file, share this call. Without an option,
    // unsaved changes make it refuse.
    const PadsStatus opened = session.OpenDocument(app, files.value(0), edits.value_or(UnsavedEdits::Refuse));
    // Only this refusal can be cured by an option, so the message names both.
    if (opened.number == PadsStatus::UnsavedChanges)
        return Fail(err, opened.description + QStringLiteral(": give --save or --discard"));
    return Done(err, opened);
}

} // namespace

int RunPadssim(PadsSession& session, const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty())
        return Fail(err, QStringLiteral("no command\n") + QString::fromLatin1(kUsage) + QString::fromLatin1(kPadssimLibUsage));
    // Lower-cased for the comparisons; args[0] keeps the user's spelling for the unknown command
    // message.
    const QString command = args[0].toLower();

    // Asked for, the usage is the answer: on standard output, and no failure.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        out << QString::fromLatin1(kUsage) << QString::fromLatin1(kPadssimLibUsage);
        out.flush();
        return 0;
    }
    if (command == QLatin1String("status")) {
        if (args.size() != 1)
            return Fail(err, QStringLiteral("status takes no arguments"));
        out << session.StatusText();
        out.flush();
        return 0;
    }
    if (command == QLatin1String("lib"))
        return RunPadssimLib(session, args.mid(1), out, err);
    if (command == QLatin1String("window")) {
        // The title must arrive as one argument, so a title with spaces needs quotes in the shell.
        if (args.size() == 3 && args[1] == QLatin1String("add"))
            return Done(err, session.AddWindow(args[2]));
        if (args.size() == 2 && args[1] == QLatin1String("clear"))
            return Done(err, session.ClearWindows());
        return Fail(err, QStringLiteral("usage: padssim window add \"<title>\" | padssim window clear"));
    }

    if (command == QLatin1String("busy")) {
        const bool on = args.size() == 3 && args[2].compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
        const bool off = args.size() == 3 && args[2].compare(QLatin1String("off"), Qt::CaseInsensitive) == 0;
        // The size is tested first, which keeps args[1] from being read when it is not there.
        if (args.size() != 3 || AppArg(args[1]) != PadsApp::Layout || (!on && !off))
            return Fail(err, QStringLiteral("usage: padssim busy layout on|off"));
        return Done(err, SetLayoutBusy(session.SessionFile(), on));
    }
    // Must stand before the general save below, whose helper refuses Layout.
    if (command == QLatin1String("save") && args.size() == 2 && AppArg(args[1]) == PadsApp::Layout)
        return Done(err, SaveLayoutBoard(session.SessionFile()));

    const bool known = command == QLatin1String("start") || command == QLatin1String("quit")
                       || command == QLatin1String("open") || command == QLatin1String("close")
                       || command == QLatin1String("save") || command == QLatin1String("select");
    // Tested before the application word, so that a mistyped command is reported as unknown and
    // not as lacking logic or layout.
    if (!known)
        return Fail(err, QStringLiteral("unknown command ") + args[0] + QLatin1Char('\n') + QString::fromLatin1(kUsage)
                             + QString::fromLatin1(kPadssimLibUsage));
    const std::optional<PadsApp> app = args.size() > 1 ? AppArg(args[1]) : std::nullopt;
    if (!app)
        return Fail(err, command + QStringLiteral(" needs logic or layout"));
    const QStringList rest = args.mid(2);

    if (command == QLatin1String("start"))
        return Start(session, *app, rest, err);
    if (command == QLatin1String("quit")) {
        if (!rest.isEmpty())
            return Fail(err, QStringLiteral("quit takes no further arguments"));
        return Done(err, session.Quit(*app));
    }
    if (command == QLatin1String("close"))
        return Open(session, *app, rest, true, err);
    if (command == QLatin1String("save"))
        return Save(session, *app, rest, err);
    if (command == QLatin1String("select"))
        return Select(session, *app, rest, err);
    // Only "open" is left here: the check against the known commands let no other word through. A
    // command added to that list needs its own branch above, or it would run as an open.
    return Open(session, *app, rest, false, err);
}

} // namespace korvane
