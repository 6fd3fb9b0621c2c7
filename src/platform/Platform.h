#pragma once

// Everything the operating system gives the program, behind one small interface with plain C++
// types at its seam (UTF-8 strings), so that the Windows implementation needs nothing but Win32
// and can be built and tested on its own with a cross compiler.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorna::platform {

struct Volume {
    std::string root;
    std::uint64_t freeBytes = 0;
};

enum class SignatureStatus {
    Valid,        // the operating system trusts the file's code signature
    Invalid,      // unsigned, tampered with or untrusted
    Unsupported,  // this system has no code-signature check of its own
};

// What the window's taskbar button (Windows) or launcher icon (Linux docks) shows of the
// downloads.
struct TaskbarProgress {
    std::intptr_t window = 0;  // the window's native handle (the HWND on Windows; not used on Linux)
    std::string appId;         // desktop entry id without ".desktop" (Linux docks match the window by it)
    double progress = 0;       // 0.0 to 1.0
    bool progressVisible = false;
    bool paused = false;       // drawn as a paused bar where the system has one
    int count = 0;             // albums still to download, shown beside the icon when above 0
};

class Platform {
public:
    virtual ~Platform() = default;

    // "windows" or "linux": the name reported to the store and to analytics.
    virtual std::string osName() = 0;
    // Human-readable operating-system version ("Windows 10.0.19045", "Debian GNU/Linux 12").
    virtual std::string osVersion() = 0;

    // Per-user folders (absolute, "/" separators). The data folder is the roaming one on Windows
    // and $XDG_DATA_HOME on Linux; neither is created here.
    virtual std::string userDataDir() = 0;
    virtual std::string documentsDir() = 0;
    virtual std::string downloadsDir() = 0;
    virtual std::string tempDir() = 0;

    // Who runs this process, as the system names users: the effective user id in decimal on Linux,
    // the user's SID ("S-1-5-21-...") on Windows. Used to keep per-user resources apart from those
    // of other users of the same machine.
    virtual std::string currentUserId() = 0;

    // Whether the other end of a connected local socket (Linux: a Unix socket descriptor;
    // Windows: the client handle of a named pipe) is a process of the current user. The kernel
    // answers, not the name or the file of the socket. False when it cannot be told.
    virtual bool isLocalPeerCurrentUser(std::intptr_t socket) = 0;

    // Every mounted volume with the bytes free for the current user.
    virtual std::vector<Volume> volumes() = 0;

    // Whether the desktop prefers a dark appearance: on Linux the desktop portal's colour scheme,
    // else the GTK theme; on Windows the apps' light-theme setting.
    virtual bool prefersDarkMode() = 0;

    // Whether the machine has a graphics device the window's hardware rendering would run on.
    // False where OpenGL could only be emulated on the processor (no device node at all: virtual
    // machines, remote sessions, containers); the window then draws with a renderer made for that.
    virtual bool hasGraphicsDevice() = 0;

    // Asks for [address, address + size) to be backed by large pages where the system has them:
    // for a buffer of many megabytes filled once (the decoded texts of a long queue), every first
    // touch of a small page is a trap into the kernel, and on virtual machines each one is dear.
    // Only a hint; false when it was not taken.
    virtual bool adviseLargePages(void* address, std::size_t size) = 0;

    // Makes `executable` the current user's handler of scheme://… URLs. Registering again is not
    // an error. Returns false with a message in `error` on failure.
    virtual bool registerUrlScheme(const std::string& scheme, const std::string& executable, std::string& error) = 0;

    // Start the program when the user logs in (`appName` names the entry).
    virtual bool setStartAtLogin(const std::string& appName, const std::string& executable, bool enabled,
                                 std::string& error) = 0;
    virtual bool isStartAtLogin(const std::string& appName) = 0;

    // The operating system's own verdict on an executable's code signature.
    virtual SignatureStatus verifyCodeSignature(const std::string& path) = 0;

    // Shows the downloads' progress on the window's taskbar button or launcher icon. False when
    // the system could not be told (no taskbar, no session bus, no such window).
    virtual bool setTaskbarProgress(const TaskbarProgress& state) = 0;
};

// The implementation for the system the program was built for.
Platform& current();

}  // namespace vorna::platform
