#pragma once

// Kept free of Qt so that it builds with a bare Windows compiler as well.
#ifdef __cplusplus
extern "C" {
#endif

// Starts a command line exactly as given; nonzero when the process was created.
int lwCreateProcess(const char* commandLine);

#ifdef __cplusplus
}
#endif
