#pragma once
// Headless models of the list controls that window logic owns: the list view (items with
// sub-items, selection, bold, italic and check marks; columns with widths in twips), the
// multi-select list box and the grid of cells. Views bind them to Qt widgets
// (common/ui/ListAdapters.h); tests inspect them directly. Rows and columns are counted from 0
// here; the list helpers translate to the 1-based indexes their callers use.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace korvane {

// A check box's value as windows store and test it.
enum class CheckValue { Unchecked = 0, Checked = 1, Grayed = 2 };

struct ListViewItem {
    QString Text;
    QStringList ListSubItems; // the texts of the second and further columns
    bool Selected = false;
    bool Bold = false;
    bool Italic = false;
    bool Checked = false;
    int ForeColor = -1;       // the text colour as 0xRRGGBB; -1: the list's own
};

struct ListViewColumn {
    QString Text;
    int Width = 1440; // twips
};

class ListViewModel : public QObject {
    Q_OBJECT
public:
    explicit ListViewModel(QObject* parent = nullptr) : QObject(parent) {}

    // Columns.
    void SetColumns(const QList<ListViewColumn>& columns);
    const QList<ListViewColumn>& ColumnHeaders() const { return m_columns; }
    // Sets a column's width; a column that does not exist yet is added (with an empty header).
    void SetColumnWidth(int column, int twips);

    // 0: the user may edit an item's text in place; 1: only the program changes it.
    int LabelEdit() const { return m_labelEdit; }
    void SetLabelEdit(int labelEdit);
    bool Checkboxes() const { return m_checkboxes; }
    void SetCheckboxes(bool on);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on);

    // Items.
    int Count() const { return static_cast<int>(m_items.size()); }
    const ListViewItem& Item(int row) const { return m_items.at(row); }
    const QList<ListViewItem>& Items() const { return m_items; }
    void Clear();
    // Appends an item with only its text; returns its row.
    int Add(const QString& text);
    // Removes a row; the rows below move up.
    void Remove(int row);
    // Sets the text of the column `column` (1 = the second column) of a row.
    void SetSubItem(int row, int column, const QString& text);
    void SetText(int row, const QString& text);
    void SetSelected(int row, bool on);
    void SetBold(int row, bool on);
    void SetItalic(int row, bool on);
    void SetChecked(int row, bool on);
    void SetForeColor(int row, int rgb);
    bool IsValidRow(int row) const { return row >= 0 && row < Count(); }

signals:
    // Items, columns or flags were replaced: redraw everything.
    void reset();
    // An item was appended at `row`.
    void itemAdded(int row);
    // One item changed.
    void itemChanged(int row);

private:
    QList<ListViewColumn> m_columns;
    QList<ListViewItem> m_items;
    int m_labelEdit = 0;
    bool m_checkboxes = false;
    bool m_multiSelect = true;
};

class ListBoxModel : public QObject {
    Q_OBJECT
public:
    explicit ListBoxModel(QObject* parent = nullptr) : QObject(parent) {}

    int ListCount() const { return static_cast<int>(m_entries.size()); }
    QString List(int index) const { return m_entries.at(index).text; }
    bool Selected(int index) const { return m_entries.at(index).selected; }
    int SelCount() const;
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on);

    void Clear();
    int AddItem(const QString& text);
    void RemoveItem(int index);
    // With single selection, selecting an entry deselects the others.
    void SetSelected(int index, bool on);

signals:
    void reset();
    void itemAdded(int index);
    void itemChanged(int index);

private:
    struct Entry {
        QString text;
        bool selected = false;
    };
    QList<Entry> m_entries;
    bool m_multiSelect = true;
};

class GridModel : public QObject {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr) : QObject(parent) {}

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    // Resizes the grid, keeping the cells that still fit.
    void SetSize(int rows, int columns);
    QString CellText(int row, int column) const { return m_cells.at(Index(row, column)).text; }
    bool CellSelected(int row, int column) const { return m_cells.at(Index(row, column)).selected; }
    void SetCellText(int row, int column, const QString& text);
    void SetCellSelected(int row, int column, bool on);
    void ClearSelection();
    QString ColumnHeader(int column) const { return m_headers.value(column); }
    void SetColumnHeader(int column, const QString& text);
    // A cell's back colour as 0xRRGGBB; kNoColor leaves the palette's base colour.
    static constexpr qint64 kNoColor = -1;
    qint64 CellBackColor(int row, int column) const { return m_cells.at(Index(row, column)).backColor; }
    void SetCellBackColor(int row, int column, qint64 rgb);
    // A cell's text alignment: 0 left (the default), 1 right, 2 centred.
    static constexpr int kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2;
    int CellAlign(int row, int column) const { return m_cells.at(Index(row, column)).align; }
    void SetCellAlign(int row, int column, int align);
    bool CellCentered(int row, int column) const { return CellAlign(row, column) == kAlignCenter; }
    void SetCellCentered(int row, int column, bool on) { SetCellAlign(row, column, on ? kAlignCenter : kAlignLeft); }
    // Column widths in pixels, as the grid control counts them (the view takes them as logical
    // pixels); a column without a width set shows at kDefaultWidth, and 0 hides it. Kept over SetSize.
    static constexpr int kDefaultWidth = 100;
    int ColumnWidth(int column) const { return m_widths.value(column, kDefaultWidth); }
    void SetColumnWidth(int column, int pixels);
    // The user dragged a column's border: the view reports the new width (columnWidthChanged).
    void TakeColumnWidth(int column, int pixels);
    // Whether the header row with the column titles is shown (it is at start).
    bool HeaderVisible() const { return m_headerVisible; }
    void SetHeaderVisible(bool on);

signals:
    void reset();
    void cellChanged(int row, int column);
    // The program set a width (the view applies it).
    void columnWidthSet(int column);
    // The user changed a width in the view.
    void columnWidthChanged(int column, int pixels);

private:
    int Index(int row, int column) const { return row * m_columns + column; }
    struct Cell {
        QString text;
        bool selected = false;
        qint64 backColor = kNoColor;
        int align = kAlignLeft;
    };
    int m_rows = 0;
    int m_columns = 0;
    QList<Cell> m_cells;
    QStringList m_headers;
    QList<int> m_widths;
    bool m_headerVisible = true;
};

} // namespace korvane
