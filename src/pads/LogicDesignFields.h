#pragma once
// The design fields of the document open in PADS Logic, read through the running application.
// A test or a later session may install its own reader.

#include <QStringList>

namespace korvane {

class ILogicDesignFields {
public:
    virtual ~ILogicDesignFields() = default;
    // The field names of the active document, first to last; false when PADS Logic cannot be
    // reached.
    virtual bool ActiveDocumentFieldNames(QStringList& names) = 0;
};

ILogicDesignFields* LogicDesignFieldsService();
ILogicDesignFields* SetLogicDesignFieldsService(ILogicDesignFields* service);

// Through the installed reader, else through the running PADS Logic. A document without fields,
// or none at all, gives true with no names.
bool GetActiveLogicFieldNames(QStringList& names);

} // namespace korvane
