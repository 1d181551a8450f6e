#pragma once
// Inside of a loaded template; only the data loaders see it.
#include "platform/data/Node.h"
#include "platform/data/Template.h"

#include <string>

namespace platform::data {

struct Template::Data {
    std::string ref;   // "@templates/arrow"
    std::string file;  // "templates/arrow.json"
    std::string name;  // the top object's name
    Document document;
};

// LoadTemplate that also tells whether a failure lies inside the template's own data.
bool LoadTemplateDetailed(const std::string& ref, Template& out, std::string& error, bool& insideTemplate);

}  // namespace platform::data
