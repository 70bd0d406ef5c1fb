#pragma once
// The product's name, version and addresses, as the main window and the about box show them.

inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 53;
inline constexpr const char* kProductName = "Korvath";
inline constexpr const char* kWebAddress = "https://www.korvath.example";
inline constexpr const char* kMailAddress = "info@korvath.example";
