#pragma once

namespace fg {

// How many threads a parallel job may start, at most `cap`: one per core, and in the browser no
// more than the page starts ready for the game (a thread beyond those starts only once the
// frame has ended, so a frame waiting for its work would wait forever).
unsigned WorkerThreads(unsigned cap);

// Whether a worker thread's file reads wait for the main thread to serve them, as in the browser,
// where a main thread busy building the first scene would hold up every read: work meant to go
// on meanwhile then reads its files on the main thread first.
bool WorkerFileReadsWaitForMainThread();

}  // namespace fg
