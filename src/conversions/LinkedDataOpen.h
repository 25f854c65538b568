#pragma once
// The linked-data window frmLinkedData as the linked-table store drives it: the members it sets
// when a stored table is the one the window shows, and the call that tells it of a new linked
// table. The window registers under "frmLinkedData" (common/WindowOpeners.h) and implements this
// interface.

#include <QString>

namespace korvane {

class frmLinkedDataApi {
public:
    virtual ~frmLinkedDataApi() = default;
    QString sSelTbl;   // the linked table the window shows
    QString txbLatest; // when the table was last stored
    QString txbID;     // its index field (the sheet's index title)
    QString txbIDP;    // the library index attribute it joins
    // A table was stored and registered as linked now: the window's list takes it in.
    virtual void LinkedTableStored(const QString& name) { (void)name; }
};

} // namespace korvane
