#pragma once
// The about box's pictures, drawn by the program itself: six side pictures of 57 x 225 pixels
// in 256 colours, and the program icon of 32 x 32.
#include <QImage>

constexpr int kAboutPictureCount = 6;
QImage AboutPicture(int index);   // index 0 to 5
QImage ProgramIcon();
