/*
 * Registers the probe types' fields under the names that data uses, with Poke as a callable
 * operation; the callback counters stay unregistered, for tests to read directly.
 */
#include "support/Probe.h"

#include "platform/data/Registry.h"

namespace testing_support {

// Static, so it can still be read after the probes are gone. It adds up across tests unless they
// reset it.
int Probe::liveDestroyed = 0;

ARCHERY_ENUM(ProbeMood, {{"Calm", 0}, {"Angry", 1}});

ARCHERY_RECORD(ProbePart) {
    record.Field("name", &ProbePart::name).Field("part", &ProbePart::part).Field("mood", &ProbePart::mood);
}

ARCHERY_KIND(Probe) {
    kind.Field("label", &Probe::label)
        .Field("speed", &Probe::speed)
        .Field("count", &Probe::count)
        .Field("flag", &Probe::flag)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("mood", &Probe::mood)
        .Field("other", &Probe::other)
        .Field("buddy", &Probe::buddy)
        .Field("prefab", &Probe::prefab)
        .Field("parts", &Probe::parts)
        .Field("numbers", &Probe::numbers)
        .Op("Poke", &Probe::Poke);
}

ARCHERY_KIND(LoudProbe) { kind.Base<Probe>().Field("volume", &LoudProbe::volume); }

}  // namespace testing_support
