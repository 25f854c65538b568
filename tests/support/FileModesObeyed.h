#pragma once
// Files made read-only by their mode bits, for root too. While a FileModesObeyed lives, the thread
// that made it loses the effective capabilities by which root passes every file's mode bits by
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH); they come back when it goes. A file of mode 0400 or a
// folder of mode 0500 then refuses a write to root as to any other user, so the tests of such
// files run where the tests run as root. Capabilities belong to one thread: code under test that
// writes from a thread of its own is not held by it.

#include <QString>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korvane::test {

class FileModesObeyed {
public:
    FileModesObeyed()
    {
        m_active = Get(m_saved);
        if (!m_active)
            return;
        Caps dropped;
        for (int i = 0; i < 2; ++i)
            dropped.data[i] = m_saved.data[i];
        dropped.data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = Set(dropped);
    }
    ~FileModesObeyed()
    {
        if (m_active)
            Set(m_saved);
    }
    FileModesObeyed(const FileModesObeyed&) = delete;
    FileModesObeyed& operator=(const FileModesObeyed&) = delete;

    // True when a write could open `path` now (from this thread); the descriptor is closed at once.
    static bool Writable(const QString& path)
    {
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

private:
    struct Caps {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
    };
    static bool Get(Caps& caps) { return ::syscall(SYS_capget, &caps.header, caps.data) == 0; }
    static bool Set(Caps& caps) { return ::syscall(SYS_capset, &caps.header, caps.data) == 0; }

    Caps m_saved;
    bool m_active = false;
};

} // namespace korvane::test
