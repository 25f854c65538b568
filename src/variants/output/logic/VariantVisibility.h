#pragma once
// Which attributes the parts of the open PADS Logic schematic show around the variant output.
// Before a variant part is first changed, the attributes visible on each of its gates are recorded
// in an attribute of the part itself (the saving attribute, setting VarAttrForOrigVis) as the
// stored visibility text "gate;attribute" items joined by ":" (gate numbers as the gates report
// them, visible attributes only, the variant display attribute never listed, never stored
// empty); the codec's SplitPairList reads it back. ShowAttrs then hides or shows the recorded
// attributes of variant parts and gives ex-variant parts their visibility back.
//
// A part's recorded visibility is DesignPartRec::CodeGroups: one group per gate (Code = gate
// number), one member per visible attribute (Text = name, IsSet = the visibility to apply).
// Every step applies a group to the gate of the same number; a gate without group stays as it is.

#include "common/Records.h"
#include "pads/PadsStatus.h"
#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

class ILogicApplication;
class ILogicComponent;
class ILogicDocument;
class ILogicGate;
class ILogicGates;
class IProgress;

// The component stands in the schematic.
bool IsComponentUsable(const std::shared_ptr<ILogicComponent>& component);
// The stored visibility text of the component as it shows now, over its gates and the part's
// first AttrCount attributes, `skip` left out (exact name). `groups` gets one group per gate (its
// gate number), `anyVisible` whether any attribute is visible.
QString CollectVisibleAttrs(ILogicGates& gates, const QList<NameValueRec>& attrs, const QString& skip,
                            QList<CodeGroupRec>& groups, bool& anyVisible);
// The gate shows the attribute's label; false on any failure.
bool IsGateAttrVisible(const ILogicGate& gate, const QString& name);
// The part's saving attribute (first of that name): false when missing or empty. A text that
// reads gives true and becomes the part's CodeGroups (HasOrigVisAttr set when it names any
// attribute); a text that does not read gives false, `text` set and the groups as they were.
bool GetSavedVisibility(DesignPartRec& part, const QString& savingAttr, QString& text);
// The name-only reading of a stored text: the second ";" piece of every non-empty item that has
// one, in item order.
QStringList VisibilityTextNames(const QString& text);
// On every gate: `firstAttr` set to `flag`, then each name of the text shown. Failures ignored.
void ShowSavedVisibleAttrs(ILogicComponent& component, const QString& text, const QString& firstAttr, bool flag);
// Every part without per-variant entries loses the three variant attributes in the schematic.
// The progress value follows the parts (its maximum set to their number first).
void RemoveVarAttrsOfNonVariantParts(ILogicDocument& document, const QList<DesignPartRec>& parts,
                                     const QString& displayAttr, const QString& savingAttr, const QString& variantAttr,
                                     IProgress* progress);
// The first part of that designator (exact); false when there is none.
bool FindDesignPartIndex(const QString& refDes, const QList<DesignPartRec>& parts, qsizetype& index);
// Adds (or sets) the component's attribute; false when refused.
bool AddComponentAttr(ILogicComponent& component, const QString& name, const QString& value);
// Removes the component's attribute; a missing one is no failure.
void RemoveComponentAttr(ILogicComponent& component, const QString& name);
// Drops the empty texts, keeping the order of the others.
void StripEmptyStrings(QStringList& texts);
// Sets the gate's visibility of the attribute; a refusal is ignored.
void SetObjAttrVisibility(ILogicGate& gate, const QString& name, bool visible);
// Sets the value of the part's first attribute of that name, or appends one, so that a part
// never carries two saving attributes.
void AppendPartAttr(QList<DesignPartRec>& parts, qsizetype index, const QString& name, const QString& value);

// The attribute names of ShowAttrs.
struct VisibilityNames {
    QString savingAttr;   // VarAttrForOrigVis
    QString displayAttr;  // VarDispAttr
    QString displayText;  // VarDispAttrText
    QString variantAttr;  // AVAttrName
};

// The visibility step of Save to Logic, in five passes: ex-variant parts (listed in
// `exVariantRefs`), else plain parts; variant parts of the update list; parts whose variant
// entries were removed since the load (when the display text is set); and the cleanup of parts
// without entries. A visibility the schematic refuses ends it with the box titled "Error in
// 'ShowAttrs'"; changes made before stay. The progress ends at 0.
void ShowAttrs(ILogicApplication& app, const QList<PartVarUpdate>& updates, QList<DesignPartRec>& vmParts,
               const QStringList& exVariantRefs, const VisibilityNames& names, IProgress* progress);

// ---- The capture before any change (Save to Logic's preparation) ----

// Records, in the parts list only, the visibility of every variant part that holds no usable
// saved text yet: the part's CodeGroups and HasOrigVisAttr, and its saving attribute (the first
// entry of that name set, or one appended; an empty text when its component is missing).
void SaveOrigVisibility(ILogicApplication& app, QList<DesignPartRec>& parts, const QString& savingAttr,
                        const QString& displayAttr);
// The part holds a saved text that names something besides the display attribute; the text is
// cleaned in place.
bool IsOrigVisAttr(DesignPartRec& part, const QString& savingAttr, const QString& displayAttr);
// Drops the items that name the display attribute (ignoring case) or have no ";"; true when items
// remain, else the text becomes empty.
bool CheckAndUpdateForVarDispAttrNm(QString& text, const QString& displayAttr);
// Appends (name, value) when the part has attributes and none of that name.
void AddAttrIfMissing(DesignPartRec& part, const QString& name, const QString& value);

} // namespace korvane
