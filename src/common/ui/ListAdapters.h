#pragma once
// Binds the headless list models to Qt widgets: the model is the truth, the widget shows it and
// hands the user's selection, check marks and in-place edits back. An adapter lives as a child of
// its widget; the model must outlive it.

#include "common/ListModels.h"

#include <QObject>

class QListWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace korvane {

// Twips (1/1440 inch) to pixels at the widget's logical DPI.
int TwipsToPixels(const QWidget* widget, int twips);
// Sets the widget's geometry from a position and size in twips, at the widget's DPI.
void PlaceInTwips(QWidget* widget, int left, int top, int width, int height);

class ListViewAdapter : public QObject {
    Q_OBJECT
public:
    ListViewAdapter(ListViewModel* model, QTreeWidget* view);

private:
    void Rebuild();
    void AddRow(int row);
    void UpdateRow(int row);
    void TakeSelection();
    void TakeItemEdit(int row, int column);

    ListViewModel* m_model;
    QTreeWidget* m_view;
    bool m_syncing = false;
};

class ListBoxAdapter : public QObject {
    Q_OBJECT
public:
    ListBoxAdapter(ListBoxModel* model, QListWidget* view);

private:
    void Rebuild();
    void AddRow(int index);
    void UpdateRow(int index);
    void TakeSelection();

    ListBoxModel* m_model;
    QListWidget* m_view;
    bool m_syncing = false;
};

class GridAdapter : public QObject {
    Q_OBJECT
public:
    GridAdapter(GridModel* model, QTableWidget* view);

private:
    void Rebuild();
    void UpdateCell(int row, int column);
    void ApplyWidth(int column);
    void TakeSelection();

    GridModel* m_model;
    QTableWidget* m_view;
    bool m_syncing = false;
};

// Gives the width a table leaves free beside its columns to the columns whose shown cells (or
// title) are cut, left to right, so a text shows whole where the table has room for it, now and
// whenever the table is resized. Columns are only ever widened; hidden ones are left alone.
void GiveFreeWidthToCutColumns(QTableView* view);

// Binds the model to the view and keeps `syncDepth` above zero while the adapter redraws the view
// for the model (reset, added and changed items), so that the window's own handlers can tell the
// view's signals it caused from the user's. The connections live as long as `context`.
ListViewAdapter* BindListCountingSync(ListViewModel* model, QTreeWidget* view, QObject* context, int& syncDepth);

} // namespace korvane
