/*
 * Both entry points go through openRegular, which checks the path against the folder, opens it and
 * then asks the descriptor, not the path, what it is, so the file examined is the one later read.
 * readAssetFile takes the size from that same stat, compares it with the limit before allocating
 * and reads in a loop; regularAssetFile closes the descriptor at once and keeps only the verdict.
 * A descriptor that openRegular returns belongs to its caller, which must close it.
 */
#include "engine/core/asset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/real_path.h"

namespace engine {
namespace {

std::string sizeText(size_t bytes) {
    // Only exact multiples are shortened: 2097152 gives "2 MB", while 1572864 stays "1572864
    // bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

// Opens the file for reading when it is a regular file inside the folder; -1 and the problem otherwise.
int openRegular(const std::string& file, const std::string& folder, const char* folderName, AssetRead& result,
                std::string& problem, struct stat& info) {
    if (!folder.empty()) {
        std::string outside;
        if (!realPathInside(file, folder, outside, folderName)) {
            // A failed check that leaves no text counts as a missing file; otherwise its text
            // becomes the problem.
            result = outside.empty() ? AssetRead::Missing : AssetRead::Refused;
            problem = outside.empty() ? file + ": no such file" : outside;
            return -1;
        }
    }
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Copied first, since building the message may change errno.
        const int why = errno;
        result = why == ENOENT ? AssetRead::Missing : AssetRead::Refused;
        problem =
            file + (why == ENOENT ? ": no such file" : ": cannot be opened (" + std::string(std::strerror(why)) + ")");
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result = AssetRead::Refused;
        problem = file + ": not a regular file (a folder, FIFO or device is never read)";
        return -1;
    }
    result = AssetRead::Read;
    return fd;
}

}  // namespace

AssetRead readAssetFile(const std::string& file, const std::string& folder, size_t maxBytes, std::string& bytes,
                        std::string& problem, const char* folderName) {
    bytes.clear();
    AssetRead result;
    struct stat info;
    const int fd = openRegular(file, folder, folderName, result, problem, info);
    if (fd < 0) return result;
    // A file of exactly maxBytes still passes.
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        problem = file + ": larger than " + sizeText(maxBytes);
        return AssetRead::Refused;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    // The size is what fstat said; a file that changes meanwhile is read up to that.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // A signal interrupted the read before any byte came, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = file + ": cannot be read (" + std::strerror(errno) + ")";
            ::close(fd);
            bytes.clear();
            return AssetRead::Refused;
        }
        // The file ended before the size fstat gave; the resize after the loop drops the unfilled
        // tail.
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return AssetRead::Read;
}

AssetRead regularAssetFile(const std::string& file, const std::string& folder, std::string& problem,
                           const char* folderName) {
    AssetRead result;
    struct stat info;
    const int fd = openRegular(file, folder, folderName, result, problem, info);
    if (fd >= 0) ::close(fd);
    return result;
}

}  // namespace engine
