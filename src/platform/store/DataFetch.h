#pragma once
// Where the files the game fetches (the language files) come from: the data
// folder itself, or an http(s) address given with --data-url while scenes
// and templates still come from the local data folder. When the base is a
// URL its files come by a GET request (HttpGet), never by reading a file.
#include <string>

namespace platform {

class DataFetch {
public:
    // The --data-url address when one was given, else the data folder's path.
    static std::string Base();
    // Replaces the address for this world (tests); empty goes back to the data folder.
    static void SetUrl(const std::string& url);
};

}  // namespace platform
