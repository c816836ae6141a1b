#pragma once

// Gives the pages that the heap keeps free for reuse back to the system: a resident program
// that sits idle for hours has no use for what start-up and a closed window left behind.
void returnFreeHeapPages();
