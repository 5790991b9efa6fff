// A second Windows program for the tests: it opens a file as a virus scanner, the search indexer
// or a cloud sync does, with the share mode it is given, says so on its output once it has it
// open, holds it for the time it is given and lets it go.
//
//   hold_file FILE all|read|none MILLISECONDS
//
// "all" lets others read, write and delete the file meanwhile (as scanners open files), "none"
// lets them do nothing with it.

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>

int main()
{
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    DWORD share = 0;
    if (!args || count != 4) {
        std::fputs("usage: hold_file FILE all|read|none MILLISECONDS\n", stderr);
        return 2;
    }
    if (std::wcscmp(args[2], L"all") == 0)
        share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    else if (std::wcscmp(args[2], L"read") == 0)
        share = FILE_SHARE_READ;
    else if (std::wcscmp(args[2], L"none") != 0) {
        std::fputs("the share mode is all, read or none\n", stderr);
        return 2;
    }
    const HANDLE file =
        ::CreateFileW(args[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open the file: Windows error %lu\n", ::GetLastError());
        return 1;
    }
    std::puts("holding");
    std::fflush(stdout);
    ::Sleep(static_cast<DWORD>(std::wcstoul(args[3], nullptr, 10)));
    ::CloseHandle(file);
    std::puts("released");
    std::fflush(stdout);
    return 0;
}
