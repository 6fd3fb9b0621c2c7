// Windows side of the platform layer. Win32 only (no Qt), so that it builds with the mingw-w64
// cross compiler and its tests run under wine. Strings are UTF-8 at the seam and UTF-16 towards
// the system; paths handed back use "/" separators like everywhere else in the program.

#include "platform/Platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <sddl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <softpub.h>
#include <wintrust.h>

#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

namespace vorna::platform {

namespace {

const wchar_t* const kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

std::wstring toWide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

std::string toUtf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string utf8(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// "/" separators, and no trailing separator except on a drive root ("C:/").
std::string toProgramPath(std::wstring path)
{
    for (wchar_t& c : path) {
        if (c == L'\\')
            c = L'/';
    }
    while (path.size() > 1 && path.back() == L'/' && !(path.size() == 3 && path[1] == L':'))
        path.pop_back();
    return toUtf8(path);
}

std::wstring toNativePath(const std::string& path)
{
    std::wstring wide = toWide(path);
    for (wchar_t& c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    return wide;
}

std::string systemMessage(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    std::string message = toUtf8(text);
    if (message.empty())
        message = "system error";
    return message + " (" + std::to_string(code) + ")";
}

bool fail(std::string& error, const std::string& what, LSTATUS status)
{
    error = what + ": " + systemMessage(DWORD(status));
    return false;
}

std::string knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path)
        result = toProgramPath(path);
    CoTaskMemFree(path);
    return result;
}

std::wstring runningExecutable()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The quoted form that both the scheme's open command and the Run value expect.
std::wstring quotedExecutable(const std::string& executable)
{
    const std::wstring path = executable.empty() ? runningExecutable() : toNativePath(executable);
    return L"\"" + path + L"\"";
}

// A scheme becomes part of a registry path, so only the characters a URL scheme may hold pass
// (a letter, then letters, digits, "+", "-", "."); anything else could name another key.
bool isValidScheme(const std::string& scheme)
{
    if (scheme.empty())
        return false;
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(scheme.front()))
        return false;
    for (char c : scheme) {
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

LSTATUS setString(HKEY key, const wchar_t* name, const std::wstring& value)
{
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          DWORD((value.size() + 1) * sizeof(wchar_t)));
}

// The Run value's command without the quotes around it, as the program writes it.
std::wstring unquoted(std::wstring text)
{
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t'))
        text.pop_back();
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"')
        return text.substr(1, text.size() - 2);
    return text;
}

// Whether two commands start the same file: quotes and separators aside, Windows paths ignore
// case.
bool samePath(const std::wstring& a, const std::wstring& b)
{
    std::wstring x = unquoted(a), y = unquoted(b);
    for (std::wstring* s : {&x, &y})
        for (wchar_t& c : *s)
            if (c == L'/')
                c = L'\\';
    return CompareStringOrdinal(x.c_str(), int(x.size()), y.c_str(), int(y.size()), TRUE) == CSTR_EQUAL;
}

// The data of our Run value; false when there is none. Entries written by hand may be
// REG_EXPAND_SZ, read unexpanded like the rest.
bool readRunValue(const std::wstring& name, std::wstring& value)
{
    DWORD size = 0;
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), flags, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), flags, nullptr, buffer.data(), &size) != ERROR_SUCCESS)
        return false;
    buffer.resize(wcslen(buffer.c_str()));
    value = buffer;
    return true;
}

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey()
    {
        if (key_)
            RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Opens the key, creating it and its parents when missing.
    LSTATUS create(HKEY parent, const std::wstring& path)
    {
        return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_QUERY_VALUE, nullptr, &key_, nullptr);
    }
    LSTATUS open(HKEY parent, const std::wstring& path, REGSAM access)
    {
        return RegOpenKeyExW(parent, path.c_str(), 0, access, &key_);
    }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The SID of the user a process runs as, as text; empty when it cannot be read.
std::string processUserSid(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    std::string result;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size ? size : 1);
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        wchar_t* text = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
            result = toUtf8(text);
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return result;
}

class WindowsPlatform final : public Platform {
public:
    std::string osName() override { return "windows"; }

    // GetVersionEx lies to programs without a compatibility manifest; RtlGetVersion does not.
    std::string osVersion() override
    {
        using RtlGetVersionFn = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
        RTL_OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof(info);
        if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
            auto fn = reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
            if (fn && fn(&info) == 0) {
                return "Windows " + std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + "." +
                       std::to_string(info.dwBuildNumber);
            }
        }
        return "Windows";
    }

    std::string userDataDir() override { return knownFolder(FOLDERID_RoamingAppData); }
    std::string documentsDir() override { return knownFolder(FOLDERID_Documents); }
    std::string downloadsDir() override { return knownFolder(FOLDERID_Downloads); }

    std::string tempDir() override
    {
        wchar_t buffer[MAX_PATH + 2];
        const DWORD length = GetTempPathW(DWORD(std::size(buffer)), buffer);
        if (length == 0 || length >= std::size(buffer))
            return {};
        return toProgramPath(std::wstring(buffer, length));
    }

    std::string currentUserId() override { return processUserSid(GetCurrentProcess()); }

    bool isLocalPeerCurrentUser(std::intptr_t socket) override
    {
        // The pipe's server process, as the kernel knows it, must run as this user.
        ULONG pid = 0;
        if (!GetNamedPipeServerProcessId(reinterpret_cast<HANDLE>(socket), &pid) || pid == 0)
            return false;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        if (!process)
            return false;
        const std::string server = processUserSid(process);
        CloseHandle(process);
        const std::string self = processUserSid(GetCurrentProcess());
        return !server.empty() && server == self;
    }

    std::vector<Volume> volumes() override
    {
        std::vector<Volume> out;
        const DWORD needed = GetLogicalDriveStringsW(0, nullptr);
        if (needed == 0)
            return out;
        std::wstring drives(needed, L'\0');
        const DWORD length = GetLogicalDriveStringsW(needed, drives.data());
        if (length == 0 || length > needed)
            return out;
        for (const wchar_t* root = drives.c_str(); *root; root += wcslen(root) + 1) {
            const UINT type = GetDriveTypeW(root);
            if (type != DRIVE_FIXED && type != DRIVE_REMOVABLE)
                continue;
            ULARGE_INTEGER available{};
            // An empty card reader fails here; it has no space to offer anyway.
            if (!GetDiskFreeSpaceExW(root, &available, nullptr, nullptr))
                continue;
            out.push_back({toProgramPath(root), std::uint64_t(available.QuadPart)});
        }
        return out;
    }

    bool prefersDarkMode() override
    {
        DWORD value = 1;
        DWORD size = sizeof(value);
        const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD,
                                            nullptr, &value, &size);
        return status == ERROR_SUCCESS && value == 0;
    }

    // Direct3D is always there, on a device or on its own software rasteriser (WARP), which Qt
    // picks by itself.
    bool hasGraphicsDevice() override { return true; }

    // Large pages on Windows must be allocated as such, by a user holding a privilege few have.
    bool adviseLargePages(void*, std::size_t) override { return false; }

    bool registerUrlScheme(const std::string& scheme, const std::string& executable, std::string& error) override
    {
        if (!isValidScheme(scheme)) {
            error = "not a valid URL scheme: \"" + scheme + "\"";
            return false;
        }
        const std::wstring keyPath = L"Software\\Classes\\" + toWide(scheme);
        RegistryKey schemeKey;
        if (LSTATUS status = schemeKey.create(HKEY_CURRENT_USER, keyPath); status != ERROR_SUCCESS)
            return fail(error, "cannot open HKCU\\Software\\Classes\\" + scheme, status);
        if (LSTATUS status = setString(schemeKey.get(), L"URL Protocol", std::wstring()); status != ERROR_SUCCESS)
            return fail(error, "cannot write \"URL Protocol\"", status);

        RegistryKey commandKey;
        if (LSTATUS status = commandKey.create(schemeKey.get(), L"shell\\open\\command"); status != ERROR_SUCCESS)
            return fail(error, "cannot open shell\\open\\command", status);
        const std::wstring command = quotedExecutable(executable) + L" \"%1\"";
        if (LSTATUS status = setString(commandKey.get(), nullptr, command); status != ERROR_SUCCESS)
            return fail(error, "cannot write the open command", status);
        return true;
    }

    bool setStartAtLogin(const std::string& appName, const std::string& executable, bool enabled,
                         std::string& error) override
    {
        if (appName.empty()) {
            error = "no application name for the Run entry";
            return false;
        }
        const std::wstring name = toWide(appName);
        if (!enabled) {
            RegistryKey run;
            LSTATUS status = run.open(HKEY_CURRENT_USER, kRunKey, KEY_SET_VALUE);
            if (status == ERROR_FILE_NOT_FOUND)
                return true;
            if (status != ERROR_SUCCESS)
                return fail(error, "cannot open the Run key", status);
            // Another copy of the program (or the user) may own the entry under our name: only
            // an entry that starts this very executable is ours to remove.
            std::wstring current;
            if (!readRunValue(name, current))
                return true;
            if (!samePath(current, quotedExecutable(executable)))
                return true;
            status = RegDeleteValueW(run.get(), name.c_str());
            if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
                return fail(error, "cannot remove the Run entry", status);
            return true;
        }
        RegistryKey run;
        if (LSTATUS status = run.create(HKEY_CURRENT_USER, kRunKey); status != ERROR_SUCCESS)
            return fail(error, "cannot open the Run key", status);
        if (LSTATUS status = setString(run.get(), name.c_str(), quotedExecutable(executable)); status != ERROR_SUCCESS)
            return fail(error, "cannot write the Run entry", status);
        return true;
    }

    bool isStartAtLogin(const std::string& appName) override
    {
        if (appName.empty())
            return false;
        // Entries written by hand may be REG_EXPAND_SZ; asking for that type needs RRF_NOEXPAND.
        DWORD size = 0;
        return RegGetValueW(HKEY_CURRENT_USER, kRunKey, toWide(appName).c_str(),
                            RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, nullptr, &size) == ERROR_SUCCESS;
    }

    bool setTaskbarProgress(const TaskbarProgress& state) override
    {
        HWND window = reinterpret_cast<HWND>(state.window);
        if (!window || !IsWindow(window))
            return false;
        // The window's thread has COM already (S_FALSE); each successful call is balanced.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        bool ok = false;
        ITaskbarList3* taskbar = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                       reinterpret_cast<void**>(&taskbar)))) {
            if (SUCCEEDED(taskbar->HrInit())) {
                if (!state.progressVisible) {
                    ok = SUCCEEDED(taskbar->SetProgressState(window, TBPF_NOPROGRESS));
                } else {
                    const double p = state.progress < 0 ? 0 : state.progress > 1 ? 1 : state.progress;
                    ok = SUCCEEDED(taskbar->SetProgressState(window, state.paused ? TBPF_PAUSED : TBPF_NORMAL))
                         && SUCCEEDED(taskbar->SetProgressValue(window, ULONGLONG(p * 1000 + 0.5), 1000));
                }
            }
            taskbar->Release();
        }
        if (SUCCEEDED(com))
            CoUninitialize();
        return ok;
    }

    SignatureStatus verifyCodeSignature(const std::string& path) override
    {
        const std::wstring file = toNativePath(path);
        WINTRUST_FILE_INFO fileInfo{};
        fileInfo.cbStruct = sizeof(fileInfo);
        fileInfo.pcwszFilePath = file.c_str();

        WINTRUST_DATA data{};
        data.cbStruct = sizeof(data);
        data.dwUIChoice = WTD_UI_NONE;
        data.fdwRevocationChecks = WTD_REVOKE_NONE;
        data.dwUnionChoice = WTD_CHOICE_FILE;
        data.pFile = &fileInfo;
        data.dwStateAction = WTD_STATEACTION_VERIFY;

        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

        // The verify step keeps state that only the close step frees.
        data.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

        return result == ERROR_SUCCESS ? SignatureStatus::Valid : SignatureStatus::Invalid;
    }
};

}  // namespace

Platform& current()
{
    static WindowsPlatform instance;
    return instance;
}

}  // namespace vorna::platform
