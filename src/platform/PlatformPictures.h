#pragma once

// Makes the pictures that only this system's build carries available as resources (a
// static library's resources must be loaded by hand).
void loadPlatformPictures();
