#pragma once
// Builds object hierarchies from scene and template data into a staging list.
// Nothing built here is in the world until World::Adopt takes it, so a file
// with any fault never runs half-built.
#include "platform/data/Node.h"
#include "platform/data/ReadContext.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class GameObject;
class Transform;
}

namespace platform::data {

class Builder {
public:
    using Staging = std::vector<std::unique_ptr<GameObject>>;

    // `file` is the data file's path relative to the data folder.
    explicit Builder(std::string file);

    // Builds every entry of a list of objects (a scene's "objects").
    bool BuildList(const Node& list, Staging& out);
    // Builds one object entry (and its subtree) under `parent` (may be null).
    GameObject* BuildOne(const Node& entry, Transform* parent, Staging& out);
    // Resolves references; false when the file has a fault.
    bool Finish();

    ReadContext& context() { return ctx_; }
    bool Failed() const { return ctx_.Failed(); }
    const std::string& Message() const { return ctx_.Message(); }

private:
    GameObject* BuildEntry(const Node& entry, Transform* parent, Staging& out, const std::string& parentPath);
    void ReadComponents(GameObject& go, const Node& list, bool overrideExisting);
    void ApplyPlacement(GameObject& go, const Node& entry);

    ReadContext ctx_;
    std::vector<GameObject*> tops_;  // top objects of this file, for path lookups
};

// Builds a scene file ("scenes/Goblin.json") into `out`; false with one message on any fault.
bool BuildSceneFile(const std::string& relativePath, Builder::Staging& out, std::string& error);

}  // namespace platform::data
