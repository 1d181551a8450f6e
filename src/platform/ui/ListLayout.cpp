/*
 * Registers the list's settings by name; the placing itself happens when a child's ScreenRect
 * works out its layout.
 */
#include "platform/ui/ListLayout.h"

#include "platform/data/Registry.h"

namespace platform {

ARCHERY_ENUM(ListLayout::Direction, {{"Vertical", 0}, {"Horizontal", 1}});

ARCHERY_KIND(ListLayout) {
    kind.Field("direction", &ListLayout::direction)
        .Field("spacing", &ListLayout::spacing)
        .Field("padding", &ListLayout::padding)
        .Field("wrap", &ListLayout::wrap);
}

}  // namespace platform
