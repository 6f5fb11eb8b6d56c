#pragma once

// Checks of file permissions on a thread that must stay in the test process (the
// message thread, with the browser and its parts): a part run as an unprivileged user
// (FreshProcessPart.h) runs in a process of its own, without this one's windows.

#include <gtest/gtest.h>

#include <functional>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace t618test
{
/** Runs body on the calling thread with the superuser's overrides of file
    permissions set aside (the effective capabilities CAP_DAC_OVERRIDE and
    CAP_DAC_READ_SEARCH), so that a folder without read permission cannot be read
    there, as for any user; the other threads keep theirs, and this one gets them
    back afterwards. For a user that is not the superuser it just runs body. */
inline void runWithPermissionsEnforced (const std::function<void()>& body)
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct held[_LINUX_CAPABILITY_U32S_3] {};
    if (::syscall (SYS_capget, &header, held) != 0)
    {
        ADD_FAILURE() << "could not read this thread's capabilities";
        return;
    }

    __user_cap_data_struct without[_LINUX_CAPABILITY_U32S_3] {};
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
        without[i] = held[i];
    without[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));

    if (::syscall (SYS_capset, &header, without) != 0)
    {
        ADD_FAILURE() << "could not set aside this thread's file capabilities";
        return;
    }
    body();
    if (::syscall (SYS_capset, &header, held) != 0)
        ADD_FAILURE() << "could not give this thread its file capabilities back";
}
} // namespace t618test
