#pragma once
// A request for an ad. The game builds the default one: no targeting, no extras.
namespace platform {

struct AdRequest {
    class Builder {
    public:
        AdRequest Build() const { return AdRequest{}; }
    };
};

}  // namespace platform
