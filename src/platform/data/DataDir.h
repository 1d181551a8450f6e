#pragma once
// The read-only data folder: data/ next to the binary, or --data-dir.
#include <cstddef>
#include <string>

namespace platform::data {

class DataDir {
public:
    // A data file larger than this is refused rather than read: the biggest
    // sound is a few hundred KiB, and a device or a runaway file must not
    // fill the memory.
    static constexpr size_t kMaxFileBytes = 64u << 20;

    // The folder every relative data path is read from.
    static const std::string& Path();
    static void SetPath(const std::string& dir);
    // Finds the data folder next to the executable (or in its parent folders).
    static std::string Locate(const std::string& argv0);

    // Joins a path relative to the data folder; refuses absolute paths, ".."
    // parts, and links that lead out of the folder, so data can never name a
    // file outside it.
    static bool Resolve(const std::string& dir, const std::string& relative, std::string& out, std::string& error);
    // Reads a whole regular file of at most kMaxFileBytes; false with a message
    // when it cannot (missing, a folder, a pipe or device, too large). `missing`,
    // when given, tells whether the file simply does not exist.
    static bool ReadFile(const std::string& path, std::string& out, std::string& error, bool* missing = nullptr);
    // Reads a file relative to the data folder.
    static bool Read(const std::string& relative, std::string& out, std::string& error);
    // A path of a data folder addressed by URL ("://" in it): its files come by
    // a GET request (platform/store/HttpGet.h), never by reading a file.
    static bool IsUrl(const std::string& path);
};

}  // namespace platform::data
