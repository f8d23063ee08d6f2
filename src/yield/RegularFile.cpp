/*
 * Opens, reads and dates files with POSIX calls and accepts only regular files, so pipes and
 * devices cannot block. On failure, errno is kept as it was across the close.
 */
#include "yield/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const wxString& path)
{
    // O_NONBLOCK: opening a pipe without a writer returns at once.
    const int fd = open(static_cast<const char*>(path.fn_str()), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    const bool stated = fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        // A file that is not regular reports EINVAL. A failed fstat keeps its own errno, saved
        // before close can change it.
        const int why = stated ? EINVAL : errno;
        close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

bool ReadRegularFile(const wxString& path, std::string& bytes)
{
    bytes.clear();
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    const int why = errno;
    close(fd);
    errno = why;
    // True only when the loop ended at end of file (n is 0); a read error leaves n negative.
    return n == 0;
}

wxDateTime ModificationTime(const wxString& path)
{
    struct stat st;
    if (stat(static_cast<const char*>(path.fn_str()), &st) != 0)
        return wxDateTime();
    return wxDateTime(static_cast<time_t>(st.st_mtime));
}
