#include "platform/data/DataDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::data {
namespace {
std::string& Current() {
    static std::string dir = "data";
    return dir;
}

// True when `path` is `root` or lies below it (both already canonical).
bool Inside(const fs::path& root, const fs::path& path) {
    auto r = root.begin(), p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // the trailing "" of "/a/b/"
        if (p == path.end() || *r != *p) return false;
    }
    return true;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};
}  // namespace

const std::string& DataDir::Path() { return Current(); }
void DataDir::SetPath(const std::string& dir) { Current() = dir; }

std::string DataDir::Locate(const std::string& argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    for (fs::path p = exe.parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::is_directory(p / "data" / "scenes", ec)) return (p / "data").string();
        if (p == p.root_path()) break;
    }
    return "data";
}

bool DataDir::Resolve(const std::string& dir, const std::string& relative, std::string& out, std::string& error) {
    const fs::path rel(relative);
    if (relative.empty() || rel.is_absolute()) {
        error = "\"" + relative + "\" is not a path inside the data folder";
        return false;
    }
    for (const auto& part : rel) {
        if (part == "..") {
            error = "\"" + relative + "\" leaves the data folder";
            return false;
        }
    }
    out = (fs::path(dir) / rel).string();
    if (IsUrl(dir)) return true;  // the server decides what its paths mean
    // The text stays inside; a link on the way may still lead out. Compare
    // where both really are (the folder itself may be a link, as in build/).
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(dir.empty() ? "." : dir, ec);
    if (ec) return true;  // no such folder: the read says so
    const fs::path real = fs::weakly_canonical(out, ec);
    if (ec) {
        error = "\"" + relative + "\" cannot be followed inside the data folder (" + ec.message() + ")";
        return false;
    }
    if (!Inside(root, real)) {
        error = "\"" + relative + "\" leads out of the data folder through a link";
        return false;
    }
    return true;
}

bool DataDir::IsUrl(const std::string& path) { return path.find("://") != std::string::npos; }

bool DataDir::ReadFile(const std::string& path, std::string& out, std::string& error, bool* missing) {
    if (missing) *missing = false;
    if (IsUrl(path)) {
        error = path + " is a URL; it is fetched, not read as a file";
        return false;
    }
    // Non-blocking, so opening a pipe cannot wait for a writer; it is refused below.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (missing) *missing = errno == ENOENT || errno == ENOTDIR;
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file" + (S_ISDIR(st.st_mode) ? " (it is a folder)" : "");
        return false;
    }
    const auto tooLarge = [&] {
        error = path + " is larger than a data file may be (" + std::to_string(kMaxFileBytes >> 20) + " MiB)";
        return false;
    };
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) return tooLarge();
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (out.size() + static_cast<size_t>(n) > kMaxFileBytes) return tooLarge();
        out.append(buf, static_cast<size_t>(n));
    }
    return true;
}

bool DataDir::Read(const std::string& relative, std::string& out, std::string& error) {
    std::string path;
    if (!Resolve(Path(), relative, path, error)) return false;
    return ReadFile(path, out, error);
}

}  // namespace platform::data
