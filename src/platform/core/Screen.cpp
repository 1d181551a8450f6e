/*
 * Holds the process-wide screen size, 1280 by 720 until set.
 */
#include "platform/core/Screen.h"

namespace platform {
namespace {
int gWidth = 1280;
int gHeight = 720;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int width, int height) {
    // Zero or negative sizes become 1.
    gWidth = width > 0 ? width : 1;
    gHeight = height > 0 ? height : 1;
}

}  // namespace platform
