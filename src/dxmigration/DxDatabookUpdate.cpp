/*
 * Writes the back end's part types into the tables of the Dx target database, keyed by their
 * legalized part number. UpdateDxDB checks the target file, the table definitions and the Logic
 * libraries, opens a transaction, and for each definition prepares the table before
 * UpdateExtDBbyLF fills it. Each part type gets its gate symbols first, as that step can insert
 * the row, then its main columns and its side-table attributes, which are plain updates. New names
 * come from the maps in the migration state; DxUpdateRun carries answers, messages and stop flags
 * across the tables. A failing table undoes the whole transaction.
 */
#include "dxmigration/DxDatabookUpdate.h"

#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "database/RowLists.h"
#include "dxmigration/DxGateLines.h"
#include "dxmigration/DxMapRows.h"
#include "dxmigration/DxNameFix.h"
#include "dxmigration/DxTargetDb.h"
#include "library/formats/AbsValue.h"
#include "library/formats/PtypeExport.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPartNumberColumn = QStringLiteral("Part Number");

bool InListNoCase(const QString& name, const QStringList& list)
{
    return std::any_of(list.cbegin(), list.cend(), [&name](const QString& e) { return e.compare(name, Qt::CaseInsensitive) == 0; });
}

QString ErrText(const DbError& err) { return QStringLiteral("Error %1 %2").arg(err.number).arg(err.description); }

// One column of the main-table UPDATE: its source column and its target column.
struct Slot {
    QString src;
    QString dst;
    // Marks the decal column, whose value goes through the decal map and is kept out of the
    // conversion to numbers.
    bool decal = false;
};

// The decal list with each piece's new name (a piece the map lacks keeps its text).
QString NewDecalNames(const QString& list, const DxNameMap& map)
{
    // Splitting an empty text would give one empty piece, which would then be looked up in the map
    // as if it were a decal.
    if (list.isEmpty())
        return list;
    QStringList pieces = list.split(u':');
    for (QString& piece : pieces) {
        const qint64 found = map.FindOldName(piece);
        // A negative index means the map lacks the piece. With SO8 renamed to SOIC8 and DIP8
        // unmapped, "SO8:DIP8" becomes "SOIC8:DIP8"; the order is kept, so the main decal stays
        // first.
        if (found >= 0)
            piece = TrimSpaces(map.At(found).NewName);
    }
    return pieces.join(u':');
}

// Keeps only the row of the highest aID of one part number.
bool DropMultipleGatesFromTarget(const QSqlDatabase& target, const QString& table, const QString& legal, DbError* err)
{
    QSqlQuery rows(target);
    if (!RunQuery(rows, QStringLiteral("SELECT aID FROM %1 WHERE `Part Number` = :pn ORDER BY aID").arg(QuoteIdent(table)),
                  {{QStringLiteral(":pn"), legal}}, err))
        return false;
    // The keys are read completely before the first deletion, so the query is not walked while its
    // table changes.
    QList<qint64> ids;
    while (rows.next())
        ids << rows.value(0).toLongLong();
    // The loop stops one short of the end, and the ascending order makes the last key the highest.
    // Keys 3, 7 and 9 lose 3 and 7; with one row or none nothing is deleted.
    for (qsizetype i = 0; i + 1 < ids.size(); ++i)
        if (!RunStatement(target, QStringLiteral("DELETE FROM %1 WHERE aID = :id").arg(QuoteIdent(table)), {{QStringLiteral(":id"), ids[i]}}, err))
            return false;
    return true;
}

bool PTsExist(const QSqlDatabase& target, const QString& table, const QString& legal, DbError* err)
{
    // The result alone does not tell a missing row from a failed query, so the caller has to look
    // at `err` as well.
    bool found = false;
    QueryScalar(target, QStringLiteral("SELECT `Part Number` FROM %1 WHERE `Part Number` = :pn").arg(QuoteIdent(table)),
                {{QStringLiteral(":pn"), legal}}, &found, err);
    return found;
}

// The gate lines and side-table attributes of a chunk of a table's part types, read from the back
// end one statement each.
struct ChunkOfPartTypes {
    qsizetype end = 0;  // the row after the chunk
    // Both maps are keyed by the part type's QX_ID. A part type without an entry reads as an empty
    // list.
    QHash<qint64, QStringList> gateLines;
    QHash<qint64, QList<QVariantList>> attrRows;
    // The two errors are kept apart because they weigh differently: a failed gate read costs the
    // part types of the chunk their symbols and shows a message, while a failed attribute read
    // makes UpdateExtDBbyLF give up.
    DbError gateError;
    DbError attrError;

    // The chunk of `data` from `first`, the part type's key in column `idColumn`.
    void Read(const QList<QList<QVariant>>& data, qsizetype first, qsizetype idColumn)
    {
        // The last chunk is cut at the end of the data. If kRowsPerStatement were 100, 250 rows
        // would give chunks starting at 0, 100 and 200, the last one ending at 250.
        end = std::min(data.size(), first + kRowsPerStatement);
        QList<qint64> ids;
        for (qsizetype r = first; r < end; ++r)
            ids << data.at(r).at(idColumn).toLongLong();
        // Cleared for each chunk, so the failure of an earlier chunk is not reported again for
        // part types that were read properly.
        gateError = {};
        attrError = {};
        ReadGateLinesOf(ids, gateLines, &gateError);
        ReadChildRows(QStringLiteral("QX_Attributes"), QStringLiteral("AttributeName, AttributeValue"), QStringLiteral("ID"),
                      QVariantList(ids.cbegin(), ids.cend()), attrRows, &attrError);
    }
};

// The outcome of a row step: go on, give the table up, or end the program.
enum class Step { Go, Skip, GiveUp, End };

// Any answer other than Yes or No counts as Cancel. The outcomes are passed in the order Yes, No,
// Cancel and differ between the calls, so each call has to be read with the text of its own box.
Step AskEnd(MsgAnswer answer, Step onYes, Step onNo, Step onCancel)
{
    return answer == MsgAnswer::Yes ? onYes : answer == MsgAnswer::No ? onNo : onCancel;
}

} // namespace

// The target table must already have all the columns written here, which is why UpdateDxDB has it
// checked and fixed first. False makes UpdateDxDB stop the whole run; run.endProgram and
// run.Cancel tell the caller how the user wanted it to stop.
bool UpdateExtDBbyLF(const QSqlDatabase& target, const DxTableDefRec& def, const QStringList& resident,
                     const QStringList& absList, DxMigrationState& state, bool netlistFlow, DxUpdateRun& run, IProgress* prg2)
{
    // The select list: the resident columns that the table's name rule keeps, then the decal.
    QList<Slot> slots_;
    for (const QString& column : resident) {
        if (column == QLatin1String("ID_Parttype") || column.startsWith(QLatin1String("Rules__")))
            continue;
        // The side-table step renames the same attribute in the same way, so the height lands in
        // one column whichever table it comes from.
        slots_ << Slot{column, column == QLatin1String("Geometry__Height") ? QStringLiteral("Height") : column, false};
    }
    // The decal goes last, and the order of the slots is also the order of the select list, so a
    // slot's index is its column number in every row read below.
    slots_ << Slot{QStringLiteral("QX_DECAL"), netlistFlow ? QStringLiteral("PKG_TYPE") : QStringLiteral("Cell Name"), true};
    if (prg2)
        prg2->SetVisible(true);

    // With an empty gate map the user may choose to write the gate names unchanged. The answer is
    // local to this call, so it holds for one table.
    bool gatesAsTheyStand = false;
    if (state.GateMapCount() == 0) {
        if (MsgBox(QStringLiteral("No legalized gatenamelist was found. Could be that:") + kCrLf
                       + QStringLiteral("-one of the above routines were not run") + kCrLf + QStringLiteral("-no need for legalize") + kCrLf
                       + QStringLiteral("Click Yes to ignore or No to interrupt."),
                   MsgButtons::YesNo)
            != MsgAnswer::Yes)
            return false;
        gatesAsTheyStand = true;
    }

    QVariantMap values;
    QStringList conditions;
    // Each family gets its own placeholder prefix, :f0, :f1 and so on, so the values bound for one
    // cannot replace those of another. The brackets keep each condition whole when they are joined
    // by OR.
    for (int i = 0; i < def.LogicFamilies.size(); ++i)
        conditions << QStringLiteral("(") + LogicFamilyCondition(def.LogicFamilies[i], QStringLiteral("QX_LogicFamily"), QStringLiteral(":f%1").arg(i), values)
                          + QStringLiteral(")");
    QStringList select;
    for (const Slot& s : slots_)
        select << QuoteIdent(s.src);
    QSqlQuery rows(adoConn());
    DbError err;
    // A definition without logic families selects nothing: the condition "0" is false for every
    // row, whereas leaving out the condition would select the complete table.
    const QString filter = conditions.isEmpty() ? QStringLiteral("0") : conditions.join(QStringLiteral(" OR "));
    QString name;
    QString stepText;
    // Captures the name and step text by reference, so the box shows the part type being worked on
    // when the error occurs. It returns false so that callers can return its result directly.
    const auto giveUp = [&](const DbError& e) {
        MsgBox(QStringLiteral("Error %1 %2 in function 'UpdateExtDBbyLF' processing LF:%3 Parttype:%4, %5.")
                   .arg(e.number)
                   .arg(e.description, def.LogicFamilies.join(QStringLiteral(", ")), name, stepText));
        return false;
    };
    // The order matters when two part types share a legalized name: both write to the same part
    // number, and the one with the higher QX_ID writes last.
    if (!RunQuery(rows, QStringLiteral("SELECT ") + select.join(u',') + QStringLiteral(", QX_Abs_value, QX_ID, QX_PTypeName FROM Parttypes WHERE ")
                            + filter + QStringLiteral(" ORDER BY QX_ID"),
                  values, &err))
        return giveUp(err);
    QList<QList<QVariant>> data;
    while (rows.next()) {
        QList<QVariant> row;
        // Three columns follow the slots. With 5 slots, columns 0 to 4 are the slot values, 6 is
        // the part type's key and 7 its name, which is where the offsets +1 and +2 below come
        // from.
        for (int c = 0; c < slots_.size() + 3; ++c)
            row << rows.value(c);
        // All rows are held in memory, which gives the bar its maximum before the work starts and
        // lets a chunk look ahead at the keys of later rows.
        data << row;
    }
    if (prg2)
        prg2->SetMax(static_cast<int>(data.size()));
    const QString table = QuoteIdent(def.DxTable);
    // The gate lines and side attributes of the part types, read a chunk of part types ahead (one
    // statement each per chunk, not per part type); a chunk's failed read is told at each of its
    // part types, where the read of that part type failed before.
    ChunkOfPartTypes chunk;
    for (qsizetype r = 0; r < data.size(); ++r) {
        const QList<QVariant>& row = data[r];
        const qint64 id = row[slots_.size() + 1].toLongLong();
        // `end` starts at 0, so the first row triggers the first read; after that a read happens
        // only when the row index reaches the end of the chunk.
        if (r >= chunk.end)
            chunk.Read(data, r, slots_.size() + 1);
        name = row[slots_.size() + 2].toString();
        QStringList scratch;
        const QString legal = FindNewName(name, state.PtypeMap, state, scratch, QStringLiteral("UpdateExtDBbyLF, ptype"));
        stepText = legal + QStringLiteral(", legalized: ") + name + QStringLiteral(" käsittelyssä ") + QString::number(r);
        if (prg2)
            prg2->SetValue(static_cast<int>(r));

        // An empty key would make every such part type one row: ask before anything is written.
        if (legal.isEmpty()) {
            // Yes passes over this part type alone, No ends the program, and Cancel leads to the
            // second question below.
            const Step step = AskEnd(MsgBox(QStringLiteral("Legalized parttypename string is empty for Part id '%1' (in krv parttypes table).").arg(id)
                                                + kCrLf + QStringLiteral("Click Yes to continue, No to stop, or Cancel to end."),
                                            MsgButtons::YesNoCancel),
                                     Step::Skip, Step::End, Step::GiveUp);
            if (step == Step::End) {
                run.endProgram = true;
                return false;
            }
            // After Cancel, a Yes here still skips just this part type and goes on; any other
            // answer gives the table up.
            if (step == Step::GiveUp
                && MsgBox(QStringLiteral("Internal error in function 'UpdateAttrsFrSideTable'.") + kCrLf + QStringLiteral("Continue?"),
                          MsgButtons::YesNo)
                       != MsgAnswer::Yes)
                return false;
            continue;
        }

        // Comes before the writes, because every statement below finds its row by part number and
        // would otherwise change each duplicate. If this fails and the user answers Yes, the work
        // goes on with the duplicates still there.
        if (!DropMultipleGatesFromTarget(target, def.DxTable, legal, &err)) {
            const Step step = AskEnd(MsgBox(ErrText(err) + QStringLiteral(" in function 'DropMultipleGatesFromTarget'.") + kCrLf
                                                + QStringLiteral("No=stop, Cancel=End"),
                                            MsgButtons::YesNoCancel),
                                     Step::Go, Step::End, Step::End);
            if (step == Step::End) {
                run.endProgram = true;
                return false;
            }
        }

        // SYMBOL: the gate decal names, legalized unless written as they stand.
        bool found = false;
        QString gateMessage;
        // After a failed chunk read `found` stays false and the symbol step is left out, but the
        // other columns of the part type are still written.
        QStringList gates = chunk.gateError.IsSet() ? QStringList()
                                                    : GateDecalNamesOf(id, chunk.gateLines.value(id), found, gateMessage);
        if (chunk.gateError.IsSet())
            gateMessage = GateReadFailureText(id, chunk.gateError);
        if (!gateMessage.isEmpty())
            MsgBox(gateMessage);
        // Only this branch can insert a row. Without gates found, the updates further down take
        // effect only if the part number is already in the table.
        if (found) {
            if (!gatesAsTheyStand)
                for (QString& g : gates)
                    g = FindNewName(g, state.GateMap, state, scratch, QStringLiteral("Gatedatacollect, gates"));
            // The names form one comma-separated text: gates AND2 and OR2 are stored as
            // "AND2,OR2".
            const QString list = gates.join(u',');
            DbError existsErr;
            const bool exists = PTsExist(target, def.DxTable, legal, &existsErr);
            if (existsErr.IsSet())
                MsgBox(QStringLiteral("Error in function 'PTsExist', error: %1 %2").arg(existsErr.number).arg(existsErr.description));
            // Both statements use the same two placeholders, so one set of values serves the
            // update and the insert.
            const QVariantMap gateValues{{QStringLiteral(":s"), list}, {QStringLiteral(":pn"), legal}};
            const bool ok = exists ? RunStatement(target, QStringLiteral("UPDATE %1 SET SYMBOL = :s WHERE `Part Number` = :pn").arg(table), gateValues, &err)
                                   : RunStatement(target, QStringLiteral("INSERT INTO %1 (SYMBOL, `Part Number`) VALUES (:s, :pn)").arg(table), gateValues, &err);
            // Yes leaves the symbol unwritten and goes on with the main columns; the other answers
            // end the program.
            if (!ok) {
                const Step step = AskEnd(MsgBox(ErrText(err) + QStringLiteral(" in function 'Gatedatacollect'.") + kCrLf
                                                    + QStringLiteral("Click No to Stop, Cancel to End"),
                                                MsgButtons::YesNoCancel),
                                         Step::Go, Step::End, Step::End);
                if (step == Step::End) {
                    run.endProgram = true;
                    return false;
                }
            }
        }

        // The main-table values.
        QStringList assigns;
        QVariantMap rowValues{{QStringLiteral(":pn"), legal}};
        for (int i = 0; i < slots_.size(); ++i) {
            const Slot& s = slots_[i];
            QString value = row[i].isNull() ? QString() : row[i].toString();
            // Placeholders are numbered by slot and not named after the column, since a column
            // name such as "Cell Name" holds a blank and cannot serve as one.
            const QString placeholder = QStringLiteral(":v%1").arg(i);
            QVariant bound;
            // Three things must hold for a conversion to a number: the slot is not the decal, the
            // table asks for absolute values, and the column is in the preference list, letter
            // case aside.
            if (!s.decal && def.AbsValue && InListNoCase(s.src, absList)) {
                QString failed;
                // -999999 stands for "no number" and is bound as NULL below. An empty value takes
                // it without a conversion attempt, so it neither raises the question nor enters
                // the fault list.
                const double n = value.isEmpty() ? -999999 : GetAbsValueFrString(value, failed);
                // The run object is shared by all tables, so a No silences this box for the rest
                // of the run, while after a Yes the next failed value asks again.
                if (!failed.isEmpty() && !run.AskedNo) {
                    const MsgAnswer a = MsgBox(QStringLiteral("Failed to convert attribute value '%1' to absolute value.").arg(value) + kCrLf
                                                   + QStringLiteral("Click 'Yes' to continue, 'No' to continue and skip messages or 'Cancel' to exit function."),
                                               MsgButtons::YesNoCancel);
                    if (a == MsgAnswer::Yes)
                        run.AskedYes = true;
                    else if (a == MsgAnswer::No)
                        run.AskedNo = true;
                    else {
                        run.Cancel = true;
                        return false;
                    }
                }
                // The fault is listed whether or not the box was shown, so values passed over
                // silently still reach the list.
                if (!failed.isEmpty())
                    run.AttrCompileList << failed + QStringLiteral(" parttype: ") + name;
                bound = n == -999999 ? QVariant() : QVariant(n);
            } else {
                // The renaming comes before the cut below, so what remains is the new name of the
                // first decal.
                if (s.decal)
                    value = NewDecalNames(value, state.DecalMap);
                // In this mode Cell Name keeps only the main decal: "SOIC8:DIP8" has its colon at
                // index 5 and becomes "SOIC8". In the netlist flow the decal goes to PKG_TYPE, so
                // the list stays whole.
                if (state.blnPro && s.dst == QLatin1String("Cell Name") && value.contains(u':'))
                    value = value.left(value.indexOf(u':'));
                // Three dashes are treated as no value, so the text itself does not reach the
                // target.
                if (value == QLatin1String("---"))
                    value.clear();
                bound = value;
            }
            assigns << QuoteIdent(s.dst) + QStringLiteral(" = ") + placeholder;
            rowValues.insert(placeholder, bound);
        }
        // All main columns go in one statement, so a single column that is refused leaves all of
        // them unwritten for this part type.
        if (!RunStatement(target, QStringLiteral("UPDATE %1 SET %2 WHERE `Part Number` = :pn").arg(table, assigns.join(QStringLiteral(", "))),
                          rowValues, &err)) {
            // Yes goes on to the side attributes of the same part type, No ends the program and
            // Cancel gives up the table.
            const Step step = AskEnd(MsgBox(ErrText(err) + QStringLiteral(" in function 'UpdateTargetTablebyMainTableAttributes'.") + kCrLf
                                                + QStringLiteral("Click ok to continue, no to stop, or cancel to interrupt"),
                                            MsgButtons::YesNoCancel),
                                     Step::Go, Step::End, Step::GiveUp);
            if (step == Step::End)
                run.endProgram = true;
            if (step != Step::Go)
                return false;
        }
        stepText = QString::number(r + 1) + QStringLiteral(" sflds updated");

        // The side-table attributes.
        if (chunk.attrError.IsSet())
            return giveUp(chunk.attrError);
        // These writes follow the main columns, so where an attribute has the same name as a main
        // column, the side-table value is the one that stays.
        for (const QVariantList& attr : chunk.attrRows.value(id)) {
            const QString attrName = attr.at(0).toString();
            if (attrName.isEmpty()) {
                // Yes skips only the nameless attribute. Any other answer leaves the remaining
                // attributes of this part type and the loop moves on to the next one.
                if (MsgBox(QStringLiteral("Attribute name length=0, parttype ID:'%1' in function 'UpdateAttrsFrSideTable'.").arg(id) + kCrLf
                               + QStringLiteral("Continue?"),
                           MsgButtons::YesNo)
                    != MsgAnswer::Yes)
                    break;
                continue;
            }
            // The lower-case copy makes both tests ignore letter case. An attribute pkg_type would
            // overwrite the decal list that the netlist flow has just stored in that column.
            // "Rules__Net" is dropped because its first six letters are "rules_", in line with the
            // Rules__ columns left out above.
            const QString lower = attrName.toLower();
            if (lower == QLatin1String("pkg_type") || lower.left(6) == QLatin1String("rules_"))
                continue;
            const QString value = attr.at(1).isNull() ? QString() : attr.at(1).toString();
            QVariant bound = value;
            if (def.AbsValue && !absList.isEmpty() && InListNoCase(attrName, absList)) {
                QString failed;
                const double n = value.isEmpty() ? -999999 : GetAbsValueFrString(value, failed);
                // Unlike the main columns, an empty value counts as a fault here: n is then
                // -999999, so the attribute is listed and NULL is written. No box appears at this
                // point; the question follows once all attributes of the part type are done.
                if (n != -999999 && failed.isEmpty()) {
                    bound = n;
                } else {
                    run.AttrCompileList << name + QStringLiteral(", Attr:'") + attrName + QStringLiteral("':'") + failed
                                               + QStringLiteral("  floating value not detected.");
                    bound = QVariant();
                }
            }
            // The name is trimmed only for the column; the tests above compare it with any blanks
            // it has.
            QString column = attrName.trimmed();
            if (column.compare(QLatin1String("geometry__height"), Qt::CaseInsensitive) == 0)
                column = QStringLiteral("Height");
            // One statement per attribute, so a column that is refused does not undo the
            // attributes written before it.
            if (!RunStatement(target, QStringLiteral("UPDATE %1 SET %2 = :v WHERE `Part Number` = :pn").arg(table, QuoteIdent(column)),
                              {{QStringLiteral(":v"), bound}, {QStringLiteral(":pn"), legal}}, &err)) {
                const MsgAnswer a = MsgBox(ErrText(err) + QStringLiteral(" in function 'UpdateAttrsFrSideTable', processing '%1'.").arg(id) + kCrLf
                                               + QStringLiteral("Click Yes to continue, No to stop, or Cancel to end."),
                                           MsgButtons::YesNoCancel);
                // No and Cancel both end the program here.
                if (a != MsgAnswer::Yes) {
                    run.endProgram = true;
                    return false;
                }
                // After Yes the attributes not yet written for this part type are left out, and
                // the next part type follows.
                break;
            }
        }

        // The fault list grows over all part types and tables, so the first entry brings up the
        // question. A Yes or No is kept in the migration state, which outlives this call, and the
        // question is not put again while either is set.
        if (!run.AttrCompileList.isEmpty() && !state.blnFloatAnsweredYes && !state.blnFloatAnsweredNo) {
            const MsgAnswer a = MsgBox(QStringLiteral("Failed to find Floating point value from one or more attributes.") + kCrLf + kCrLf
                                           + QStringLiteral("Click 'Yes' to continue (and stop by every fault),") + kCrLf
                                           + QStringLiteral("or 'No' for continue and get a list when completed,") + kCrLf
                                           + QStringLiteral("or 'Cancel' to abort immediately.") + kCrLf + run.AttrCompileList.join(kCrLf),
                                       MsgButtons::YesNoCancel, QStringLiteral("Please check original attribute value:"));
            if (a == MsgAnswer::Cancel)
                return false;
            (a == MsgAnswer::Yes ? state.blnFloatAnsweredYes : state.blnFloatAnsweredNo) = true;
        }
    }
    if (prg2)
        prg2->SetValue(0);
    return true;
}

// True when every named target table has a Logic library of the same name, letter case aside.
// Missing names go to `messages` under one heading, followed by the advice line; the two early
// failures show their own box and add no lines.
bool CheckDxLibsInLogic(ILogicApplication* logic, const QList<DxTableDefRec>& defs, QStringList& messages)
{
    if (!logic) {
        MsgBox(QStringLiteral("Could not connect to Logic for checking Libraries."));
        return false;
    }
    const auto libraries = logic->Libraries();
    if (!libraries || libraries->Count() == 0) {
        MsgBox(QStringLiteral("No libraries in Logic?"));
        return false;
    }
    QStringList names;
    for (const auto& library : *libraries)
        if (library)
            names << library->Name();
    bool missing = false;
    for (const DxTableDefRec& def : defs) {
        // A definition without a table name is passed over and does not count as missing.
        if (def.DxTable.isEmpty() || InListNoCase(def.DxTable, names))
            continue;
        if (!missing)
            messages << QStringLiteral("Libraries missing from Logic:");
        messages << def.DxTable;
        missing = true;
    }
    if (missing)
        messages << QStringLiteral("Please operate 'Organize Logic Libraries' and retry.");
    return !missing;
}

bool UpdateDxDB(DxMigrationState& state, bool netlistFlow, ILogicApplication* logic, DxUpdateRun& run,
                const std::function<void(const QString&)>& status, IProgress* prg, IProgress* prg2)
{
    const auto show = [&status](const QString& text) {
        if (status)
            status(text);
    };
    const QString path = GetPrefValue(QStringLiteral("DxDBFilename"));
    if (!FileExists(path)) {
        run.messages << QStringLiteral("Dx database '%1' not found. Please check and retry").arg(path);
        return false;
    }
    // Tested before the file is opened, because the run deletes and rewrites rows in its target.
    if (IsSameFile(path, Backend::strCurDBPath)) {
        run.messages << QStringLiteral("'%1' is the back-end database in use. The back-end database cannot be the target database.").arg(path);
        return false;
    }
    const QStringList absList = GetPrefList(QStringLiteral("dxAbsAttrs"));
    const QString opening = QStringLiteral("Opening data base '%1'.").arg(path);
    DbError err;
    QSqlDatabase target = OpenBackendFile(path, &err);
    if (!target.isOpen()) {
        MsgBox(QStringLiteral("Error in function 'UpdateDxDB': %1 %2").arg(err.number).arg(err.description));
        run.messages << opening;
        return false;
    }
    // The connection is closed on every way out; the transaction rolls back unless committed.
    struct Closer {
        QSqlDatabase& db;
        IProgress* prg;
        ~Closer()
        {
            if (prg)
                prg->SetValue(0);
            CloseDBConn(db);
        }
    } closer{target, prg};
    QList<DxTableDefRec> defs;
    // On failure the messages of this check stay in the run for the caller. On success they are
    // cleared, so the library box below shows only its own lines.
    if (!IsTabledefinitionsFound(defs, run.messages))
        return false;
    run.messages.clear();
    if (!CheckDxLibsInLogic(logic, defs, run.messages)) {
        if (!run.messages.isEmpty())
            MsgBox(run.messages.join(kCrLf));
        // Tells the caller that the library check has already been shown to the user, although its
        // lines are still in run.messages.
        run.libraryCheckShown = true;
        return false;
    }
    bool ok = false;
    {
        // This inner block ends before `closer` is destroyed, so the commit or rollback happens
        // while the connection is still open. Moving the transaction out of the block would change
        // that order.
        SqlTransaction transaction(target);
        if (!transaction.IsActive()) {
            MsgBox(QStringLiteral("Error in function 'UpdateDxDB': %1 %2").arg(transaction.Error().number).arg(transaction.Error().description));
            return false;
        }
        if (prg) {
            prg->SetMax(static_cast<int>(defs.size()));
            prg->SetVisible(true);
        }
        for (qsizetype c = 0; c < defs.size(); ++c) {
            // Taken by reference because the side attributes found below are stored in the
            // definition, which the table step then receives.
            DxTableDefRec& def = defs[c];
            if (prg)
                prg->SetValue(static_cast<int>(c));
            show(QStringLiteral("Processing '%1' (%2 of %3).").arg(def.DxTable).arg(c + 1).arg(defs.size()));
            // Nested in the outer transaction, one for each table. Committing it closes the work
            // on that table, but the rows last only if the outer commit succeeds too.
            SqlTransaction savepoint(target);
            // The main-table columns come first, as the side-attribute search takes them as input,
            // and both together make up the field list for the table check.
            const QStringList resident = CollectMainTblResidentAttributes(def.LogicFamilies);
            def.SideAttrs = CollectSideTblAttributes(def.LogicFamilies, resident);
            QString message;
            // Has to precede the filling, since the updates name these columns and fail if one is
            // absent.
            if (!CheckandFixDxTableNN(target, SourceFieldList(resident, def.SideAttrs), def, absList, netlistFlow, message)) {
                MsgBox(message);
                run.messages << QStringLiteral("Failed to modify the target table '%1'. Exiting.").arg(def.DxTable);
                return false;
            }
            // One failed table leaves the loop and the outer transaction uncommitted, so tables
            // finished earlier in the run are undone as well.
            if (!UpdateExtDBbyLF(target, def, resident, absList, state, netlistFlow, run, prg2)) {
                run.messages << QStringLiteral("Failed in updating the table '%1'.").arg(def.DxTable);
                return false;
            }
            if (!savepoint.Commit(&err))
                return false;
        }
        ok = transaction.Commit(&err);
        if (!ok) {
            MsgBox(QStringLiteral("Error in function 'UpdateDxDB': %1 %2").arg(err.number).arg(err.description));
            return false;
        }
    }
    if (prg && prg->Max() > 0)
        prg->SetValue(prg->Max());
    // Reached only after the commit, so a report always belongs to data that was stored. It needs
    // a Yes or No to the conversion question and at least one listed fault.
    if ((run.AskedYes || run.AskedNo) && !run.AttrCompileList.isEmpty()) {
        run.reportPath = UserDataFolder() + QStringLiteral("/$attributecompilereport.txt");
        // The report is opened only when it could be written, while the path is set in the run
        // either way.
        if (WriteArrayToFile(run.AttrCompileList, run.reportPath)) {
            if (IDesktopService* desktop = DesktopService())
                OpenWithDefaultProgramOrSay(desktop, run.reportPath);
        }
    }
    show(QString());
    return ok;
}

} // namespace korvane
