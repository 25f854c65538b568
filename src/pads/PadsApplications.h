#pragma once
// The PADS Logic and PADS Layout applications as the rest of the system reaches them. An
// application object is obtained per operation (PadsSessions.h) and dropped at its end; dropping
// it never closes PADS.

#include "pads/LayoutObjects.h"
#include "pads/LogicObjects.h"
#include "pads/PadsLibraries.h"
#include "pads/PadsStatus.h"

#include <QString>

#include <memory>

class QImage;

namespace korvane {

// What PADS Logic and PADS Layout have alike.
class IPadsApplication {
public:
    virtual ~IPadsApplication() = default;

    // The application's default value: "PADS Logic", "PADS Layout".
    virtual QString Name() const = 0;
    // The main-window title.
    virtual QString Caption() const = 0;
    // The program file with its folder. Only a text: nothing is ever started from it.
    virtual QString FullName() const = 0;
    virtual QString Version() const = 0;
    // The folder of the application's INI files, and the folder of its design files.
    virtual QString DefaultSystemPath() const = 0;
    virtual QString DefaultFilePath() const = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void BringToFront() = 0;
    // `key` of "[section]" in the application's INI file, both ignoring case; the default when
    // either is absent.
    virtual QString GetIniSetting(const QString& section, const QString& key, const QString& defaultValue) const = 0;

    virtual std::shared_ptr<IPadsLibraries> Libraries() = 0;
    // Writes the items as an exported library file, whole or not at all; the kind's extension is
    // added unless the path ends with it.
    virtual PadsStatus ExportLibraryItems(const QString& path, const IPadsLibraryItems& items) = 0;
    virtual PadsStatus CreateLibrary(const QString& path, bool replace) = 0;
    // Runs the macro file to its end before returning.
    virtual PadsStatus RunMacro(const QString& path, const QString& macroName) = 0;
};

class ILogicApplication : public IPadsApplication {
public:
    // Reads a design ASCII file as the active document; "" leaves an untitled empty one.
    // 53 for a missing file, 5 for a file that is not a PADS Logic design. Over a design with
    // unsaved changes PADS asks the user to save or discard them; 18 when the user keeps it open.
    virtual PadsStatus OpenDocument(const QString& path) = 0;
    // The open document; an untitled empty one when none was opened.
    virtual std::shared_ptr<ILogicDocument> ActiveDocument() = 0;
    // The Ctrl+E placement of a part type in the PADS window.
    virtual void StartPlacement(const QString& partType) = 0;
    // Draws the part type's first CAE decal and first PCB decal, each alone, into the images (either
    // may be null). 9 when the part type or a decal is not found; the images are then untouched.
    virtual PadsStatus DrawDecals(const QString& partType, QImage* schImage, QImage* pcbImage) = 0;
    // Draws a PCB decal of the libraries alone into the image, as the libraries hold it, whether
    // or not a part type uses it. 9 when no library holds it; the image is then untouched.
    virtual PadsStatus DrawPcbDecal(const QString& decal, QImage* pcbImage) = 0;
};

class ILayoutApplication : public IPadsApplication {
public:
    // Reads a board file as the active document; "" leaves an untitled empty board.
    // 53 for a missing file, 5 for a file that is not a PADS Layout design. Over a board with
    // unsaved changes PADS asks the user to save or discard them; 18 when the user keeps it open.
    virtual PadsStatus OpenDocument(const QString& path) = 0;
    // The open board; an untitled empty one when none was opened.
    virtual std::shared_ptr<ILayoutDocument> ActiveDocument() = 0;
    // PADS Layout's "Application" object: the application itself.
    virtual std::shared_ptr<ILayoutApplication> Application() = 0;
};

} // namespace korvane
