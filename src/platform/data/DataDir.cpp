#include "platform/data/DataDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace platform::data {
namespace {
std::string& Current() {
    static std::string dir = "data";
    return dir;
}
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
    return true;
}

bool DataDir::IsUrl(const std::string& path) { return path.find("://") != std::string::npos; }

bool DataDir::ReadFile(const std::string& path, std::string& out, std::string& error) {
    if (IsUrl(path)) {
        error = path + " is a URL; it is fetched, not read as a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    out = ss.str();
    return true;
}

bool DataDir::Read(const std::string& relative, std::string& out, std::string& error) {
    std::string path;
    if (!Resolve(Path(), relative, path, error)) return false;
    return ReadFile(path, out, error);
}

}  // namespace platform::data
