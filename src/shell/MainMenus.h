#pragma once
// The main window's menu bar as state: every menu and entry with its caption ("&" marks the access
// key), its menu, and whether it is visible and enabled. The view builds the bar from this list
// and redraws visibility, enabled state and captions from it.

#include <QList>
#include <QString>

namespace korvane {

struct MainMenuItem {
    QString name;    // control name, e.g. "mnuOpenDatabase"
    QString caption;
    QString menu;    // the menu it belongs to; "" for a menu of the bar itself
    bool Visible = true;
    bool Enabled = true;
};

// The bar in order: each menu followed by its entries. "<<-" is a bar item without entries.
QList<MainMenuItem> MainMenuBar();

// The entry or menu of that control name; a missing name is a programming error (std::out_of_range).
MainMenuItem& MenuItem(QList<MainMenuItem>& menus, const QString& name);

} // namespace korvane
