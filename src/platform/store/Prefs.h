#pragma once
// The preferences store: named text entries kept in one JSON file, prefs.json,
// in the save folder ($XDG_DATA_HOME/archery-arena, else
// ~/.local/share/archery-arena, or --save-dir).
//
// Every set is written through before it returns: the whole file goes to a
// temporary file in the same folder, is flushed to the disk, and is renamed
// over the old one, so a crash or a kill leaves the old file or the new one,
// never a torn one. A file that cannot be read as an object of texts is moved
// aside under a time-stamped name (never over another file), one warning is
// logged, and the store starts empty.
//
// Each world opens the store on its save folder when it is created
// (EngineOptions::saveDir); tools may open one themselves.
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Prefs {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    // Name of the store's file inside the save folder.
    static constexpr const char* kFileName = "prefs.json";
    // In a browser page the saves live here, on the browser's storage (IndexedDB),
    // which the page mounts before the game starts; every write is copied there.
    static constexpr const char* kBrowserFolder = "/save";
    // $XDG_DATA_HOME/archery-arena when that is an absolute path, else
    // ~/.local/share/archery-arena; kBrowserFolder in a browser page.
    static std::string DefaultFolder();

    // Reads the store of `folder` (empty: the default folder). Nothing is
    // created on disk until the first set.
    static void Open(const std::string& folder);
    // The open store's folder and file.
    static const std::string& Folder();
    static std::string FilePath();

    static bool HasKey(const std::string& name);
    // The entry's text; empty when absent.
    static std::string GetString(const std::string& name);
    // Inserts or replaces the entry and writes the file. False (and a warning)
    // when the file could not be written; the entry is kept in memory either way.
    static bool SetString(const std::string& name, const std::string& value);
    // Why changes are held in memory only (the last write failed, or an
    // unreadable file could not be moved aside); empty when every change is on
    // disk. Runs end with a distinct status while it is not empty.
    static const std::string& Unsaved();
    // Entries in the order they were first set.
    static const Entries& All();

    // Writes `text` to a new file "<name>.<timestamp>.txt" in the save folder,
    // beside the store, for something that must not be lost (a record that
    // could not be read). Never replaces a file. The path, or empty on failure.
    static std::string KeepAside(const std::string& name, const std::string& text);

    // Reads a store file's text; false with a message when it is not an object of texts.
    static bool ParseText(const std::string& text, Entries& out, std::string& error);
    // Reads a store file without changing anything (inspection tools). False
    // with a message when it is missing or not an object of texts.
    static bool ReadFile(const std::string& path, Entries& out, std::string& error);
};

}  // namespace platform
