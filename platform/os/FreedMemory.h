#pragma once

namespace fg {

// Hands the pages of freed heap memory back to the system. The allocator keeps them otherwise:
// pictures decoded on worker threads and freed on the main thread leave megabytes resident in
// the workers' arenas. Worth its few milliseconds only after much was freed.
void ReturnFreedMemory();

}  // namespace fg
