#include "support/ArcheryBinary.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace testing_support {

int RunArchery(const std::string& args, std::string& out) {
    const std::string cmd = std::string(ARCHERY_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace dump {

const nlohmann::json* Object(const nlohmann::json& state, const std::string& path) {
    for (const nlohmann::json& o : state["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

const nlohmann::json* Component(const nlohmann::json& object, const std::string& type) {
    for (const nlohmann::json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

}  // namespace dump
}  // namespace testing_support
