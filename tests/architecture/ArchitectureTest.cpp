// The module graph: every `#include "..."` under src/ goes to the file's own module or to one its
// module declares in src/CMakeLists.txt, every declared edge is used, logic never includes a view,
// and the declared graph has no cycle. docs/architecture.md explains the edges. A program's main.cpp may use views.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One declared module. The names in deps are kept as written, so they may name a module that does
// not exist; CheckTree reports those.
struct Module {
    QString name;
    QString folder; // under src/, "/" separated
    QSet<QString> deps;
};

// The korvane_module(...) calls of a CMake file, in order.
QList<Module> ReadModules(const QString& cmakeFile, QString& error)
{
    // error is set only when the file cannot be read, and the caller tells failure from an empty
    // list by it.
    QFile f(cmakeFile);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read ") + cmakeFile;
        return {};
    }
    QString text = QString::fromUtf8(f.readAll());
    // Comments out first: they may name modules too.
    static const QRegularExpression comment(QStringLiteral("#[^\\n]*"));
    text.remove(comment);
    // [^)] matches line breaks too, so a call may span lines; it ends at the first closing
    // parenthesis.
    static const QRegularExpression call(QStringLiteral("korvane_module\\s*\\(([^)]*)\\)"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QList<Module> modules;
    for (auto it = call.globalMatch(text); it.hasNext();) {
        const QStringList words = it.next().captured(1).split(blanks, Qt::SkipEmptyParts);
        // A call needs at least a name and a folder; anything shorter is passed over.
        if (words.size() < 2)
            continue;
        Module m{words[0], words[1], {}};
        QString keyword;
        // Each word belongs to the last keyword before it, and only those under DEPS are kept.
        // "high high DEPS mid EXCLUDE tools" gives deps {mid}; tools is dropped.
        for (qsizetype i = 2; i < words.size(); ++i) {
            const QString& w = words[i];
            if (w == QLatin1String("DEPS") || w == QLatin1String("LIBS") || w == QLatin1String("EXCLUDE"))
                keyword = w;
            else if (keyword == QLatin1String("DEPS"))
                m.deps.insert(w);
        }
        modules.append(m);
    }
    return modules;
}

// The module holding a path under src/: the one with the longest folder that contains it.
const Module* ModuleOf(const QList<Module>& modules, const QString& path)
{
    // The result points into the caller's list, which must outlive it unchanged, and is null when
    // no folder fits. The added slash keeps a folder "low" from claiming "lower/X.h".
    const Module* best = nullptr;
    for (const Module& m : modules)
        if (path.startsWith(m.folder + QLatin1Char('/')) && (!best || m.folder.size() > best->folder.size()))
            best = &m;
    return best;
}

// A whole folder named "ui" makes a view, at the start or further down: "low/ui/EView.h" is one,
// "low/uikit.h" is not.
bool IsView(const QString& path) { return path.startsWith(QLatin1String("ui/")) || path.contains(QLatin1String("/ui/")); }

// One line per include that the declared graph does not allow, and one per cycle.
QStringList CheckTree(const QString& srcRoot)
{
    QString error;
    // byName and ModuleOf hand out pointers into this list, so it stays const for the whole check.
    const QList<Module> modules = ReadModules(srcRoot + QStringLiteral("/CMakeLists.txt"), error);
    if (!error.isEmpty())
        return {error};
    QStringList problems;
    QHash<QString, const Module*> byName;
    for (const Module& m : modules)
        byName.insert(m.name, &m);
    for (const Module& m : modules)
        for (const QString& d : m.deps)
            if (!byName.contains(d))
                problems << QStringLiteral("module %1 declares an unknown module %2").arg(m.name, d);

    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QHash<QString, QSet<QString>> used; // module -> the modules its files include
    const QDir root(srcRoot);
    QDirIterator it(srcRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    // The directory iterator promises no order; sorting keeps the report the same from run to run,
    // and the test below reads problems by index.
    std::sort(files.begin(), files.end());
    for (const QString& file : files) {
        const Module* own = ModuleOf(modules, file);
        // Files outside every declared folder are not checked.
        if (!own)
            continue;
        QFile f(root.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            problems << QStringLiteral("src/%1: cannot be read").arg(file);
            continue;
        }
        QTextStream in(&f);
        int line = 0;
        while (!in.atEnd()) {
            const QString text = in.readLine();
            ++line;
            const QRegularExpressionMatch match = include.match(text);
            if (!match.hasMatch())
                continue;
            const QString target = match.captured(1);
            const QString where = QStringLiteral("src/%1:%2: includes \"%3\"").arg(file).arg(line).arg(target);
            // A program's main puts views and logic together.
            const bool program = QFileInfo(file).fileName() == QLatin1String("main.cpp");
            // The including file is judged by its path below the module folder, the target by its
            // path as written. "low/ui/EView.cpp" becomes "ui/EView.cpp", a view, so it may
            // include other views.
            if (!program && !IsView(file.mid(own->folder.size() + 1)) && IsView(target))
                problems << where + QStringLiteral(", a view, from logic (views may use logic, not the other way)");
            const Module* other = ModuleOf(modules, target);
            // A target in no module, or in the file's own, makes no edge.
            if (!other || other == own)
                continue;
            // Recorded even when undeclared; the search for unused edges looks only at declared
            // ones.
            used[own->name].insert(other->name);
            if (!own->deps.contains(other->name))
                problems << where + QStringLiteral(" of module %1, but module %2 does not declare %1 (the edge %2 -> %1 "
                                                   "is missing from src/CMakeLists.txt and docs/architecture.md)")
                                        .arg(other->name, own->name);
        }
    }

    // Each list stays minimal: an edge that no include uses goes.
    for (const Module& m : modules) {
        QStringList unused;
        for (const QString& d : m.deps)
            if (!used.value(m.name).contains(d))
                unused << d;
        // A QSet has no fixed order, so the names are sorted before they are reported.
        unused.sort();
        for (const QString& d : unused)
            problems << QStringLiteral("module %1 declares %2, but no file of it includes %2").arg(m.name, d);
    }

    // Cycles of the declared graph, by depth-first search.
    QHash<QString, int> state; // 1 on the path, 2 done
    QStringList path;
    // path holds the chain of modules from the start of the search to the current one. A
    // dependency in state 1 is on that chain, so the edge to it closes a cycle.
    std::function<void(const QString&)> visit = [&](const QString& name) {
        state[name] = 1;
        path << name;
        const Module* m = byName.value(name);
        QStringList deps = m ? QStringList(m->deps.cbegin(), m->deps.cend()) : QStringList();
        deps.sort();
        for (const QString& d : deps) {
            // The report starts at the repeated module and leaves out what led to it: with path a,
            // b, c and an edge from c to b it reads "b -> c -> b".
            if (state.value(d) == 1)
                problems << QStringLiteral("cycle: %1 -> %2").arg(path.mid(path.indexOf(d)).join(QStringLiteral(" -> ")), d);
            else if (state.value(d) == 0 && byName.contains(d))
                visit(d);
        }
        path.removeLast();
        // A finished module is not entered again, so each edge is looked at once and the search
        // ends even on a cyclic graph.
        state[name] = 2;
    };
    // The graph may fall into separate parts, so the search starts anew from every module not yet
    // reached.
    for (const Module& m : modules)
        if (state.value(m.name) == 0)
            visit(m.name);
    return problems;
}

// Makes the missing folders first, since opening a file does not. A failed ASSERT leaves only this
// helper: the calling test is marked failed but runs on.
void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(Architecture, EveryIncludeFollowsTheDeclaredModuleGraph)
{
    const QStringList problems = CheckTree(QStringLiteral(KORVANE_SOURCE_DIR "/src"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// Plants three faults in a small tree: an undeclared include, a view included from logic, and an
// unused edge.
TEST(Architecture, TheCheckNamesTheFileTheLineAndTheMissingEdge)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.path() + QStringLiteral("/src");
    // The ghost line checks that comments are dropped: read as a call, it would add a fourth
    // problem, an unused edge to low.
    WriteFile(src + QStringLiteral("/CMakeLists.txt"),
              "# korvane_module(ghost ghost DEPS low)\n"
              "korvane_module(low  low)\n"
              "korvane_module(mid  mid   DEPS low)\n"
              "korvane_module(high high  DEPS mid\n"
              "                          EXCLUDE tools)\n"
              "korvane_module(side side  DEPS low)\n");
    // side includes nothing but itself, which leaves its edge to low unused. S.h need not exist,
    // because the check reads include lines and never opens their targets.
    WriteFile(src + QStringLiteral("/side/S.cpp"), "#include \"side/S.h\"\n");
    WriteFile(src + QStringLiteral("/low/A.h"), "#pragma once\n#include <QString>\n");
    WriteFile(src + QStringLiteral("/mid/B.cpp"), "#include \"mid/B.h\"\n#include \"low/A.h\"\n");
    WriteFile(src + QStringLiteral("/high/C.cpp"), "#include \"mid/B.h\"\n\n#include \"low/A.h\"\n");
    // EXCLUDE does not hide a folder from the check, but an include of the own module is no
    // problem.
    WriteFile(src + QStringLiteral("/high/tools/D.cpp"), "#include \"high/C.h\"\n");
    WriteFile(src + QStringLiteral("/low/E.cpp"), "#include \"low/ui/EView.h\"\n");
    // The reverse direction, a view including logic, must stay unreported.
    WriteFile(src + QStringLiteral("/low/ui/EView.cpp"), "#include \"low/E.h\"\n");

    QStringList problems = CheckTree(src);
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(problems.size(), 3) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("src/high/C.cpp:3: includes \"low/A.h\" of module low, but module "
                                                      "high does not declare low")))
        << problems[0].toStdString();
    EXPECT_TRUE(problems[1].startsWith(QStringLiteral("src/low/E.cpp:1: includes \"low/ui/EView.h\", a view, from logic")))
        << problems[1].toStdString();
    EXPECT_EQ(problems[2], QStringLiteral("module side declares low, but no file of it includes low"));

    // An edge back down the graph closes a cycle.
    WriteFile(src + QStringLiteral("/CMakeLists.txt"),
              "korvane_module(low  low   DEPS high)\n"
              "korvane_module(mid  mid   DEPS low)\n"
              "korvane_module(high high  DEPS mid low)\n");
    // Drops the view include, and with side undeclared its file is no longer checked, so only
    // faults of the graph remain.
    WriteFile(src + QStringLiteral("/low/E.cpp"), "#include \"low/E.h\"\n");
    problems = CheckTree(src);
    ASSERT_EQ(problems.size(), 3) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(problems[0], QStringLiteral("module low declares high, but no file of it includes high"));
    // From low the search enters high, whose sorted dependencies are low and mid. The edge to low
    // closes the first cycle; mid then leads back to low and closes the second.
    EXPECT_EQ(problems[1], QStringLiteral("cycle: low -> high -> low"));
    EXPECT_EQ(problems[2], QStringLiteral("cycle: low -> high -> mid -> low"));
}
