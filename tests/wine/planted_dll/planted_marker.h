#pragma once
// The planted DLL leaves, beside itself, an empty file named after its own file with this
// ending when it is loaded: "uxtheme.dll" leaves "uxtheme.dll.loaded".
inline constexpr wchar_t kPlantedMarkerEnding[] = L".loaded";
