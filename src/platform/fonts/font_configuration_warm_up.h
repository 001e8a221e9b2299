#pragma once

namespace nestvale {

/// Reads the system's font configuration on a worker thread while the window
/// is being prepared. The controls style asks for a font family as it loads,
/// and reading the configuration there would hold up the first frame by the
/// time it takes to parse every configuration file of the system.
namespace FontConfigurationWarmUp {

/// Starts the reading, once per process; later calls do nothing.
void start();

/// Returns once the reading has ended (at once when it never started). Call
/// it before anything may use a font, so that the toolkit and the worker
/// never read the configuration at the same time.
void wait();

} // namespace FontConfigurationWarmUp

} // namespace nestvale
