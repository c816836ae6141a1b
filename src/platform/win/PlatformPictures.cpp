#include "platform/PlatformPictures.h"

#include <QtGlobal>

// Outside any namespace, as Qt requires.
static void loadPictures() {
    Q_INIT_RESOURCE(pictures);
}

void loadPlatformPictures() {
    loadPictures();
}
