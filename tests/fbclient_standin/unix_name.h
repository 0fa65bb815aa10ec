/* Shared by the two halves of the stand-in: the Linux-side forwarders (host gcc) and the part
 * compiled by winegcc. Only plain C types cross, in the host's calling convention. */
#ifndef FBCLIENT_STANDIN_UNIX_NAME_H
#define FBCLIENT_STANDIN_UNIX_NAME_H

/* Writes into `unix_name` (`size` bytes) the Unix name that Wine maps the Windows file name
 * `windows_name` (ANSI code page) to. Returns 0 when Wine knows no such name or it does not fit. */
int standin_unix_file_name(const char* windows_name, char* unix_name, unsigned int size)
    __attribute__((visibility("hidden")));

#endif
