/*
 * Hands the command-line arguments to runLanternwick and returns its exit status.
 */
#include "startup/Run.h"

int main(int argc, char** argv) {
    return runLanternwick(argc, argv);
}
