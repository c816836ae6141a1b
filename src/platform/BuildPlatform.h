#pragma once

#include <QString>

// The platform and word size this build was made for, as the About window's version label
// names it ("64bit Linux").
QString buildPlatformText();
