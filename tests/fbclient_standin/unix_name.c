/* The one part of the stand-in that speaks to Wine: turns a Windows file name into the Unix name
 * that Wine maps it to. Compiled with winegcc, so that the Windows headers and Wine's own
 * wine_get_unix_file_name are at hand; its interface uses only plain C types, and its one function
 * keeps the host's calling convention, so the Linux-side forwarders can call it directly. */
#include <windows.h>

#include "unix_name.h"

int standin_unix_file_name(const char* windows_name, char* unix_name, unsigned int size) {
    /* The program names its files in the ANSI code page. */
    int wide_length = MultiByteToWideChar(CP_ACP, 0, windows_name, -1, NULL, 0);
    if (wide_length <= 0) {
        return 0;
    }
    WCHAR* wide = HeapAlloc(GetProcessHeap(), 0, (SIZE_T)wide_length * sizeof(WCHAR));
    if (wide == NULL) {
        return 0;
    }
    MultiByteToWideChar(CP_ACP, 0, windows_name, -1, wide, wide_length);
    char* translated = wine_get_unix_file_name(wide);
    HeapFree(GetProcessHeap(), 0, wide);
    if (translated == NULL) {
        return 0;
    }
    int fits = lstrlenA(translated) < (int)size;
    if (fits) {
        lstrcpyA(unix_name, translated);
    }
    HeapFree(GetProcessHeap(), 0, translated);
    return fits;
}
