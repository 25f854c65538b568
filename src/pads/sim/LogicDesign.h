#pragma once
// A PADS Logic design ASCII file held in memory the way the simulated PADS Logic edits it. Every
// line of the file is kept with its own line end; the sections the object model serves (fields,
// sheets, part types, part items, CAE decals) are indexed over those lines, as the scan that every
// reader of the format shares (pads/LogicDesignScan.h) finds them. An edit re-renders
// only the items it touches and then indexes the file again (or, when it rewrote one part item's
// own lines, that item alone), so whatever it did not touch is
// written back byte for byte, and the counts of an item's header (labels, attributes, pins)
// always match the lines that follow it.

#include "pads/LogicDesignScan.h"
#include "pads/PadsStatus.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

struct LogicNameValue {
    QString name;
    QString value;
};

struct LogicFieldEntry {
    int line = 0;
    QString name;
    QString value;
};

struct LogicSheetEntry {
    int line = 0;
    QString number; // word 1 of the "*SHT*" line
    QString name;   // word 2, or "Sheet " + word 1 when word 2 holds "$$$NONE"
};

// The gates of a part type (LogicGateDef, ReadLogicGates) are read by the scan in
// pads/LogicDesignScan.h.

// A part type's and a CAE decal's lines, as the scan found them.
using LogicPartTypeEntry = LogicScanPartType;
using LogicCaeDecalEntry = LogicScanCaeDecal;

// A "*CAEDECAL*" or "*PARTTYPE*" section: an export has one of each on every sheet.
struct LogicEntrySection {
    int header = 0; // the header line
    int end = 0;    // the line of the next header
    int sheet = -1; // index into Sheets()
};

// One item of a part section: a gate of a component ("U1-A") or a whole one-gate component.
struct LogicPartItem {
    int first = 0;
    int count = 0;
    QString name;       // as written: "U1-A"
    QString refdes;     // "U1"
    QString gateSuffix; // "A"; "" for a one-gate component
    QString partType;
    double x = 0;
    double y = 0;
    int kind = 0;
    int sheet = -1; // index into Sheets()
    int section = -1;
    QStringList labels; // the label names, "REF-DES", "PART-TYPE", "*" or an attribute name; hidden ones left out
    QList<LogicNameValue> attributes; // without "PCB DECAL"
    QString decal;

    bool isPart() const { return kind == 0 || kind == 2 || kind == 32; }
    int gateNumber() const;
};

struct LogicPartSection {
    int header = 0; // the "*PART*" line
    int end = 0;    // the line of the next section's header
    int sheet = -1;
};

// A component: the part items of one designator, in file order.
struct LogicComponentEntry {
    QString refdes;
    QList<int> items; // indexes into Items()
};

class LogicDesign {
public:
    // Reads the bytes of a design file; 5 naming the file and line when it is not one.
    PadsStatus Parse(const QByteArray& bytes, const QString& fileName);
    // The empty design of an untitled document.
    static QByteArray EmptyDesignBytes();
    // The file's bytes in its code page (the header's, else the user's). A character the page
    // cannot hold refuses the save, as PADS does, with 5 naming the character, its line and `path`:
    // never a "?" in the file.
    PadsResult<QByteArray> Encoded(const QString& path) const;
    // The bytes of Encoded; empty when it refuses.
    QByteArray Bytes() const;

    const QList<LogicFieldEntry>& Fields() const { return m_fields; }
    const QList<LogicSheetEntry>& Sheets() const { return m_sheets; }
    // The part types and CAE decals of the design, each once (names matched ignoring case), as the
    // first section that lists it has it.
    const QList<LogicPartTypeEntry>& PartTypes() const { return m_partTypes; }
    const QList<LogicCaeDecalEntry>& CaeDecals() const { return m_caeDecals; }
    // Every listing of every section in file order: each sheet's sections list the part types and
    // decals of that sheet's parts, so a part type used on two sheets is listed twice.
    const QList<LogicPartTypeEntry>& PartTypeListings() const { return m_partTypeListings; }
    const QList<LogicCaeDecalEntry>& CaeDecalListings() const { return m_caeDecalListings; }
    const QList<LogicEntrySection>& PartTypeSections() const { return m_partTypeSections; }
    const QList<LogicEntrySection>& CaeDecalSections() const { return m_caeDecalSections; }
    const QList<LogicPartItem>& Items() const { return m_items; }
    const QList<LogicComponentEntry>& Components() const { return m_components; }
    QStringList Lines(int first, int count) const { return m_lines.mid(first, count); }

    // Lookups ignoring letter case; -1 when absent.
    int FindComponent(const QString& refdes) const;
    int FindPartType(const QString& name) const;
    int FindField(const QString& name) const;
    int FindSheet(const QString& name) const;
    int FindCaeDecal(const QString& name) const;
    // The listing (an index into PartTypeListings) of a part type for a part on `sheet`, by the rule
    // the design readers take a part's listing by (OwnSheetListingFirst): the first in a section of
    // that sheet, else the first of the design; -1 when none lists it.
    int FindPartTypeListing(const QString& name, int sheet) const;
    // Sheet width and height from the design's sheet-size setting; 17000 x 11000 without one.
    QPair<double, double> SheetSize() const;

    // Edits. Each keeps the rest of the file as it was.
    void SetField(const QString& name, const QString& value);
    bool DeleteField(const QString& name);
    // Sets the attribute on every gate of the component (added when absent).
    bool SetAttribute(const QString& refdes, const QString& name, const QString& value);
    bool DeleteAttribute(const QString& refdes, const QString& name);
    // Hiding keeps the attribute's label line with its place and font and sets its flags word to
    // 0; showing sets it to 3 (name and value), or adds a label at the gate's origin when there is
    // none. An export whose label lines have no flags word loses the line when it is hidden.
    bool SetLabelVisible(int item, const QString& attribute, bool visible);
    bool RemoveComponent(const QString& refdes);
    // The gates keep their suffixes.
    bool RenameComponent(const QString& refdes, const QString& newRefdes);
    // The part type on every gate, its "PCB DECAL" the given one when not empty; the sections of
    // the gates' sheets list the part type and its decals afterwards.
    bool SetPartType(const QString& refdes, const QString& partType, const QString& pcbDecal);
    // Adds a component of a part type of the design with all its gates at (x, y) on the sheet;
    // the attributes are given, "PCB DECAL" last. The sheet's sections list the part type and its
    // gates' decals afterwards.
    bool AddComponent(const QString& refdes, int partType, int sheet, double x, double y,
                      const QList<LogicNameValue>& attributes, const QString& pcbDecal);
    // Appends an entry (its lines, no empty line) to the "*PARTTYPE*" or "*CAEDECAL*" section of
    // the entry sheet (SetEntrySheet), or of the last sheet that has one; false, and the design as
    // it was, when the design has no such section or the entry's counts do not read.
    bool AddPartTypeEntry(const QStringList& lines);
    bool AddCaeDecalEntry(const QStringList& lines);
    // The sheet whose sections take the entries added next; -1 for the last that has them.
    void SetEntrySheet(int sheet) { m_entrySheet = sheet; }

    // A journal of the edits from BeginChanges on, so that an edit made in place can be taken back.
    // ChangedSinceBegin is false when every line an edit wrote is the line that stood there;
    // ChangedLinesFit whether the page of the file can hold every line written (EncodedChanges
    // is then sure to hold them too). RollBack restores the lines and indexes as they were at
    // BeginChanges; both it and EndChanges close the journal.
    void BeginChanges();
    bool ChangedSinceBegin() const { return m_journalChanged; }
    bool ChangedLinesFit() const;
    void RollBack();
    void EndChanges();

private:
    struct Change {
        int first = 0;
        int newCount = 0;
        bool changed = false;
        QStringList oldLines;
        QStringList oldEnds;
    };

    PadsStatus Reindex();
    // An item's own lines replaced by lines that keep its name, place and kind (a new part type):
    // the item alone is read again and the line numbers after it move. False, with nothing
    // changed, for any other replacement.
    bool ReplaceItemLines(int first, int count, const QStringList& lines, const QStringList& ends);
    void ShiftLines(int from, int delta, int firstItem);
    // An item's own lines removed, with the blank line before it: the item leaves the indexes, and
    // its component with it when it was the last. False, with nothing changed, for anything else.
    bool RemoveItemLines(int first, int count, const QStringList& lines);
    void RawReplace(int first, int count, const QStringList& lines, const QStringList& ends);
    PadsStatus Index(const QString& fileName);
    void ClearIndexes();
    void IndexComponents();
    PadsStatus Replace(int first, int count, const QStringList& lines);
    QStringList RenderItem(int item, const QList<LogicNameValue>& attributes, const QString& decal,
                           const QStringList* labelPairs = nullptr) const;
    int PartSectionOf(int sheet) const;
    bool AddEntry(int header, int lastEnd, const QStringList& lines);
    // The section of the entry sheet, else the last; -1 when there is none.
    template <class Entry>
    bool AddListing(const QList<LogicEntrySection>& sections, const QList<Entry>& listings, const QStringList& lines,
                    int sheet);
    // Lists the part type and its gates' decals in the sections of `sheet` when they do not yet;
    // a sheet without such a section is left as it is.
    void ListOnSheet(const QString& partType, int sheet);
    // The sheet of a part-type section; INT_MIN for no section.
    int ListingSheet(int section) const;

    QStringList m_lines;
    QStringList m_ends; // each line's own end; "" for a last line without one
    QString m_newLineEnd = QStringLiteral("\r\n");

    QList<LogicFieldEntry> m_fields;
    int m_fieldsHeader = -1;
    QList<LogicSheetEntry> m_sheets;
    QList<LogicEntrySection> m_partTypeSections;
    QList<LogicEntrySection> m_caeDecalSections;
    QList<LogicPartTypeEntry> m_partTypeListings;
    QList<LogicCaeDecalEntry> m_caeDecalListings;
    QList<LogicPartTypeEntry> m_partTypes; // the first listing of each name
    QList<LogicCaeDecalEntry> m_caeDecals;
    int m_entrySheet = -1;
    QList<LogicPartItem> m_items;
    QList<LogicPartSection> m_partSections;
    QList<LogicComponentEntry> m_components;
    // The case-folded designator of each component: its index in m_components. Built with the
    // list and only there, so the two always agree.
    QHash<QString, int> m_componentByRefdes;

    bool m_journaling = false;
    bool m_journalChanged = false;
    QList<Change> m_journal;
    QString m_journalText; // the lines written since BeginChanges
};

// The entry sheet of a design (LogicDesign::SetEntrySheet) for the life of the scope.
class LogicEntrySheetScope {
public:
    LogicEntrySheetScope(LogicDesign& design, int sheet) : m_design(design) { design.SetEntrySheet(sheet); }
    ~LogicEntrySheetScope() { m_design.SetEntrySheet(-1); }
    LogicEntrySheetScope(const LogicEntrySheetScope&) = delete;
    LogicEntrySheetScope& operator=(const LogicEntrySheetScope&) = delete;

private:
    LogicDesign& m_design;
};

// Word `index` of a blank-separated line replaced; the columns after it keep their places where
// the blanks allow.
QString ReplaceLineWord(const QString& line, int index, const QString& word);

} // namespace korvane
