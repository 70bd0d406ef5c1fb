#pragma once
// The main window's placemark-grid stitch: reads a grid pattern file, checks it, lets the user choose
// the folder of the numbered images, checks that all of them are there, and opens the map-matrix
// window in placemark-grid mode with the grid's size; the window loads and joins the images.

class QWidget;

void RunGridStitch(QWidget* mainWindow);
