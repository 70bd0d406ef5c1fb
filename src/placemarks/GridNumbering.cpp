/*
 * Builds the zero-padded grid image names: with 12 images 5 becomes "05", and with 150, 7 becomes
 * "007.jpg".
 */
#include "placemarks/GridNumbering.h"

#include "imaging/TextRoutines.h"

#include <filesystem>

std::string GridImageNumber(int number, int count)
{
    return ZeroPad(number, count < 10 ? 1 : count < 100 ? 2 : 3);
}

std::string GridImagePath(const std::string& folder, int number, int count)
{
    return (std::filesystem::path(folder) / (GridImageNumber(number, count) + ".jpg")).string();
}
