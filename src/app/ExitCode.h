#pragma once
// The exit codes of `archery`, as the README's table lists them.

namespace app {

enum ExitCode : int {
    // The run did what it was asked.
    kExitDone = 0,
    // A usage error (an unknown option or a bad value), an output that cannot
    // be written (--dump-state, --screenshot, --record, a dump step), no display
    // for a screenshot, or a damaged save shown by `save show`.
    kExitUsage = 1,
    // Bad data: a scene, template, scenario or other data file that is missing,
    // unreadable or faulty; one message names the file, the object and the field.
    kExitBadData = 2,
    // The run ended but the progress it made is not on disk (every save since
    // the last good one failed); the last line says so.
    kExitNotSaved = 3,
};

}  // namespace app
