#include "platform/store/Prefs.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

using json = nlohmann::ordered_json;

struct State {
    std::string folder;
    Prefs::Entries entries;
    // Set when an unreadable file could not be moved aside: writing would
    // replace it, so changes stay in memory.
    bool blocked = false;
    // One warning per run of failed writes, not one per set.
    bool warnedWrite = false;
    // Set while the newest change is not on disk: the reason.
    std::string unsaved;
};

State& S() {
    static State state;
    return state;
}

// Each world opens the store on its own save folder before its start-up hooks run.
[[maybe_unused]] const bool registered = Engine::AddResetHook([] { Prefs::Open(Engine::Options().saveDir); });

// In a page the save folder lives in the page's memory: a file written whole
// there is copied into the browser's storage now (one IndexedDB transaction).
void CopyToBrowserStorage([[maybe_unused]] const std::string& path) {
#ifdef __EMSCRIPTEN__
    if (S().folder != Prefs::kBrowserFolder) return;
    EM_ASM({ if (Module.persistSaves) Module.persistSaves(UTF8ToString($0)); }, path.c_str());
#endif
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d_%H-%M-%S", &tm);
    return buf;
}

// Renames without ever replacing an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has neither the flag nor hard links; the page
    // runs on one thread, so nothing can take the name between check and rename.
    if (::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link fails if the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
#endif
}

// "<base><suffix>", or "<base>-2<suffix>", ... : the first free name, taken atomically by `take`.
std::string TakeFreeName(const std::string& base, const std::string& suffix,
                         const std::function<bool(const std::string&)>& take) {
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = base + (n == 1 ? "" : "-" + std::to_string(n)) + suffix;
        if (take(candidate)) return candidate;
        if (errno != EEXIST) return {};
    }
    return {};
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Writes a whole new file at `path`, failing if it exists.
bool WriteNewFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, text) && ::fdatasync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        errno = saved;
    }
    return ok;
}

// Temporary file in the same folder, flushed, then renamed over the old one:
// a reader (or the next launch) sees the old bytes or the new, whole.
bool ReplaceFile(const std::string& folder, const std::string& text, std::string& error) {
    const std::string path = (fs::path(folder) / Prefs::kFileName).string();
    const std::string temp = (fs::path(folder) / (std::string(".") + Prefs::kFileName + ".tmp")).string();
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    int fd = ::open(temp.c_str(), flags, 0600);
    if (fd < 0 && errno == ENOENT) {  // the first write of a new save folder
        std::error_code ec;
        fs::create_directories(folder, ec);
        fd = ::open(temp.c_str(), flags, 0600);
    }
    if (fd < 0) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fdatasync(fd) == 0;
    if (!ok) error = "cannot write " + temp + ": " + std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot write " + temp + ": " + std::strerror(errno);
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = "cannot replace " + path + ": " + std::strerror(errno);
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

std::string Serialise(const Prefs::Entries& entries) {
    json j = json::object();
    for (const auto& [name, value] : entries) j[name] = value;
    return j.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool Parse(const std::string& text, Prefs::Entries& out, std::string& error) {
    // The parser would stop at a NUL as if the file ended there; a store we
    // wrote never holds one (texts escape it), so the file is damaged.
    if (text.find('\0') != std::string::npos) {
        error = "it holds a NUL byte";
        return false;
    }
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = text.empty() ? "the file is empty" : "not JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) {
            error = "entry \"" + it.key() + "\" is not a text";
            return false;
        }
        out.emplace_back(it.key(), it.value().get<std::string>());
    }
    return true;
}

bool ReadWhole(const std::string& path, std::string& out, int& err) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    out.clear();
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

std::string Prefs::DefaultFolder() {
#ifdef __EMSCRIPTEN__
    return kBrowserFolder;  // the page mounts the browser's storage there
#endif
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return (fs::path(xdg) / "archery-arena").string();
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0]) home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    return (fs::path(home) / ".local" / "share" / "archery-arena").string();
}

void Prefs::Open(const std::string& folder) {
    State& s = S();
    s = State{};
    s.folder = folder.empty() ? DefaultFolder() : folder;
    const std::string path = FilePath();

    std::string text;
    int err = 0;
    std::string problem;
    if (ReadWhole(path, text, err)) {
        if (Parse(text, s.entries, problem)) return;
        s.entries.clear();
    } else if (err == ENOENT || err == ENOTDIR) {
        return;  // first launch (or a folder that cannot be: the first write says why)
    } else {
        problem = std::strerror(err);
    }

    const std::string aside = TakeFreeName(path + ".unreadable-" + Timestamp(), "",
                                           [&](const std::string& to) { return RenameNoReplace(path, to); });
    if (aside.empty()) {
        s.blocked = true;
        Debug::LogWarning("save store " + path + " could not be read (" + problem +
                          ") nor moved aside; starting empty and leaving it untouched, so changes are not saved");
        return;
    }
    Debug::LogWarning("save store " + path + " could not be read (" + problem + "); moved it to " + aside +
                      " and started with an empty store");
    CopyToBrowserStorage(aside);
}

const std::string& Prefs::Folder() { return S().folder; }

std::string Prefs::FilePath() { return (fs::path(S().folder) / kFileName).string(); }

bool Prefs::HasKey(const std::string& name) {
    for (const auto& e : S().entries)
        if (e.first == name) return true;
    return false;
}

std::string Prefs::GetString(const std::string& name) {
    for (const auto& e : S().entries)
        if (e.first == name) return e.second;
    return {};
}

bool Prefs::SetString(const std::string& name, const std::string& value) {
    State& s = S();
    bool found = false, same = false;
    for (auto& e : s.entries) {
        if (e.first == name) {
            same = e.second == value;
            e.second = value;
            found = true;
            break;
        }
    }
    if (!found) s.entries.emplace_back(name, value);
    if (s.blocked) {
        s.unsaved = FilePath() + " could not be read nor moved aside, so it is left untouched";
        return false;
    }
    // The file already holds it (the game writes some values back unchanged, once
    // a shot): no write. After a failed write the file may hold less, so it is written.
    if (same && s.unsaved.empty()) return true;

    std::string error;
    if (!ReplaceFile(s.folder, Serialise(s.entries), error)) {
        if (!s.warnedWrite) Debug::LogWarning("save store: " + error + "; changes are kept in memory only");
        s.warnedWrite = true;
        s.unsaved = error;
        return false;
    }
    s.warnedWrite = false;
    s.unsaved.clear();
    CopyToBrowserStorage(FilePath());
    return true;
}

const std::string& Prefs::Unsaved() { return S().unsaved; }

const Prefs::Entries& Prefs::All() { return S().entries; }

std::string Prefs::KeepAside(const std::string& name, const std::string& text) {
    std::error_code ec;
    fs::create_directories(S().folder, ec);
    const std::string base = (fs::path(S().folder) / (name + "." + Timestamp())).string();
    const std::string kept = TakeFreeName(base, ".txt", [&](const std::string& path) { return WriteNewFile(path, text); });
    if (!kept.empty()) CopyToBrowserStorage(kept);
    return kept;
}

bool Prefs::ParseText(const std::string& text, Entries& out, std::string& error) { return Parse(text, out, error); }

bool Prefs::ReadFile(const std::string& path, Entries& out, std::string& error) {
    std::string text;
    int err = 0;
    if (!ReadWhole(path, text, err)) {
        error = "cannot read " + path + ": " + std::strerror(err);
        return false;
    }
    if (!Parse(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace platform
