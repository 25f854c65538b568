#pragma once
// Where the per-user settings are kept. The service bundle may carry a store of its own; without
// one the settings are the per-user Qt settings (common/RegistrySettings.h reads and writes them).

#include <QString>

namespace korvane {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    // The stored text of the key (already folded to its stored form); "" when there is none.
    virtual QString Value(const QString& key) = 0;
    // False when the value could not be stored.
    virtual bool SetValue(const QString& key, const QString& value) = 0;
};

} // namespace korvane
