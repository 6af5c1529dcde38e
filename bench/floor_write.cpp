// The floor for durable file writes: the least a program can do to leave COUNT files of SIZE bytes
// each on disk, flushed: create, write, fsync and close each, then fsync the folder once. Nothing
// but system calls, linked statically like yabane-render.
//
// usage: floor_write FOLDER COUNT SIZE

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: floor_write FOLDER COUNT SIZE\n", stderr);
        return 2;
    }
    const char* folder = argv[1];
    const long count = std::atol(argv[2]);
    const std::size_t size = std::strtoul(argv[3], nullptr, 10);
    std::vector<unsigned char> bytes(size, 0xFF);
    char path[4096];
    for (long i = 0; i < count; ++i) {
        std::snprintf(path, sizeof path, "%s/f%ld.bin", folder, i);
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), size) != static_cast<ssize_t>(size) || ::fsync(fd) != 0) {
            std::perror(path);
            return 1;
        }
        ::close(fd);
    }
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY);
    if (dir < 0 || ::fsync(dir) != 0) {
        std::perror(folder);
        return 1;
    }
    ::close(dir);
    return 0;
}
