#pragma once
// Easing curves: progress in [0, 1] to eased progress (0 -> 0, 1 -> 1).
namespace platform {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,     // fast start, soft stop: moves that land on a spot
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InOutSine,
};

// The eased value of `t`; t is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);

}  // namespace platform
