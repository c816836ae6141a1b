#pragma once

// Ends the running event loop; the program then leaves main().
void quitEventLoop();
