#pragma once
// The images of a placemark grid are numbered 1..N from the north-west image, row by row, zero-padded
// to the digits of N (1 below 10, 2 below 100, otherwise 3): the placemarks' names in the grid KML
// file, and the names of the JPEG images the user saves along the grid.

#include <string>

std::string GridImageNumber(int number, int count);
// "<folder>/<number>.jpg"
std::string GridImagePath(const std::string& folder, int number, int count);
