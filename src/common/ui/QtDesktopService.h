#pragma once
// "Open with the default program" through QDesktopServices.

#include "common/DesktopService.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace korvane {

class QtDesktopService : public IDesktopService {
public:
    // The desktop file of the program the desktop opens a MIME type with ("" for none), or nothing
    // when the desktop cannot tell.
    using DefaultProgramLookup = std::function<std::optional<QString>(const QString& mimeType)>;

    QtDesktopService();
    explicit QtDesktopService(DefaultProgramLookup lookup);

    // An existing file is opened only when the desktop has a program for its type (or one of the
    // types it derives from), since the desktop's opener starts detached and cannot tell otherwise.
    bool OpenWithDefaultProgram(const QString& path) override;
    bool OpenUrl(const QString& url) override;
    bool SetClipboardText(const QString& text) override;

private:
    bool HasDefaultProgram(const QString& path) const;
    DefaultProgramLookup m_lookup;
};

// "xdg-mime query default <type>": nothing when xdg-mime cannot be run.
std::optional<QString> XdgDefaultProgram(const QString& mimeType);

} // namespace korvane
