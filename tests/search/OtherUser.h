#pragma once

#include <QtGlobal>

#include <unistd.h>

// Reads files as another user while it lives, when the test runs as root (who
// may read anything): files without read permission are then unreadable.
class OtherUser
{
public:
    OtherUser() : m_switched(::geteuid() == 0 && ::seteuid(kNobody) == 0) {}
    ~OtherUser()
    {
        if (m_switched && ::seteuid(0) != 0)
            qFatal("cannot switch back to root");
    }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_switched;
};
