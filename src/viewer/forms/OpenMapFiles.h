#pragma once
// The maps named on korvath's command line (or passed by the desktop), each shown in the map viewer
// in turn. A folder, a file of another type or one that cannot be read is named in a message and
// the next one follows.

#include <string>
#include <vector>

class QWidget;

void OpenMapFiles(QWidget* parent, const std::vector<std::string>& files);
