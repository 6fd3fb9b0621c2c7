// The tagging tool's command line and path handling on Windows, under wine: the service starts
// the tool with the names of its files, and a name outside the ANSI code page must reach the file
// system intact. The program starts itself again with such names as arguments (the way the
// service starts the tool) and the child reads, copies and replaces the files by those names.
// Plain C++, one "PASS"/"FAIL" line a check and a summary line run-wine-tests.sh looks for.

#include "ToolArguments.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int g_failures = 0;
int g_checks = 0;

void check(bool ok, const std::string& what, const std::string& detail = {})
{
    ++g_checks;
    if (!ok)
        ++g_failures;
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stdout);
}

// Cyrillic, Greek and CJK: none of them fits the ANSI code page of a Western system.
const std::wstring kAudio = L"\u0421\u043e\u043d \u03bd\u03cd\u03c7\u03c4\u03b1 \u591c.flac";
const std::wstring kConfig = L"7.flac.tag";
const std::wstring kConfigOther = L"\u0421\u043e\u043d.flac.tag";

std::wstring quote(const std::wstring& s)
{
    return L"\"" + s + L"\"";
}

bool writeWide(const std::wstring& name, const std::string& bytes)
{
    std::ofstream out(std::filesystem::path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

std::string readWide(const std::wstring& name)
{
    std::ifstream in(std::filesystem::path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

DWORD runChild(const std::wstring& arguments)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = quote(self) + L" --child " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return 999;
    WaitForSingleObject(info.hProcess, 60000);
    DWORD code = 998;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
}

}  // namespace

int main()
{
    // The child's own arguments start with "--child"; strip it before the tool's parsing.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    const bool isChild = wide && count > 1 && std::wstring(wide[1]) == L"--child";
    LocalFree(wide);
    if (isChild) {
        // Re-run the parser on the remaining arguments, as the tool sees its own.
        const auto all = tagger::commandLineArguments(0, nullptr);
        const std::vector<tagger::NativeString> rest(all.begin() + 1, all.end());
        const auto args = tagger::parseArguments(rest);
        if (!args)
            return 10;
        // Same steps as the tool, on the names received.
        std::ifstream config(args->config, std::ios::binary);
        if (!config)
            return 11;
        std::ostringstream text;
        text << config.rdbuf();
        if (text.str() != "artist=\"x\"\n")
            return 12;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(args->audio, ec))
            return 13;
        const auto working = tagger::taggingWorkingPath(args->audio);
        std::filesystem::copy_file(args->audio, working, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            return 14;
        {
            std::ofstream out(working, std::ios::binary | std::ios::app);
            out << "tagged";
        }
        std::filesystem::rename(working, args->audio, ec);
        if (ec)
            return 15;
        return 0;
    }

    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"vorna-tagger-\u0442\u0435\u0441\u0442";
    CreateDirectoryW(folder.c_str(), nullptr);
    SetCurrentDirectoryW(folder.c_str());

    check(writeWide(kAudio, "audio") && writeWide(kConfig, "artist=\"x\"\n") && writeWide(kConfigOther, "artist=\"x\"\n"),
          "fixture files with non-Latin names written");

    struct Case {
        const char* name;
        std::wstring config;
    };
    for (const Case& c : {Case{"non-Latin audio name", kConfig}, Case{"non-Latin audio and configuration names", kConfigOther}}) {
        writeWide(kAudio, "audio");
        const DWORD code = runChild(L"--config " + quote(c.config) + L" " + quote(kAudio));
        check(code == 0, std::string(c.name) + ": the tool's steps find every file", "exit code " + std::to_string(code));
        check(readWide(kAudio) == "audiotagged", std::string(c.name) + ": the tagged copy replaced the file",
              readWide(kAudio));
        check(!std::filesystem::exists(tagger::taggingWorkingPath(std::filesystem::path(kAudio))),
              std::string(c.name) + ": no working copy left");
    }

    const auto working = tagger::taggingWorkingPath(std::filesystem::path(folder + L"\\" + kAudio));
    check(working.filename().native() == L"." + kAudio + L".tagging", "working copy keeps the whole name",
          tagger::displayPath(working.filename()));
    check(tagger::displayPath(std::filesystem::path(L"\u591c.flac")) == "\xE5\xA4\x9C.flac", "messages name files in UTF-8");
    check(!tagger::parseArguments({L"--config", L"a.tag"}), "two arguments are refused");
    check(!tagger::parseArguments({L"--conf", L"a.tag", L"b.flac"}), "another option is refused");

    if (g_failures == 0)
        std::printf("TAGGER-ARGUMENT-TESTS: %d checks passed\n", g_checks);
    else
        std::printf("TAGGER-ARGUMENT-TESTS: %d of %d checks failed\n", g_failures, g_checks);
    std::fflush(stdout);
    return g_failures == 0 ? 0 : 1;
}
