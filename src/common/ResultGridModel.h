#pragma once
// The read-only result of one statement as a grid shows it: the record source (statement and bound
// values), the column names, every row fetched (so the count is exact; SQLite reports no size),
// column widths in twips (a width of 0 hides the column), the current cell and the selected rows.
// Its owner may mark one column editable. Windows own one per grid; tests inspect it directly.

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace korvane {

class ResultGridModel : public QObject {
    Q_OBJECT
public:
    explicit ResultGridModel(QObject* parent = nullptr) : QObject(parent) {}

    // Runs the statement with its bound values on `db` and takes the whole result. On failure the
    // model keeps what it held and `error` gets the engine's text.
    bool Load(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {}, QString* error = nullptr);
    // Takes the whole result of `query`, which the caller has already run from `sql` with `values`
    // (a back end's statement is run through the back end's own helpers, which put it in the form
    // its engine reads; this module cannot). The statement and values become the record source.
    // On failure (a query that is not active, or a row that cannot be read) the model keeps what it
    // held and `error` gets the engine's text.
    bool TakeResult(QSqlQuery& query, const QString& sql, const QVariantMap& values = {}, QString* error = nullptr);
    // Empties the model (no record source, no columns, no rows).
    void Clear();

    const QString& RecordSource() const { return m_sql; }
    const QVariantMap& RecordSourceValues() const { return m_values; }
    const QStringList& ColumnNames() const { return m_columns; }
    int Columns() const { return static_cast<int>(m_columns.size()); }
    int Rows() const { return static_cast<int>(m_rows.size()); }
    QVariant Value(int row, int column) const { return m_rows.value(row).value(column); }
    QString Text(int row, int column) const;

    // Widths in twips by column; a column without a width set shows at kDefaultWidth.
    static constexpr int kDefaultWidth = 1440;
    int ColumnWidth(int column) const { return m_widths.value(column, kDefaultWidth); }
    void SetColumnWidth(int column, int twips);
    bool ColumnHidden(int column) const { return ColumnWidth(column) == 0; }

    // The current cell (-1, -1 without one) and the selected rows.
    int CurrentRow() const { return m_currentRow; }
    int CurrentColumn() const { return m_currentColumn; }
    void SetCurrentCell(int row, int column);
    bool RowSelected(int row) const { return m_selected.contains(row); }
    void SetRowSelected(int row, bool on);
    QList<int> SelectedRows() const { return m_selected; }

    // The one column the user may edit (-1: none) and the edit itself, which changes only the
    // model; the owner writes it where it belongs.
    int EditableColumn() const { return m_editable; }
    void SetEditableColumn(int column);
    bool SetValue(int row, int column, const QVariant& value);

signals:
    // Columns, rows or widths were replaced: redraw everything.
    void reset();
    void cellChanged(int row, int column);
    void currentCellChanged(int row, int column);

private:
    QString m_sql;
    QVariantMap m_values;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    QList<int> m_widths;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    QList<int> m_selected;
    int m_editable = -1;
};

} // namespace korvane
