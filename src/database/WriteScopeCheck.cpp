#include "database/WriteScopeCheck.h"

#include "common/StringArrays.h"
#include "database/ConnectionState.h"
#include "database/LibraryLockNames.h"
#include "database/ServerSqlTokens.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <algorithm>

namespace korvane {

using namespace serversql;

namespace {

// --- what a statement writes -----------------------------------------------------------------

bool IsName(const Token& t)
{
    return t.kind == Tok::Quoted || (t.kind == Tok::Word && !IsKeyword(t.text));
}

bool IsPunct(const Token& t, const char* text)
{
    return t.kind == Tok::Punct && t.text == QLatin1String(text);
}

// The name at `at` (the last part of "schema.name"), moving `at` past it; empty when none stands
// there.
QString NameAt(const QList<Token>& solid, qsizetype& at)
{
    if (at >= solid.size() || !IsName(solid.at(at)))
        return QString();
    QString name = solid.at(at++).text;
    while (at + 1 < solid.size() && IsPunct(solid.at(at), ".") && IsName(solid.at(at + 1))) {
        name = solid.at(at + 1).text;
        at += 2;
    }
    return name;
}

void SkipWords(const QList<Token>& solid, qsizetype& at, std::initializer_list<const char*> words)
{
    while (at < solid.size() && std::any_of(words.begin(), words.end(), [&](const char* w) { return IsWord(solid.at(at), w); }))
        ++at;
}

// The column that holds the name of a part type or decal in `table`, or "".
QString NameColumnOf(const QString& table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("parttypes"))
        return QStringLiteral("qx_ptypename");
    if (t == QLatin1String("qx_pcb_decals"))
        return QStringLiteral("decalname");
    return QString();
}

// The column that holds the library of a row of `table`, or "".
QString LibraryColumnOf(const QString& table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("parttypes") || t == QLatin1String("decals"))
        return QStringLiteral("qx_library name");
    if (t == QLatin1String("qx_pcb_decals") || t == QLatin1String("qx_libraries"))
        return QStringLiteral("libraryname");
    return QString();
}

// The value an expression of one token gives: a named parameter or a quoted text, as written; ""
// for anything else (a place "?", an expression, a sub-select).
QString SingleValue(const QList<Token>& solid, qsizetype from, qsizetype to)
{
    if (to != from + 1)
        return QString();
    const Token& t = solid.at(from);
    if ((t.kind == Tok::Param && t.text != QLatin1String("?")) || t.kind == Tok::Text)
        return t.text;
    return QString();
}

// The end of the expression that starts at `from`: the first ",", ")" or `stopWord` outside
// brackets, or the end.
qsizetype ExpressionEnd(const QList<Token>& solid, qsizetype from, std::initializer_list<const char*> stopWords = {})
{
    int depth = 0;
    qsizetype i = from;
    for (; i < solid.size(); ++i) {
        const Token& t = solid.at(i);
        if (IsPunct(t, "("))
            ++depth;
        else if (IsPunct(t, ")") && depth-- == 0)
            break;
        else if (depth == 0
                 && (IsPunct(t, ",")
                     || std::any_of(stopWords.begin(), stopWords.end(), [&](const char* w) { return IsWord(t, w); })))
            break;
    }
    return i;
}

// INSERT INTO t (c1, c2, ...) VALUES (v1, v2, ...) with `at` on the bracket after the table:
// whether the library column is written and, for one row of values, what it is given.
void ReadInsertedLibrary(const QList<Token>& solid, qsizetype at, const QString& column, StatementWrites& w)
{
    if (at >= solid.size() || !IsPunct(solid.at(at), "(")) {
        // Every column in the table's order (or DEFAULT VALUES): the library among them.
        w.setsLibrary = true;
        return;
    }
    qsizetype position = -1;
    qsizetype count = 0;
    qsizetype i = at + 1;
    for (; i < solid.size() && !IsPunct(solid.at(i), ")"); ++i) {
        if (IsPunct(solid.at(i), ","))
            ++count;
        else if (IsName(solid.at(i)) && solid.at(i).text.toLower() == column)
            position = count;
    }
    if (position < 0)
        return;
    w.setsLibrary = true;
    ++i;
    if (i + 1 >= solid.size() || !IsWord(solid.at(i), "VALUES") || !IsPunct(solid.at(i + 1), "("))
        return;   // INSERT ... SELECT: the value comes from a row
    qsizetype from = i + 2;
    for (qsizetype n = 0; n < position && from < solid.size(); ++n)
        from = ExpressionEnd(solid, from) + 1;
    const qsizetype to = ExpressionEnd(solid, from);
    QString value = SingleValue(solid, from, to);
    // The end of the row of values: a second row may give another library.
    qsizetype end = to;
    while (end < solid.size() && !IsPunct(solid.at(end), ")"))
        end = ExpressionEnd(solid, end + 1);
    if (end + 1 < solid.size() && IsPunct(solid.at(end + 1), ","))
        value.clear();
    w.libraryValue = value;
}

// An INSERT, REPLACE, UPDATE or DELETE at `at`.
StatementWrites RowsWrittenAt(const QList<Token>& solid, qsizetype at)
{
    StatementWrites w;
    w.kind = StatementWrites::Kind::Rows;
    const Token first = solid.at(at++);
    if (IsWord(first, "INSERT") || IsWord(first, "REPLACE")) {
        w.addsRows = true;
        if (at + 1 < solid.size() && IsWord(solid.at(at), "OR"))
            at += 2;
        SkipWords(solid, at, {"INTO"});
    } else if (IsWord(first, "UPDATE")) {
        if (at + 1 < solid.size() && IsWord(solid.at(at), "OR"))
            at += 2;
    } else {
        w.deletesRows = true;
        SkipWords(solid, at, {"FROM"});
    }
    const QString table = NameAt(solid, at);
    w.tables << table;
    const QString libraryColumn = LibraryColumnOf(table);
    if (w.addsRows && !libraryColumn.isEmpty())
        ReadInsertedLibrary(solid, at, libraryColumn, w);
    if (IsWord(first, "UPDATE")) {
        const QString nameColumn = NameColumnOf(table);
        if (!nameColumn.isEmpty() || !libraryColumn.isEmpty()) {
            // The columns set: between SET and the WHERE (or the end), one "column = expression"
            // after another.
            qsizetype i = at;
            while (i < solid.size() && !IsWord(solid.at(i), "SET"))
                ++i;
            for (++i; i + 1 < solid.size() && !IsWord(solid.at(i), "WHERE");) {
                // The column, maybe named with its table ("p.QX_PTypeName").
                while (i + 2 < solid.size() && IsName(solid.at(i)) && IsPunct(solid.at(i + 1), "."))
                    i += 2;
                const QString column = IsName(solid.at(i)) ? solid.at(i).text.toLower() : QString();
                const bool assigns = i + 1 < solid.size() && IsPunct(solid.at(i + 1), "=");
                const qsizetype from = assigns ? i + 2 : i + 1;
                const qsizetype to = ExpressionEnd(solid, from, {"WHERE", "FROM", "RETURNING"});
                if (assigns && !nameColumn.isEmpty() && column == nameColumn)
                    w.setsName = true;
                if (assigns && !libraryColumn.isEmpty() && column == libraryColumn) {
                    w.setsLibrary = true;
                    w.libraryValue = SingleValue(solid, from, to);
                }
                if (to >= solid.size() || !IsPunct(solid.at(to), ","))
                    break;
                i = to + 1;
            }
        }
    }
    return w;
}

StatementWrites DeclarationAt(const QList<Token>& solid)
{
    StatementWrites w;
    w.kind = StatementWrites::Kind::Declaration;
    const bool create = IsWord(solid.first(), "CREATE");
    qsizetype at = 1;
    if (create) {
        if (at < solid.size() && (IsWord(solid.at(at), "TEMP") || IsWord(solid.at(at), "TEMPORARY"))) {
            w.temporary = true;
            ++at;
        }
        SkipWords(solid, at, {"UNIQUE"});
    }
    if (at >= solid.size())
        return w;
    const Token object = solid.at(at++);
    SkipWords(solid, at, {"IF", "NOT", "EXISTS"});
    const QString name = NameAt(solid, at);
    if (IsWord(object, "INDEX") || object.text.compare(QLatin1String("TRIGGER"), Qt::CaseInsensitive) == 0) {
        // CREATE INDEX name ON table (...): the table's; DROP INDEX names none.
        while (at < solid.size() && !IsWord(solid.at(at), "ON"))
            ++at;
        ++at;
        const QString table = NameAt(solid, at);
        if (!table.isEmpty())
            w.tables << table;
        return w;
    }
    if (IsWord(object, "TABLE") || IsWord(object, "VIEW")) {
        if (!name.isEmpty())
            w.tables << name;
        return w;
    }
    // An extension, a function, anything else: the back end as a whole.
    return w;
}

StatementWrites ReadWrites(const QString& sql)
{
    const QList<Token> solid = Solid(Tokenize(sql));
    qsizetype at = 0;
    while (at < solid.size() && IsPunct(solid.at(at), "("))
        ++at;
    if (at >= solid.size())
        return {};
    const Token& first = solid.at(at);
    if (IsWord(first, "INSERT") || IsWord(first, "UPDATE") || IsWord(first, "DELETE") || IsWord(first, "REPLACE"))
        return RowsWrittenAt(solid, at);
    if (IsWord(first, "WITH")) {
        // The statement after the common table expressions, at the outer level.
        int depth = 0;
        for (qsizetype i = at + 1; i < solid.size(); ++i) {
            if (IsPunct(solid.at(i), "("))
                ++depth;
            else if (IsPunct(solid.at(i), ")"))
                --depth;
            else if (depth == 0
                     && (IsWord(solid.at(i), "INSERT") || IsWord(solid.at(i), "UPDATE") || IsWord(solid.at(i), "DELETE")))
                return RowsWrittenAt(solid, i);
        }
        return {};
    }
    if (at == 0 && (IsWord(first, "CREATE") || IsWord(first, "ALTER") || IsWord(first, "DROP"))) {
        // A database is no table of the back end; an index made CONCURRENTLY runs outside any transaction.
        for (const Token& t : solid)
            if (IsWord(t, "DATABASE") || t.text.compare(QLatin1String("CONCURRENTLY"), Qt::CaseInsensitive) == 0)
                return {};
        return DeclarationAt(solid);
    }
    return {};
}

// --- the tables' scopes ------------------------------------------------------------------------

enum class TableKind { General, PartTypeRows, DecalRows, LibraryList, AttrList };

TableKind KindOf(const QString& table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("parttypes") || t == QLatin1String("qx_attributes") || t.startsWith(QLatin1String("qx_parttypes_"))
        || t.startsWith(QLatin1String("tbl_")))
        return TableKind::PartTypeRows;
    if (t == QLatin1String("decals") || t.startsWith(QLatin1String("qx_pcb_decals")))
        return TableKind::DecalRows;
    if (t == QLatin1String("qx_libraries"))
        return TableKind::LibraryList;
    if (t == QLatin1String("tblattrlist"))
        return TableKind::AttrList;
    return TableKind::General;
}

bool IsSideTable(const QString& table)
{
    const QString t = table.toLower();
    return t.startsWith(QLatin1String("tbl_")) || t == QLatin1String("tblattrlist");
}

struct Held {
    Held(const QList<WriteLock>& locks, const LibraryLockNames& libraries) : locks(locks), libraries(libraries) {}
    bool Has(WriteLock::Of of, bool exclusive, LibraryKind kind = LibraryKind::PartTypes, bool anyKind = true) const
    {
        return std::any_of(locks.cbegin(), locks.cend(), [&](const WriteLock& l) {
            return l.of == of && (!exclusive || !l.shared) && (anyKind || l.kind == kind);
        });
    }
    bool General() const { return Has(WriteLock::Of::General, true); }
    bool EveryLibrary() const { return Has(WriteLock::Of::EveryLibrary, true); }
    bool Libraries() const { return Has(WriteLock::Of::EveryLibrary, false); }
    bool Library(LibraryKind kind) const { return Has(WriteLock::Of::Library, true, kind, false); }
    bool AnyLibrary() const { return Has(WriteLock::Of::Library, true); }
    // A part type's lock, or the libraries of a list of part types (which hold them all).
    bool PartType() const { return Has(WriteLock::Of::PartType, true) || Has(WriteLock::Of::PartTypeLibraries, true); }
    bool SideTables() const { return Has(WriteLock::Of::AttrSideTables, true); }
    // A lock of the library `name` itself (shared or not; of either kind when `anyKind`). The
    // library of a part type's lock is the server's to know, and counts for none. The names meet
    // as the locks tell them apart (LibraryLockNames): on a server by the server's keys, whose
    // folding depends on its locale ("I" and "ı" are one under a Turkish one, "İ" and "i" under
    // many), so a write is never taken for covered by the lock of another library, nor refused
    // under the lock of its own.
    bool LibraryNamed(LibraryKind kind, const QString& name, bool anyKind = false) const
    {
        return std::any_of(locks.cbegin(), locks.cend(), [&](const WriteLock& l) {
            return l.of == WriteLock::Of::Library && (anyKind || l.kind == kind) && libraries.Same(l.name, name);
        });
    }
    bool Names(LibraryKind kind) const
    {
        return Has(kind == LibraryKind::Decals ? WriteLock::Of::DecalNames : WriteLock::Of::PartTypeNames, true);
    }

    const QList<WriteLock>& locks;
    const LibraryLockNames& libraries;
};

// The library a write puts its rows into, where the statement says it in one value: a quoted
// text, or a parameter bound among `values`; false when the statement writes no library or the
// value cannot be read here (a row copied by a sub-select, a place "?", a statement prepared
// before its values are bound).
bool LibraryWritten(const StatementWrites& w, const QVariantMap& values, QString& library)
{
    if (!w.setsLibrary || w.libraryValue.isEmpty())
        return false;
    if (w.libraryValue.startsWith(u'\'')) {
        library = w.libraryValue.mid(1, w.libraryValue.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        return true;
    }
    const auto it = values.constFind(w.libraryValue);
    if (it == values.cend())
        return false;
    library = it->toString();
    return true;
}

// Empty when `held` covers the rows of `table`; else the locks it needs.
QString RowsNeed(const Held& held, const QString& table, const StatementWrites& w, const QVariantMap& values)
{
    if (held.EveryLibrary())
        return QString();
    // A row that goes into a library, named in the statement's values, needs that library's own
    // lock: the lock of the row's part type (and of the library it comes from) leaves a load of
    // the other library free to run meanwhile.
    QString target;
    const bool intoLibrary = LibraryWritten(w, values, target);
    switch (KindOf(table)) {
    case TableKind::General:
        return held.General() ? QString() : QStringLiteral("the general lock");
    case TableKind::AttrList:
        return held.SideTables() ? QString() : QStringLiteral("the lock of the attribute side tables");
    case TableKind::LibraryList:
        if (!held.Libraries() || !held.AnyLibrary())
            return QStringLiteral("the lock of the library");
        return !intoLibrary || held.LibraryNamed(LibraryKind::PartTypes, target, true)
                   ? QString()
                   : QStringLiteral("the lock of the library '%1'").arg(target);
    case TableKind::PartTypeRows:
    case TableKind::DecalRows: {
        const LibraryKind kind = KindOf(table) == TableKind::DecalRows ? LibraryKind::Decals : LibraryKind::PartTypes;
        const bool load = held.Library(kind);
        const bool edit = kind == LibraryKind::PartTypes && held.PartType();
        if (!held.Libraries() || !(load || edit))
            return kind == LibraryKind::Decals ? QStringLiteral("the lock of its decal library")
                                               : QStringLiteral("the lock of its library or of its part type");
        const bool named = !NameColumnOf(table).isEmpty();
        if (named && (w.setsName || (w.addsRows && !load)) && !held.Names(kind))
            return kind == LibraryKind::Decals ? QStringLiteral("the names lock of decals")
                                               : QStringLiteral("the names lock of part types");
        if (intoLibrary && !held.LibraryNamed(kind, target))
            return QStringLiteral("the lock of ") + WriteLock::Library(kind, target, true).Describe();
        return QString();
    }
    }
    return QString();
}

QString DeclarationNeeds(const Held& held, const StatementWrites& w)
{
    if (w.temporary || held.EveryLibrary())
        return QString();
    if (w.tables.isEmpty())
        return QStringLiteral("the lock of every library");
    const QString& table = w.tables.first();
    if (IsSideTable(table))
        return held.SideTables() ? QString() : QStringLiteral("the lock of the attribute side tables");
    if (KindOf(table) == TableKind::General)
        return held.General() ? QString() : QStringLiteral("the general lock");
    return QStringLiteral("the lock of every library");
}

// Remembered answers of WritesOf, by statement text; the texts a program sends are few.
constexpr int kRemembered = 4096;

struct Remembered {
    QMutex mutex;
    QHash<QString, StatementWrites> writes;
    std::function<void(const QString&)> breachHandler;
};

Remembered& Memory()
{
    static auto* memory = new Remembered;
    return *memory;
}

} // namespace

StatementWrites WritesOf(const QString& sql)
{
    Remembered& memory = Memory();
    {
        QMutexLocker lock(&memory.mutex);
        const auto it = memory.writes.constFind(sql);
        if (it != memory.writes.cend())
            return *it;
    }
    const StatementWrites writes = ReadWrites(sql);
    QMutexLocker lock(&memory.mutex);
    if (memory.writes.size() >= kRemembered)
        memory.writes.clear();
    memory.writes.insert(sql, writes);
    return writes;
}

QString UncoveredWrite(const QList<WriteLock>& held, const StatementWrites& writes, const QVariantMap& values,
                       const QSqlDriver* driver)
{
    if (!writes.Writes())
        return QString();
    // A library the write names, against the libraries whose locks are held: on a server the
    // server's keys tell them apart, asked once where a spelling differs. Where it cannot answer
    // (its connection failing, which fails the write too), they are told apart as on a file.
    LibraryLockNames libraries{QSqlDatabase()};
    if (QString target; driver && LibraryWritten(writes, values, target)) {
        const QStringList known = LibraryNamesOf(held);
        if (!known.isEmpty() && !known.contains(target)) {
            const QSqlDatabase db = ConnectionOf(driver);
            if (LibraryLockNames onServer(db); db.isValid() && onServer.Learn(db, {target}, known, nullptr))
                libraries = onServer;
        }
    }
    const Held locks(held, libraries);
    QString need;
    if (writes.kind == StatementWrites::Kind::Declaration) {
        need = DeclarationNeeds(locks, writes);
    } else {
        for (const QString& table : writes.tables)
            if (need.isEmpty())
                need = RowsNeed(locks, table, writes, values);
    }
    if (need.isEmpty())
        return QString();
    const QString what = writes.tables.isEmpty() ? QStringLiteral("the back end") : QStringLiteral("'%1'").arg(writes.tables.first());
    return QStringLiteral("A write to %1 was refused: the transaction that sends it does not hold %2, which that write "
                          "needs. Nothing of the write was sent.")
        .arg(what, need);
}

WriteScope ScopeOfWriteOutsideTransaction(const StatementWrites& writes)
{
    const bool general = writes.kind == StatementWrites::Kind::Rows
                         && std::all_of(writes.tables.cbegin(), writes.tables.cend(),
                                        [](const QString& t) { return KindOf(t) == TableKind::General; });
    if (general)
        return WriteScope();
    return WriteScope::EveryLibrary(writes.kind == StatementWrites::Kind::Declaration
                                        ? QStringLiteral("changing the back end's tables")
                                        : QStringLiteral("writing to the libraries"));
}

void ReportWriteRuleBreach(const QString& text)
{
    std::function<void(const QString&)> handler;
    {
        Remembered& memory = Memory();
        QMutexLocker lock(&memory.mutex);
        handler = memory.breachHandler;
    }
    qWarning("%s", qPrintable(text));
    if (handler)
        handler(text);
}

std::function<void(const QString&)> SetWriteRuleBreachHandler(std::function<void(const QString&)> handler)
{
    Remembered& memory = Memory();
    QMutexLocker lock(&memory.mutex);
    std::swap(memory.breachHandler, handler);
    return handler;
}

} // namespace korvane
