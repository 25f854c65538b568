#pragma once
// The run-wide state of the DxDatabook migration: the values the migration window sets and every
// migration step reads (target databook, decal library, map file paths, the flows), the
// illegal-character lists as the window's load read them, and the three name maps that the decal
// availability check fills. One object per program run: the opener of the migration windows owns
// it and hands it to the windows and the steps when they are made; tests make their own.

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// One entry of a name map: an item of a PADS library (or a part type of the back end) with the
// legal, unique name the migration gives it. For the family-to-table list LibName carries the
// logic family and NewName its Dx table.
struct RenameRec {
    QString OldName;
    QString NewName;
    QString LibName;
    QString LogicFamily;
    qint16 Flag = 0; // 0 unchanged, 1 illegal characters replaced, 2 renamed for a clash
};

// A name map: a growing list of entries in table order, with an index from the trimmed OldName to
// the lowest position that holds it, which the look-ups of new names use. OldName, once appended,
// is never changed; NewName and Flag are set by the legal-name finders.
class DxNameMap {
public:
    const QList<RenameRec>& Entries() const { return m_entries; }
    qint64 Count() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    const RenameRec& At(qint64 index) const { return m_entries.at(index); }
    // The entry for its NewName and Flag.
    RenameRec& operator[](qint64 index);
    // The new names of the entries before `end`, folded (`NameKeyNoCase`). Kept between calls and
    // extended while `end` grows, so naming the entries one after another reads each name once;
    // changing an entry below the kept range starts it anew.
    const QSet<QString>& NewNameKeysBefore(qint64 end);
    void Append(const RenameRec& entry);
    // Replaces every entry (a map read from its file).
    void Assign(const QList<RenameRec>& entries);
    void Clear();
    // The lowest position whose OldName, trimmed of blanks, equals the trimmed name (exactly);
    // -1 when none does.
    qint64 FindOldName(const QString& name) const;

private:
    void Index(qint64 position);
    QList<RenameRec> m_entries;
    QHash<QString, qint64> m_byOldName;
    QSet<QString> m_newNameKeys;
    qint64 m_keysEnd = 0;
};

// Blanks (spaces) trimmed from both ends.
QString TrimSpaces(const QString& text);

// What the library organization copied: gates, PCB decals and line items.
struct CopyStatsRec {
    qint64 GateCount = 0;
    qint64 DecalCount = 0;
    qint64 LineCount = 0;
};

struct DxMigrationState {
    // Settings of the migration window as the steps read them.
    QString sDxDBFile;     // the target databook (DxDBFilename)
    QString sPcbDecalLib;  // the library that receives the PCB decals (PcbDecalLibName)
    QString sSubFolder;    // the subfolder of the Logic project folder (DxMigrSubFolder)
    QString sDecalMapFile; // the three map files in the map file folder; empty until a load found
    QString sGateMapFile;  // PADS Logic running
    QString sPtypeMapFile;
    bool blnIntegratedFlow = true; // "Netlist flow" not ticked
    bool blnPro = false;

    // The illegal characters of item names, one character per entry, as the last load of the
    // migration window read them; AttrChars is fixed.
    QStringList PtypeChars;
    QStringList DecalChars;
    QStringList GateChars;
    QStringList AttrChars;

    // The name maps; their counts are their sizes.
    DxNameMap DecalMap;
    DxNameMap GateMap;
    DxNameMap PtypeMap;
    qint64 DecalMapCount() const { return DecalMap.Count(); }
    qint64 GateMapCount() const { return GateMap.Count(); }
    qint64 PtypeMapCount() const { return PtypeMap.Count(); }
    // The floating-value question of the databook update was answered (Yes or No): it is not
    // asked again in this program run.
    bool blnFloatAnsweredYes = false;
    bool blnFloatAnsweredNo = false;

    // The report of fixed names ("$$$namefixes.txt" in the map file folder), set by the decal
    // availability check.
    QString sFixedNamesFile;

    // The counts of the last library organization.
    CopyStatsRec CopyStats;

    // Empties the three name maps.
    void ResetNameMaps();
};

} // namespace korvane
