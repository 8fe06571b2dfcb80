#pragma once

namespace fg {

// Makes what has been written to the player's files (profile, raster cache) outlive the program.
// On the desktop they are on the disk already. In the browser they live in the page's memory
// until copied to IndexedDB: this starts the copy, which the page retries when it fails.
void PersistPlayerFiles();

}  // namespace fg
