#pragma once
// The linked-data windows drawn with Qt Widgets: "Linked Data", "Linked Tables", "Crosslinks" and
// "Crosslink Maintenance". Each forwards its events to the logic and redraws on its signal.

#include "conversions/linked_data/frmCrosslink.h"
#include "conversions/linked_data/frmLinkedData.h"

#include <QPointer>
#include <QWidget>

namespace korvane {

class frmLinkedDataView : public QWidget {
    Q_OBJECT
public:
    explicit frmLinkedDataView(frmLinkedData* form, QWidget* parent = nullptr);

private:
    QPointer<frmLinkedData> m_form;
};

class frmLinkedTablesView : public QWidget {
    Q_OBJECT
public:
    explicit frmLinkedTablesView(frmLinkedTables* form, QWidget* parent = nullptr);

private:
    QPointer<frmLinkedTables> m_form;
};

class frmCrosslinkView : public QWidget {
    Q_OBJECT
public:
    explicit frmCrosslinkView(frmCrosslink* form, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<frmCrosslink> m_form;
};

class frmCrosslinkMaintenanceView : public QWidget {
    Q_OBJECT
public:
    explicit frmCrosslinkMaintenanceView(frmCrosslinkMaintenance* form, QWidget* parent = nullptr);

private:
    QPointer<frmCrosslinkMaintenance> m_form;
};

} // namespace korvane
