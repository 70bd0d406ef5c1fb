#pragma once
// Routines of the forms that show a bitmap in a picture control, draw lines and frames on its
// picture and convert positions between the stretched control and its picture. Picture coordinates
// are image pixels; control coordinates are widget pixels.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"

class PictureControl;

// full: the control fills its parent; otherwise it is sized percent x (width + 2) div 100 by
// percent x (height + 2) div 100. Then it shows a copy of the bitmap. Nothing without bitmap or control.
void ShowBitmapInImage(const Bitmap* bitmap, bool full, int percent, PictureControl* control);

// Lines and rectangle outlines on the control's picture, in copy mode, with the pen widened so it
// stays visible when the picture is shown shrunk: max(pen width, picture width x pen width div
// control width). Failures draw nothing.
void DrawLineOnImage(PictureControl* control, tPoint p1, tPoint p2, Colour colour, int penWidth);
// convert: the rectangle is in control coordinates and is converted corner by corner first.
void DrawRectOnImage(PictureControl* control, tRect rect, int penWidth, bool convert, Colour colour);
// A frame along the picture's edge.
void FrameImage(PictureControl* control, int penWidth, Colour colour);

// A coordinate stays unchanged while the size it would be divided by is 0.
tPoint ControlToPicture(const PictureControl* control, tPoint point);
tPoint PictureToControl(const PictureControl* control, tPoint point);

// Sets the application's cursor for an EdgeHit direction (see EdgeCursorKind); RestoreEdgeCursor
// gives the normal cursor back.
void CursorForEdge(tPoint direction);
void RestoreEdgeCursor();
