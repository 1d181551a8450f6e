#pragma once
// A finger's tap in the middle of a widget's rectangle on screen: it reaches
// the button only if the button is shown, laid out there and not covered.
#include "platform/core/GameObject.h"
#include "platform/ui/ScreenRect.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace ui_test {

inline void Tap(testing_support::TestWorld& w, const std::string& path) {
    platform::GameObject* widget = w.Find(path);
    ASSERT_NE(widget, nullptr) << path;
    auto* rect = widget->GetComponent<platform::ScreenRect>();
    ASSERT_NE(rect, nullptr) << path;
    const platform::Rect r = rect->screenRect();
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    w.Press(0, x, y);
    w.Release(0, x, y);
    w.Frames(2);
}

}  // namespace ui_test
