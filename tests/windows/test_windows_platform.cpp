// Checks of the Windows platform layer against the real registry and file system of a wine
// prefix. Plain C++ (the cross build has no Qt); every check prints one "PASS"/"FAIL" line and
// the run ends with a summary line that run-wine-tests.sh looks for.

#include "platform/Platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Counters shared by every check call; main prints them in the summary line and turns any failure
// into exit code 1.
int g_failures = 0;
int g_checks = 0;

// Prints one line per check, adding the detail after a colon only when it is non-empty, and
// flushes at once so the lines keep their order even if the process dies midway.
void check(bool ok, const std::string& what, const std::string& detail = {})
{
    ++g_checks;
    if (!ok)
        ++g_failures;
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stdout);
}

std::wstring wide(const std::string& utf8)
{
    // Passing -1 as the length makes the count include the terminating null, so "abc" gives 4.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    // A failed conversion returns 0; the buffer still gets one slot, so the resize below leaves an
    // empty string instead of shrinking below zero.
    std::wstring out(size_t(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), n);
    // Drops the terminator that the conversion wrote into the last slot.
    out.resize(out.size() - 1);
    return out;
}

std::string narrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// A REG_SZ value read back independently of the code under test; nullopt-like flag when absent.
bool readString(const std::wstring& key, const wchar_t* name, std::wstring& value)
{
    // The first call only asks for the size in bytes, terminator included. It fails when the key
    // or value is absent or is not REG_SZ, because RRF_RT_REG_SZ restricts the type. A null name
    // reads the key's default value.
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return false;
    // One spare character beyond the reported size keeps the buffer terminated even if the stored
    // data is not.
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer.data(), &size) != ERROR_SUCCESS)
        return false;
    // Cuts the string at its first null, dropping the terminator and the spare slot.
    buffer.resize(wcslen(buffer.c_str()));
    value = buffer;
    return true;
}

// Accepts a drive letter, a colon and a forward slash, with no backslash anywhere: "C:/Users"
// passes, while "C:\Users" and "/home" fail.
bool isAbsoluteProgramPath(const std::string& path)
{
    return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':' && path[2] == '/' && path.find('\\') == std::string::npos;
}

void schemeRegistration(vorna::platform::Platform& p)
{
    // Non-ASCII on purpose: the path has to survive the UTF-8 / UTF-16 seam.
    const std::string exe = "C:/Program Files/Vorna Dl\xC3\xBC/vorna-downloader.exe";
    const std::wstring expectedCommand = L"\"C:\\Program Files\\Vorna Dl\u00FC\\vorna-downloader.exe\" \"%1\"";
    // Registering twice shows that writing over the keys left by an earlier registration still
    // succeeds.
    for (int round = 1; round <= 2; ++round) {
        std::string error;
        const bool ok = p.registerUrlScheme("vrndl", exe, error);
        check(ok, "registerUrlScheme round " + std::to_string(round), error);
    }
    // Starting from a non-empty value shows that an empty result really came from the registry.
    std::wstring value = L"unset";
    bool found = readString(L"Software\\Classes\\vrndl", L"URL Protocol", value);
    check(found && value.empty(), "URL Protocol value is an empty string", found ? narrow(value) : "absent");
    std::wstring command;
    found = readString(L"Software\\Classes\\vrndl\\shell\\open\\command", nullptr, command);
    check(found && command == expectedCommand, "open command is the quoted exe and \"%1\"", narrow(command));

    std::string error;
    // A backslash in the scheme would make the key path reach outside Software\Classes\vrndl, so
    // the call must fail and fill in the error.
    check(!p.registerUrlScheme("vrndl\\..\\Other", exe, error) && !error.empty(), "a scheme naming another key is refused",
          error);
}

void startAtLogin(vorna::platform::Platform& p)
{
    const std::string app = "Vorna Downloader \xC3\xA9";
    const std::wstring runKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    std::string error;
    // Expects no Run entry under this name in the prefix; the function deletes the values it
    // writes by the end, so a rerun starts from the same state.
    check(!p.isStartAtLogin(app), "no Run entry at first");
    check(p.setStartAtLogin(app, "C:/Apps/vorna.exe", true, error), "enable start at log-in", error);
    check(p.isStartAtLogin(app), "enabled entry is reported");
    std::wstring value;
    const bool found = readString(runKey, wide(app).c_str(), value);
    // The stored path has backslashes and quotes, so a path with spaces still starts as one
    // program.
    check(found && value == L"\"C:\\Apps\\vorna.exe\"", "Run value is the quoted exe path", narrow(value));
    check(p.setStartAtLogin(app, "C:/Apps/vorna.exe", false, error), "disable start at log-in", error);
    check(!p.isStartAtLogin(app), "disabled entry is gone");
    check(!readString(runKey, wide(app).c_str(), value), "Run value removed from the registry");
    // Disabling when no value exists must succeed rather than report the missing value.
    check(p.setStartAtLogin(app, "C:/Apps/vorna.exe", false, error), "disabling twice is no error", error);

    // Our own entry written in another case and without quotes is still ours.
    check(p.setStartAtLogin(app, "C:/Apps/vorna.exe", true, error), "enable again", error);
    const std::wstring handWritten = L"c:\\apps\\VORNA.exe";
    // Written around the platform code, in other letter case and without quotes, yet naming the
    // same file as C:/Apps/vorna.exe; the size counts bytes including the terminator.
    RegSetKeyValueW(HKEY_CURRENT_USER, runKey.c_str(), wide(app).c_str(), REG_SZ, handWritten.c_str(),
                    DWORD((handWritten.size() + 1) * sizeof(wchar_t)));
    check(p.setStartAtLogin(app, "C:/Apps/vorna.exe", false, error) && !readString(runKey, wide(app).c_str(), value),
          "an entry naming this executable differently is removed", error);

    // An entry under our name that starts another executable belongs to someone else.
    const std::wstring foreign = L"\"D:\\Other\\vorna.exe\"";
    // Same value name but a different executable: disabling must report success and leave this
    // value untouched.
    RegSetKeyValueW(HKEY_CURRENT_USER, runKey.c_str(), wide(app).c_str(), REG_SZ, foreign.c_str(),
                    DWORD((foreign.size() + 1) * sizeof(wchar_t)));
    check(p.setStartAtLogin(app, "C:/Apps/vorna.exe", false, error), "disabling beside a foreign entry is no error",
          error);
    std::wstring kept;
    check(readString(runKey, wide(app).c_str(), kept) && kept == foreign, "a foreign entry stays", narrow(kept));
    // Removes the foreign value so the next run's first check again finds no entry.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, runKey.c_str(), wide(app).c_str());
}

void folders(vorna::platform::Platform& p)
{
    const std::pair<const char*, std::string> all[] = {
        {"userDataDir", p.userDataDir()},
        {"documentsDir", p.documentsDir()},
        {"downloadsDir", p.downloadsDir()},
        {"tempDir", p.tempDir()},
    };
    for (const auto& [name, path] : all) {
        // A trailing slash is allowed only on a bare drive root such as "C:/", which is three
        // characters long.
        const bool trailing = path.size() > 3 && path.back() == '/';
        check(isAbsoluteProgramPath(path) && !trailing, std::string(name) + " is absolute with / separators", path);
    }
    const std::string data = p.userDataDir();
    // Either name of the roaming profile folder counts.
    check(data.find("AppData/Roaming") != std::string::npos || data.find("Application Data") != std::string::npos,
          "userDataDir is the roaming folder", data);
}

void volumesAndSystem(vorna::platform::Platform& p)
{
    const auto volumes = p.volumes();
    check(!volumes.empty(), "volumes not empty", std::to_string(volumes.size()));
    bool rootsOk = true;
    std::string roots;
    for (const auto& v : volumes) {
        roots += v.root + "(" + std::to_string(v.freeBytes) + ") ";
        // A drive root is exactly three characters, as in "D:/"; each root's free bytes go into
        // the detail so a failure shows what came back.
        rootsOk = rootsOk && v.root.size() == 3 && v.root[1] == ':' && v.root[2] == '/';
    }
    check(rootsOk, "volume roots are drive roots", roots);

    check(p.osName() == "windows", "osName", p.osName());
    const std::string version = p.osVersion();
    // rfind at position 0 is a starts-with test; the dot requires a dotted version number after
    // the prefix.
    check(version.rfind("Windows ", 0) == 0 && version.find('.') != std::string::npos, "osVersion", version);

    // The SID names the single-instance pipe: it must be the user's own (S-1-5-21-... for a local
    // account) and the same on every call.
    const std::string sid = p.currentUserId();
    // The length test rules out the bare "S-1-5-" prefix, and the second call checks that the
    // value is the same on every call.
    check(sid.rfind("S-1-5-", 0) == 0 && sid.size() > 8 && sid == p.currentUserId(), "currentUserId is the user's SID",
          sid);
}

// The single-instance pipe: a client asks the kernel who serves the pipe it connected to.
void localPeer(vorna::platform::Platform& p)
{
    // The process id in the name keeps concurrent runs apart; FILE_FLAG_FIRST_PIPE_INSTANCE makes
    // creation fail if the name already exists.
    const std::wstring name = L"\\\\.\\pipe\\vorna-test-" + std::to_wstring(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    check(server != INVALID_HANDLE_VALUE, "test pipe created");
    // The client end is opened in this same process, so the server side is owned by the current
    // user.
    HANDLE client = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    check(client != INVALID_HANDLE_VALUE, "test pipe connected");
    check(p.isLocalPeerCurrentUser(reinterpret_cast<std::intptr_t>(client)), "a pipe served by this user is trusted");
    // An invalid handle must give false.
    check(!p.isLocalPeerCurrentUser(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)), "no pipe is not trusted");
    CloseHandle(client);
    CloseHandle(server);
}

void darkMode(vorna::platform::Platform& p)
{
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    // Writes 0 and then 1 and checks after each write, so the platform must read the setting
    // afresh; the prefix is left with the light theme set.
    for (DWORD light : {DWORD(0), DWORD(1)}) {
        RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &light, sizeof(light));
        check(p.prefersDarkMode() == (light == 0), "prefersDarkMode with AppsUseLightTheme=" + std::to_string(light));
    }
}

void codeSignature(vorna::platform::Platform& p)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::string selfPath = narrow(self);
    // The test executable carries no signature, so it must be reported Invalid, just as a missing
    // file is.
    check(p.verifyCodeSignature(selfPath) == vorna::platform::SignatureStatus::Invalid,
          "unsigned executable is not trusted", selfPath);
    check(p.verifyCodeSignature("C:/no/such/installer.exe") == vorna::platform::SignatureStatus::Invalid,
          "missing file is not trusted");
}

// The taskbar button of a real top-level window takes the progress; a window that is gone, or no
// window at all, is refused rather than passed to the shell.
void taskbarProgress(vorna::platform::Platform& p)
{
    // The checks run without a display: a message-only window is a real window handle all the same.
    HWND window = CreateWindowExW(0, L"STATIC", L"Vorna taskbar check", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    check(window != nullptr, "a window for the taskbar checks", std::to_string(GetLastError()));
    vorna::platform::TaskbarProgress state;
    state.window = reinterpret_cast<std::intptr_t>(window);
    state.progress = 0.4;
    state.progressVisible = true;
    check(p.setTaskbarProgress(state), "taskbar progress shown");
    // Only one field changes per step, so each state is applied to the same live window.
    state.paused = true;
    check(p.setTaskbarProgress(state), "taskbar progress paused");
    state.progressVisible = false;
    check(p.setTaskbarProgress(state), "taskbar progress hidden");
    DestroyWindow(window);
    // Visibility is turned back on, so the refusal below can only come from the destroyed window
    // and not from a hidden bar.
    state.progressVisible = true;
    check(!p.setTaskbarProgress(state), "a destroyed window is refused");
    state.window = 0;
    check(!p.setTaskbarProgress(state), "no window is refused");
}

}  // namespace

int main()
{
    // One platform object serves every group; startAtLogin and darkMode change the prefix's
    // registry as they run.
    auto& p = vorna::platform::current();
    schemeRegistration(p);
    startAtLogin(p);
    folders(p);
    volumesAndSystem(p);
    localPeer(p);
    darkMode(p);
    codeSignature(p);
    taskbarProgress(p);
    // run-wine-tests.sh looks for this summary line, and the exit code repeats the result.
    if (g_failures == 0)
        std::printf("WINDOWS-PLATFORM-TESTS: %d checks passed\n", g_checks);
    else
        std::printf("WINDOWS-PLATFORM-TESTS: %d of %d checks failed\n", g_failures, g_checks);
    std::fflush(stdout);
    return g_failures == 0 ? 0 : 1;
}
