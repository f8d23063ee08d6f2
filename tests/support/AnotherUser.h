#pragma once
#include <sys/fsuid.h>
#include <unistd.h>

// File-system checks of this thread as another user (nobody) meets them, for
// files of mode 000 and the like: root may read every file, so it drops that
// right while the guard lives. Without root the file's mode refuses its owner
// already, and the guard changes nothing.
class AsAnotherUser {
public:
    AsAnotherUser()
    {
        if (geteuid() == 0)
            setfsuid(65534);
    }
    ~AsAnotherUser()
    {
        if (geteuid() == 0)
            setfsuid(0);
    }
    AsAnotherUser(const AsAnotherUser&) = delete;
    AsAnotherUser& operator=(const AsAnotherUser&) = delete;
};
