#pragma once
// A finger's tap in the middle of a widget's rectangle on screen: it reaches
// the button only if the button is shown, laid out there and not covered.
// Returns once what the tap created has had its first frame.
#include "platform/core/GameObject.h"
#include "platform/ui/ScreenRect.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace ui_test {

inline void Tap(testing_support::TestWorld& w, platform::GameObject* widget, const std::string& what = "") {
    ASSERT_NE(widget, nullptr) << what;
    auto* rect = widget->GetComponent<platform::ScreenRect>();
    ASSERT_NE(rect, nullptr) << what;
    const platform::Rect r = rect->screenRect();
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    w.Press(0, x, y);
    w.Release(0, x, y);
    // Down, up (the click), and a frame for what the click made to start.
    w.Frames(3);
}

inline void Tap(testing_support::TestWorld& w, const std::string& path) { Tap(w, w.Find(path), path); }

}  // namespace ui_test
