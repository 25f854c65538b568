#pragma once
// The long-value viewer "Long attributes" (frmShowLongAttribute) without its view: the design and
// the library value of a grid row too long for the attribute window's grid, side by side. It is not
// modal and stays open; later long values replace its texts. Registered under
// "frmShowLongAttribute".

#include "common/WindowRegistry.h"

#include <QString>

namespace korvane {

class frmShowLongAttribute : public Form {
    Q_OBJECT
public:
    frmShowLongAttribute() : Form(QStringLiteral("frmShowLongAttribute")) {}

    static QString Caption() { return QStringLiteral("Long attributes"); }

    QString TxbLongattrSch;           // "Schematic": the design value
    QString TxbLongAttributeLibrary;  // "Library": the library value

    // Layout, in twips.
    int Width = 8610;
    int Height = 2820;
    int BoxWidth = 0;
    int BoxHeight = 0;
    int LibraryLeft = 0;

    void ShowValues(const QString& design, const QString& library)
    {
        TxbLongattrSch = design;
        TxbLongAttributeLibrary = library;
        emit changed();
    }
    void Form_Resize(int width, int height);
};

} // namespace korvane
