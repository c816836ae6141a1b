#include "platform/PlatformPictures.h"

// Qt's SVG image plugin draws every picture here.
void loadPlatformPictures() {}
