#include "pads/sim/PadsSimLibCommand.h"

#include "pads/PadsLibraryText.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimLibraryStore.h"

#include <QFile>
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

// The INI files as they were before the add, to be put back when it fails half-way.
struct IniBefore {
    QString path;
    bool existed = false;
    QByteArray bytes;
};

// Puts back what an add wrote before it failed: the library files it made, the INIs it changed.
void TakeBack(const QStringList& files, const QList<IniBefore>& inis)
{
    for (const QString& file : files)
        QFile::remove(file);
    for (const IniBefore& ini : inis) {
        if (!ini.existed) {
            QFile::remove(ini.path);
            continue;
        }
        QFile f(ini.path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(ini.bytes);
    }
}

// Everything that may refuse the add is asked before anything is written: each export is read
// whole and each application's INI takes the row, so a refused add (a name listed already with
// another folder, a cut-off export, an INI that cannot be written) leaves the folder and the INIs
// as they were. A write that fails later takes back the files and rows written before it. What
// was done is told: each file written, then the library as each application's list now holds it
// (the line of "lib list", after the application's name).
int Add(PadsSession& session, const QList<PadsApp>& apps, const QString& name, const QString& folder, QTextStream& out,
        QTextStream& err)
{
    for (PadsApp app : apps)
        if (PadsStatus refused = CheckLibraryRow(IniOf(session, app), name, folder); !refused)
            return Fail(err, refused.description);
    QList<LibraryFileFromExport> toWrite;
    QStringList paths;
    for (PadsApp app : apps) {
        const PadsResult<QList<LibraryFileFromExport>> read =
            ReadLibraryFilesFromExports(folder, name, VersionWordOf(session, app));
        if (!read)
            return Fail(err, read.status.description);
        for (const LibraryFileFromExport& file : read.value)
            if (!paths.contains(file.file)) {
                paths << file.file;
                toWrite << file;
            }
    }
    QList<IniBefore> inis;
    for (PadsApp app : apps) {
        IniBefore ini{IniOf(session, app), false, {}};
        QFile f(ini.path);
        ini.existed = f.exists();
        if (ini.existed && f.open(QIODevice::ReadOnly))
            ini.bytes = f.readAll();
        inis << ini;
    }
    const PadsResult<QStringList> written = WriteLibraryFiles(folder, name, toWrite);
    if (!written) {
        TakeBack(written.value, {});
        return Fail(err, written.status.description);
    }
    for (PadsApp app : apps)
        if (PadsStatus added = AddLibraryRow(IniOf(session, app), name, folder); !added) {
            TakeBack(written.value, inis);
            return Fail(err, added.description);
        }
    for (const QString& file : written.value)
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
