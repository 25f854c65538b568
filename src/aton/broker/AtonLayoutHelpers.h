#pragma once
// Reading and writing the Aton values of a PADS Layout board: the board's document attributes,
// the attributes of the holder component (a component of the part type named by AtonPtypNm), the
// holder's addition by a four-line design ASCII import, and the library test for a part type.
// Every function takes the running PADS Layout and works on its active document; none raises and
// none saves the board.

#include "pads/PadsApplications.h"

#include <QString>

namespace korvane {

// The name of the holder ASCII file in the private temporary folder.
inline const QString kAtonHolderAsciiName = QStringLiteral("$$$korvanetmp.asc");

// ActiveDocument.Attributes(name); "" when it does not exist or cannot be read.
QString GetLayoutDocAttr(ILayoutApplication& app, const QString& name);
// Attributes.Add(name, value); true when the session took it.
bool AddLayoutDocAttr(ILayoutApplication& app, const QString& name, const QString& value);
// Adds the attribute, or sets the value of the existing one; false when both fail.
bool SetLayoutDocAttr(ILayoutApplication& app, const QString& name, const QString& value);

// With `refdes` set: the attribute of that component whose name equals `attr` exactly ("" when
// none; `found` unchanged). With `refdes` empty: the first part type named `ptype` in upper case
// gives its first component as `refdes` and that component's attribute (found when refdes is now
// set); a missing part type leaves both unchanged. A component that cannot be read shows
// "<number> <description> , function ReadFromPtypeObj" and gives "".
QString ReadFromPtypeObj(ILayoutApplication& app, const QString& ptype, const QString& attr, bool& found,
                         QString& refdes);
// The attribute of the part type's first component; `found` is set as soon as the part type has
// a component, before the attribute is read.
QString GetPtypeFirstCompAttr(ILayoutApplication& app, const QString& ptype, const QString& attr, bool& found);
// True when a library of the Layout library list holds a part type of that name.
bool IsItemInLibraryPCB(ILayoutApplication& app, const QString& name);
// True when a component of that reference designator is placed.
bool ComponentExists(ILayoutApplication& app, const QString& refdes);
// The preference AtonRefDes ("YATON" when empty) followed by the first number from 1 that no
// placed component uses.
QString NextFreeAtonRefDes(ILayoutApplication& app);
// ImportNetList(path); true when the import succeeded.
bool ImportAsciiToLayout(ILayoutApplication& app, const QString& path);
// Writes the holder ASCII file (CR LF) for the next free reference designator and imports it.
// The file stays in place. Each failing step shows its own box and gives false.
bool AddAtonPartToLayout(ILayoutApplication& app, const QString& ptype);

} // namespace korvane
