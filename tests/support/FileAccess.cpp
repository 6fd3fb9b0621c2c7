/*
 * Removes the two capabilities that let root skip read, search and write permission checks from
 * the calling thread's effective set on construction. The destructor puts the saved effective
 * words back. A process that is not root is marked active with no change, and on other platforms
 * the constructor only sets the active flag.
 */
#include "FileAccess.h"

#if defined(__linux__)
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace vorna::test {

#if defined(__linux__)
namespace {
// Both bits lie below 32, so they sit in the first of the two 32-bit capability words; only
// data[0] is masked.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
}

HonourFilePermissions::HonourFilePermissions()
{
    if (::geteuid() != 0) {
        active_ = true;  // permission bits hold for everybody else anyway
        return;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    // If the sets cannot be read, active_ stays false and dropped_ stays false, so the destructor
    // leaves the thread alone.
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    // Only the effective words are saved, and the permitted set still holds the bits, which is
    // what lets the destructor raise them again.
    saved_[0] = data[0].effective;
    saved_[1] = data[1].effective;
    data[0].effective &= ~kOverrides;
    if (::syscall(SYS_capset, &header, data) != 0)
        return;
    dropped_ = true;
    active_ = true;
}

HonourFilePermissions::~HonourFilePermissions()
{
    if (!dropped_)
        return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    // Re-reads the current sets so that permitted and inheritable go back unchanged and only the
    // effective words are replaced.
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    data[0].effective = saved_[0];
    data[1].effective = saved_[1];
    ::syscall(SYS_capset, &header, data);
}
#else
HonourFilePermissions::HonourFilePermissions() : active_(true) {}
HonourFilePermissions::~HonourFilePermissions() = default;
#endif

}  // namespace vorna::test
