#include "platform/ChildReaper.h"

// Windows keeps no zombies: a started program's handle is closed as soon as it is created.
void ChildReaper::watch(qint64) {}
void ChildReaper::sweep() {}
