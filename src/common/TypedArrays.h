#pragma once
// Emptiness tests for every kind of list. A list is either empty or holds elements; there is no
// separate "never sized" state, so every test comes down to the list's size. They are templates so
// that each module calls them with its own records, under the names its callers know.

#include <QList>

namespace korvane {

// True when the list has no elements.
template <class T> bool IsArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsBoolArrEmpty(const QList<T>& list) { return list.isEmpty(); }

// True when the list holds at least one element.
template <class T> bool IsArrayDimmed(const QList<T>& list) { return !list.isEmpty(); }
template <class T> bool IsArrayInitialized(const QList<T>& list) { return !list.isEmpty(); }

// True for an empty list, leaving `count` as it was; otherwise false with `count` set to the size.
template <class T> bool IsArrayEmptyGetCount(const QList<T>& list, qsizetype& count)
{
    if (list.isEmpty())
        return true;
    count = list.size();
    return false;
}

// The same test under the name each kind of record list is known by.
template <class T> bool IsAttrArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsAttrArrayEmptyB(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsDesignPartArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsDesignPartArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsAssocProjArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVariantArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVarItemArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsSubArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVarTblArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVarGroupArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVarGroupArrayEmpty2(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVarSubArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVarItemLngArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVarItemArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVmRecArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVarCodeArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsCodeGroupArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsGroupMemberArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsCompareObjArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVerifyRecArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsPointArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsPtypeItemArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsLibFileArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsLibFileArrEmpty2(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsItemTimeStampArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsLibRecArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsVolumeRecArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsBatchFileArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsFieldPrefArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsRemapArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsAtonUpdArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsIntArrayEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsLngArrEmpty(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsLngArrEmpty2(const QList<T>& list) { return list.isEmpty(); }
template <class T> bool IsItemArrayEmpty(const QList<T>& list) { return list.isEmpty(); }

// True as soon as one design part record is remapped, scanning from the first; false when none is.
template <class T> bool IsAnyPartRemapped(const QList<T>& parts)
{
    for (const T& part : parts) {
        if (part.Remapped)
            return true;
    }
    return false;
}

} // namespace korvane
