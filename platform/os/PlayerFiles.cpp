#include "platform/os/PlayerFiles.h"

namespace fg {

// Written files are on the disk: nothing is left to do.
void PersistPlayerFiles() {}

}  // namespace fg
