#include "pads/sim/PadsSimLibCommand.h"

#include "pads/PadsLibraryText.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimLibraryStore.h"

#include <QTextStream>

namespace korvane {

const char* const kPadssimLibUsage =
    "       padssim lib add logic|layout|both <name> <folder>\n"
    "       padssim lib list logic|layout\n";

namespace {

int Fail(QTextStream& err, const QString& message)
{
    err << "padssim: " << message << '\n';
    err.flush();
    return 1;
}

QList<PadsApp> AppsArg(const QString& word, bool bothAllowed)
{
    if (word.compare(QLatin1String("logic"), Qt::CaseInsensitive) == 0)
        return {PadsApp::Logic};
    if (word.compare(QLatin1String("layout"), Qt::CaseInsensitive) == 0)
        return {PadsApp::Layout};
    if (bothAllowed && word.compare(QLatin1String("both"), Qt::CaseInsensitive) == 0)
        return {PadsApp::Logic, PadsApp::Layout};
    return {};
}

QString IniOf(const PadsSession& session, PadsApp app)
{
    return session.State(app).iniFolder() + QLatin1Char('/') + PadsSession::IniFileName(app);
}

QString VersionWordOf(const PadsSession& session, PadsApp app)
{
    return LibraryVersionWord(session.State(app).version());
}

QString AppWord(PadsApp app) { return app == PadsApp::Logic ? QStringLiteral("logic") : QStringLiteral("layout"); }

// The library files are written before the library is listed, so a bad export leaves the INI as
// it was. What was done is told: each file written, then the library as each application's list
// now holds it (the line of "lib list", after the application's name).
int Add(PadsSession& session, const QList<PadsApp>& apps, const QString& name, const QString& folder, QTextStream& out,
        QTextStream& err)
{
    QStringList files;
    for (PadsApp app : apps) {
        const PadsResult<QStringList> written = WriteLibraryFilesFromExports(folder, name, VersionWordOf(session, app));
        if (!written)
            return Fail(err, written.status.description);
        files << written.value;
    }
    for (PadsApp app : apps)
        if (PadsStatus added = AddLibraryRow(IniOf(session, app), name, folder); !added)
            return Fail(err, added.description);
    for (const QString& file : files)
        out << "wrote " << file << '\n';
    for (PadsApp app : apps) {
        const auto libraries = LibrariesOfIni(IniOf(session, app), VersionWordOf(session, app));
        for (const auto& library : *libraries)
            if (library->Name().compare(name, Qt::CaseInsensitive) == 0)
                out << AppWord(app) << '\t' << library->Name() << '\t' << library->fullName() << '\n';
    }
    out.flush();
    return 0;
}

int List(PadsSession& session, PadsApp app, QTextStream& out)
{
    const auto libraries = LibrariesOfIni(IniOf(session, app), VersionWordOf(session, app));
    for (const auto& library : *libraries)
        out << library->Name() << '\t' << library->fullName() << '\n';
    out.flush();
    return 0;
}

} // namespace

int RunPadssimLib(PadsSession& session, const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString command = args.value(0).toLower();
    if (command == QLatin1String("add")) {
        const QList<PadsApp> apps = AppsArg(args.value(1), true);
        if (args.size() != 4 || apps.isEmpty() || args[2].isEmpty() || args[3].isEmpty())
            return Fail(err, QStringLiteral("usage: padssim lib add logic|layout|both <name> <folder>"));
        return Add(session, apps, args[2], args[3], out, err);
    }
    if (command == QLatin1String("list")) {
        const QList<PadsApp> apps = AppsArg(args.value(1), false);
        if (args.size() != 2 || apps.isEmpty())
            return Fail(err, QStringLiteral("usage: padssim lib list logic|layout"));
        return List(session, apps.first(), out);
    }
    return Fail(err, QStringLiteral("usage:\n") + QString::fromLatin1(kPadssimLibUsage));
}

} // namespace korvane
