/*
 * Registers the text label's fields and its alignment names with the data registry.
 */
#include "platform/ui/Text.h"

#include "platform/data/Registry.h"

namespace platform {

// Numbers follow TextAnchor's declaration order, row * 3 + column: LowerCenter is 2 * 3 + 1 = 7.
ARCHERY_ENUM(TextAnchor, {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                          {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                          {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});

ARCHERY_KIND(Text) {
    kind.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bestFit", &Text::bestFit);
}

}  // namespace platform
