#pragma once

namespace fg {

// How many threads a parallel job may start, at most `cap`: one per core, and in the browser no
// more than the page starts ready for the game (a thread beyond those starts only once the
// frame has ended, so a frame waiting for its work would wait forever).
unsigned WorkerThreads(unsigned cap);

}  // namespace fg
