// The pictures the windows show, from the executable's resources: the About picture, a JPEG
// decoded by the system's own decoder (Windows Imaging Component), and the windows' icons.
#pragma once

#include <windows.h>

namespace tsifromer {

// The picture of a JPEG resource (RCDATA) as a bitmap of the given size, scaled from its own
// where they differ; null when the system cannot decode it.
HBITMAP DecodePicture(const wchar_t* resourceName, int width, int height);

// An icon of a group icon resource at a side in pixels, the closest of its images scaled;
// DestroyIcon when done.
HICON IconAt(const wchar_t* resourceName, int side);

}  // namespace tsifromer
