#pragma once
// One worksheet of a workbook: reading cells and their shown text, writing values and styles,
// and the row edits that filling a template needs (insert, duplicate, copy styles).

#include "common/workbook/TextArena.h"

#include <QDateTime>
#include <QDomDocument>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace korvane::workbook {

class Workbook;

// What a cell holds. For a formula, `kind` and the value fields describe its cached result.
struct CellValue {
    enum class Kind { Empty, String, Number, Boolean, Date, Error };
    Kind kind = Kind::Empty;
    QString text;      // strings and errors
    double number = 0; // numbers and dates (the serial)
    bool boolean = false;
    QDateTime date;    // dates
    QString formula;   // without the leading "="; empty when the cell holds no formula
};

class Worksheet {
public:
    QString name() const { return name_; }

    // ---- reading
    CellValue value(int row, int column) const;
    // The cell as a user sees it (see the layer's notes for the rules).
    QString text(int row, int column) const;
    // `rows` x `columns` texts from (firstRow, firstColumn), one list per row.
    QList<QStringList> texts(int firstRow, int firstColumn, int rows, int columns) const;
    // The last row with a value in `column`, the last column with a value in `row`; 1 when none.
    int lastRowInColumn(int column) const;
    int lastColumnInRow(int row) const;
    // How many cells of `row`, from column 1 on, show text before the first empty one.
    int countFilledFromFirstColumn(int row) const;
    // The number-format code that applies to the cell.
    QString numberFormat(int row, int column) const;
    // In character units.
    double columnWidth(int column) const;
    int rowCount() const; // the highest row number with a row entry

    // ---- writing values
    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, double value);
    void setDate(int row, int column, const QDateTime& value);
    // `formula` with or without its leading "="; stored without a cached value.
    void setFormula(int row, int column, const QString& formula);
    void clearCell(int row, int column);
    // One row per line, one column per tab-separated field, from (firstRow, firstColumn).
    void fillFromTabLines(const QStringList& lines, int firstRow = 1, int firstColumn = 1);
    // A format that every cell written from now on receives ("@" keeps them text to Excel too).
    void setWriteNumberFormat(const QString& code) { writeFormat_ = code; }

    // ---- styles
    void setBold(int row, int column);
    void setFontColor(int row, int column, int paletteIndex);
    void setSolidFill(int row, int column, int paletteIndex);
    void setWrap(int row, int column);
    void setNumberFormat(int row, int column, const QString& code);
    void setColumnWidth(int column, double width);
    // Gives rows firstRow..lastRow the cell styles of `sourceRow`; values stay as they are.
    void copyRowStyles(int sourceRow, int firstRow, int lastRow);

    // ---- rows
    // Everything at and below `atRow` moves down `count` rows; references follow.
    void insertRows(int atRow, int count);
    // Puts `times` copies of `row` (values, styles, formulas adjusted) directly below it.
    void duplicateRow(int row, int times);

private:
    friend class Workbook;

    struct Attr {
        QString name;
        QString value;
    };
    // The t attribute of a cell; Other keeps its text among the cell's extras.
    enum class Type : quint8 {
        None, Number, SharedString, InlineString, FormulaString, Boolean, Error, IsoDate, Other
    };
    // What few cells have: formulas, rich text, attributes and children the layer does not read.
    struct Extra {
        QString typeText; // an unknown t attribute
        QString formula;
        QList<Attr> formulaAttrs;
        QList<Attr> attrs;
        QString inlineXml; // the <is> element as read when it holds more than plain text (runs, phonetics)
        QString xml;       // children the layer does not interpret, kept as read
    };
    // A cell in a few bytes: the texts live in the sheet's text arena, the rare parts in extras_.
    struct Cell {
        quint64 text = ~quint64(0); // the <v> text, or an inline string's text, runs joined
        qint32 style = 0;
        quint32 extra = kNoExtra;
        quint16 column = 0;
        Type type = Type::None;
        bool hasFormula = false;
    };
    static constexpr quint32 kNoExtra = ~quint32(0);
    struct Row {
        quint32 attrs = 0;       // index into attrSets_: everything of the row element but r
        std::vector<Cell> cells; // by column
    };

    Worksheet(Workbook* book, const QString& name, const QString& partName);
    // Streams the sheet part: the cells go into the compact store, the rest into the skeleton.
    bool load(QIODevice& device, QString& error);
    bool loadCells(QXmlStreamReader& r, const QString& what, QString& error);
    void loadInlineString(QXmlStreamReader& r, Cell& cell);
    void placeCell(Row& row, const Cell& cell);
    // Writes the sheet part in pieces, never the whole part as one text.
    bool write(QIODevice& out) const;

    static Type TypeOf(QStringView t);
    QString typeText(const Cell& cell) const;
    bool hasValue(const Cell& cell) const;

    const Cell* findCell(int row, int column) const;
    Cell& cellForWrite(int row, int column);
    // A fresh cell with the style the old one had; the extras of the old one are let go.
    Cell& resetCell(int row, int column);
    int cellStyle(int row, int column) const;
    void setCellStyle(int row, int column, int style);
    void applyWriteFormat(int row, int column);
    CellValue valueOf(const Cell& cell) const;
    QString formulaOf(int row, int column, const Cell& cell) const;
    bool isSharedFormula(const Cell& cell) const;
    Extra& extraFor(Cell& cell);
    const Extra* extraOf(const Cell& cell) const;
    void releaseExtra(Cell& cell);
    const QList<Attr>& rowAttrs(const Row& row) const { return attrSets_[row.attrs]; }
    quint32 internAttrs(const QList<Attr>& attrs);
    void unshareFormulas();
    void shiftElementsBelow(int atRow, int count);
    QDomElement ensureCols();

    Workbook* book_;
    QString name_;
    QString partName_;
    QDomDocument skeleton_; // the sheet part without its cell data
    std::map<int, Row> rows_;
    TextArena texts_;
    std::vector<Extra> extras_;
    std::vector<quint32> freeExtras_;
    std::vector<QList<Attr>> attrSets_{QList<Attr>()}; // rows share their attribute lists
    QHash<QString, quint32> attrSetIndex_;
    struct SharedMaster {
        int row = 0;
        int column = 0;
        QString formula;
    };
    std::map<QString, SharedMaster> sharedMasters_; // by the si of a shared formula
    QString writeFormat_;
    bool dirty_ = false;
};

} // namespace korvane::workbook
